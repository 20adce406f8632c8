// The route's two settings files held in maps, for tests: what a case puts in is what the
// route reads, and what it writes can be looked at.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

#include "well_proxy_route.h"

class MapWellProxyFiles : public WellProxyFiles {
 public:
  std::map<std::string, std::string> lang;                         // [WellProxy] of the language file
  std::map<std::pair<std::string, std::string>, std::string> dat;  // names as in the file
  std::optional<std::string> LangRscWellProxy(const std::string& key) override {
    auto it = lang.find(key);
    return it == lang.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  std::optional<std::string> Dat(const std::string& section, const std::string& key) override {
    auto it = dat.find({section, key});
    return it == dat.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool WriteDat(const std::string& section, const std::string& key, const std::string& value) override {
    dat[{section, key}] = value;
    return true;
  }
};
