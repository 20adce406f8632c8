#include "error_page.h"
#include "gpu_switches.h"
#include "launcher_args.h"
#include "simple_app.h"
#include "url_policy.h"

#include <gtest/gtest.h>

namespace {

TEST(ErrorPage, AddressAndTextAreEscaped) {
  EXPECT_EQ(HtmlEscape(R"(<a href="x">&'</a>)"), "&lt;a href=&quot;x&quot;&gt;&amp;&#39;&lt;/a&gt;");
  const std::string page = BuildErrorPage("http://h/?q=<script>alert(1)</script>&x=\"1\"",
                                          "net::ERR_<b>", -105);
  EXPECT_EQ(page,
            "<html><body bgcolor=\"white\"><h2>Failed to load URL "
            "http://h/?q=&lt;script&gt;alert(1)&lt;/script&gt;&amp;x=&quot;1&quot; with error "
            "net::ERR_&lt;b&gt; (-105).</h2></body></html>");
  EXPECT_NE(BuildErrorPage(u8"http://例子/", "net::ERR_CONNECTION_REFUSED", -102).find(u8"例子"),
            std::string::npos);
}

TEST(UrlPolicy, OnlyWebAddressesGoOutside) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"http://a/", true},  {"HTTPS://a/", true}, {" https://a", true}, {"file:///c:/x.exe", false},
      {"lobbyprotocol://x", false}, {"javascript:alert(1)", false}, {"mailto:a@b", false},
      {"ms-settings:", false}, {"httpx://a", false}, {"http", false}, {"", false},
      {"c:\\windows\\notepad.exe", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsWebAddress(c.url), c.web) << c.url;
}

TEST(UrlPolicy, LobbySchemeIsCaseSensitivePrefix) {
  EXPECT_TRUE(IsLobbyProtocol(u"lobbyprotocol://open?room=1"));
  EXPECT_FALSE(IsLobbyProtocol(u"LobbyProtocol://open"));
  EXPECT_FALSE(IsLobbyProtocol(u"http://x/lobbyprotocol://"));
  EXPECT_FALSE(IsLobbyProtocol(u"lobbyprotocol:"));
  EXPECT_TRUE(IsCloseRequest("javascript:close()"));
  EXPECT_TRUE(IsCloseRequest("http://x/?javascript:close"));
  EXPECT_FALSE(IsCloseRequest("JavaScript:close()"));
}

TEST(GpuSwitches, SettingValueDecidesTheGpuSwitches) {
  const std::vector<std::string> tail = {"off-screen-rendering-enabled", "background-color=black"};
  std::vector<std::string> off = {"disable-gpu", "disable-gpu-compositing"};
  off.insert(off.end(), tail.begin(), tail.end());
  struct Case {
    const char* type;
    const char* value;
    bool gpu_off;
  } cases[] = {
      {"", "1", true},  {"", "  1", true}, {"", "1abc", true}, {"", "+1", true},
      {"", "0", false}, {"", "2", false},  {"", "on", false},  {"", "", false},
      {"", "11", false}, {"", "-1", false}, {"renderer", "1", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EngineSwitches(c.type, c.value), c.gpu_off ? off : tail) << c.type << "/" << c.value;
  EXPECT_EQ(ProfileInteger("99999999999"), 2147483647);
}

TEST(SimpleAppTest, AppendsTheSwitchesToTheCommandLine) {
  CefRefPtr<SimpleApp> app = new SimpleApp;
  CefRefPtr<CefCommandLine> line = CefCommandLine::CreateCommandLine();
  app->OnBeforeCommandLineProcessing("", line);
  EXPECT_EQ(line->GetSwitches(),
            (std::vector<std::string>{"off-screen-rendering-enabled", "background-color=black"}));
  EXPECT_TRUE(line->HasSwitch("background-color"));
  EXPECT_EQ(app->GetBrowserProcessHandler().get(), static_cast<CefBrowserProcessHandler*>(app.get()));
}

TEST(LauncherArgsTest, ParsesHostProfileAndChromiumArguments) {
  LauncherArgs a;
  std::string error;
  ASSERT_TRUE(ParseLauncherArgs({"--host-pid=12", "--host-unix-pid=3456", "--profile=C:\\t\\p", "--",
                                 "--headless=new", "about:blank"},
                                &a, &error))
      << error;
  EXPECT_EQ(a.host_pid, 12u);
  EXPECT_EQ(a.host_unix_pid, 3456u);
  EXPECT_EQ(a.profile_dir, "C:\\t\\p");
  EXPECT_EQ(a.chromium_args, (std::vector<std::string>{"--headless=new", "about:blank"}));

  const std::vector<std::vector<std::string>> bad = {
      {"--profile=p", "--", "x"},                          // no host
      {"--host-pid=0", "--profile=p", "--", "x"},          // no real host
      {"--host-pid=1x", "--profile=p", "--", "x"},
      {"--host-pid=1", "--", "x"},                         // no profile
      {"--host-pid=1", "--profile=p", "--"},               // nothing to start
      {"--host-pid=1", "--profile=p", "--what", "--", "x"},
  };
  for (const auto& argv : bad) {
    LauncherArgs fresh;
    EXPECT_FALSE(ParseLauncherArgs(argv, &fresh, &error)) << argv[0];
  }
}

}  // namespace
