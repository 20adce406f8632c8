// The proxy settings as the registry holds them (the values are put back afterwards).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "folders_win.h"
#include "http_proxy_settings_win.h"
#include "socks_settings_win.h"

namespace {

const char kInternetKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings";

// Saves the named values of a key and puts them back (or deletes them) on destruction.
class SavedValues {
 public:
  SavedValues(const char* path, std::vector<std::string> names) : names_(std::move(names)) {
    RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key_, nullptr);
    for (auto& name : names_) {
      Saved saved;
      DWORD size = sizeof saved.data;
      saved.present = RegQueryValueExA(key_, name.c_str(), nullptr, &saved.type, saved.data, &size) == ERROR_SUCCESS;
      saved.size = size;
      saved_.push_back(saved);
      RegDeleteValueA(key_, name.c_str());
    }
  }
  ~SavedValues() {
    for (size_t i = 0; i < names_.size(); ++i) {
      if (saved_[i].present) {
        RegSetValueExA(key_, names_[i].c_str(), 0, saved_[i].type, saved_[i].data, saved_[i].size);
      } else {
        RegDeleteValueA(key_, names_[i].c_str());
      }
    }
    RegCloseKey(key_);
  }
  void Dword(const char* name, DWORD value) {
    RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  }
  void String(const char* name, const char* value) {
    RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), static_cast<DWORD>(strlen(value) + 1));
  }
  void Delete(const char* name) { RegDeleteValueA(key_, name); }

 private:
  struct Saved {
    bool present = false;
    DWORD type = 0, size = 0;
    BYTE data[512];
  };
  HKEY key_ = nullptr;
  std::vector<std::string> names_;
  std::vector<Saved> saved_;
};

std::vector<std::string> ProxyNames() {
  return {"ProxyEnable", "SocksVersion", "SocksServer", "SocksPort", "UserName", "Password",
          "HttpProxyType", "TransServer", "TransServerPort", "HttpProxyServer", "HttpProxyPort",
          "HttpProxyUser", "HttpProxyPass"};
}

TEST(ProxySettingsWin, SocksFromTheRegistry) {
  SavedValues proxy(winfx::kSharedProxyKey, ProxyNames());
  EXPECT_FALSE(ReadSocksSettings().enabled);
  proxy.Dword("ProxyEnable", 1);
  proxy.String("SocksServer", "10.1.2.3");
  proxy.Dword("SocksPort", 1080);
  proxy.Dword("SocksVersion", 5);
  proxy.String("UserName", "alice");
  proxy.String("Password", "pw");
  SocksSettings s = ReadSocksSettings();
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ("10.1.2.3", s.server);
  EXPECT_EQ(1080, s.port);
  EXPECT_EQ(5, s.version);
  EXPECT_EQ("alice", s.user);
  EXPECT_EQ("pw", s.password);
  EXPECT_NE(nullptr, MakeUserProxyHandshake(s, "1.2.3.4", 80, 0));

  proxy.String("SocksServer", std::string(45, 'x').c_str());  // wider than its 40 bytes: not read
  EXPECT_FALSE(ReadSocksSettings().enabled);
  proxy.String("SocksServer", "10.1.2.3");
  proxy.Delete("SocksPort");
  EXPECT_FALSE(ReadSocksSettings().enabled);
}

TEST(ProxySettingsWin, LogonNameIsKnown) { EXPECT_FALSE(LogonUserName().empty()); }

TEST(ProxySettingsWin, HttpTunnelConfiguration) {
  SavedValues proxy(winfx::kSharedProxyKey, ProxyNames());
  SavedValues internet(kInternetKey, {"ProxyEnable", "ProxyServer"});
  EXPECT_FALSE(ReadHttpTunnelConfig().configured);
  proxy.Dword("ProxyEnable", 1);
  proxy.Dword("SocksVersion", 1);
  proxy.String("TransServer", "127.0.0.1");
  proxy.Dword("TransServerPort", 8000);
  EXPECT_FALSE(ReadHttpTunnelConfig().configured);  // no HttpProxyType
  proxy.Dword("HttpProxyType", 2);
  proxy.String("HttpProxyServer", "localhost");
  proxy.Dword("HttpProxyPort", 0);
  proxy.String("HttpProxyUser", "u");
  proxy.String("HttpProxyPass", "p");
  HttpTunnelConfig c = ReadHttpTunnelConfig();
  EXPECT_TRUE(c.configured) << c.why;
  EXPECT_EQ("127.0.0.1:8000", c.hostText);
  EXPECT_EQ("127.0.0.1", c.proxyAddress);  // "localhost" resolved
  EXPECT_EQ(80, c.proxyPort);
  EXPECT_EQ("Proxy-Authorization: Basic dTpw", c.authLine);

  proxy.Dword("HttpProxyType", 1);
  internet.Dword("ProxyEnable", 0);  // present: its value is not consulted
  internet.String("ProxyServer", "10.0.0.9:3128");
  c = ReadHttpTunnelConfig();
  EXPECT_TRUE(c.configured && c.useProxy && c.useSystemProxy);
  EXPECT_EQ("10.0.0.9", c.proxyAddress);
  EXPECT_EQ(3128, c.proxyPort);
  internet.String("ProxyServer", "http=10.0.0.9:3128;https=10.0.0.9:3129");
  EXPECT_FALSE(ReadHttpTunnelConfig().configured);
}

}  // namespace
