// The relay route's settings files on Windows: "<share>langrsc.ini" and
// "<share>WellProxy.dat", read and written with the profile functions.
#pragma once

#include <string>

#include "well_proxy_route.h"

// The share folder with a trailing backslash; ".\" when the registry has none, so that the
// files are looked up in the current folder (a bare file name would send the profile
// functions to the Windows folder).
std::string WellProxyShareFolder(const std::string& registryPath);

class WellProxyFilesWin : public WellProxyFiles {
 public:
  explicit WellProxyFilesWin(const std::string& shareFolder);
  std::optional<std::string> LangRscWellProxy(const std::string& key) override;
  std::optional<std::string> Dat(const std::string& section, const std::string& key) override;
  bool WriteDat(const std::string& section, const std::string& key, const std::string& value) override;

  const std::string& langRsc() const { return langRsc_; }
  const std::string& dat() const { return dat_; }

 private:
  std::string langRsc_;
  std::string dat_;
};

// Everything the route reads once, in the order the socket reads it: share folder, relay
// port, firewall-bypass switch, other-proxy switch, relay credentials, diagnostics.
// shareFolder: "Path" as read from the registry ("" when absent).
WellProxySettings ReadWellProxySettings(const std::string& registryPath);
// The same with "Path" and the switches from the current user's registry.
WellProxySettings ReadWellProxySettings();
