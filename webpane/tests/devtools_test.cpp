#include "devtools_router.h"
#include "net_error.h"
#include "page_script.h"

#include <gtest/gtest.h>

namespace {

TEST(DevToolsRouter, CallsAreNumberedAndRepliesFindTheirCallbacks) {
  DevToolsRouter router;
  std::string got1, got2, err2;
  const Json c1 = Json::parse(router.Call("Target.createTarget", {{"url", "about:blank"}}, "",
                                          [&](const Json& r, const std::string&) { got1 = r.dump(); }));
  const Json c2 = Json::parse(router.Call("Page.navigate", {{"url", "http://x/"}}, "S1",
                                          [&](const Json& r, const std::string& e) {
                                            got2 = r.dump();
                                            err2 = e;
                                          }));
  EXPECT_EQ(c1["method"], "Target.createTarget");
  EXPECT_FALSE(c1.contains("sessionId"));
  EXPECT_EQ(c2["sessionId"], "S1");
  EXPECT_NE(c1["id"], c2["id"]);
  EXPECT_EQ(router.pending(), 2u);

  // Answers in the other order.
  router.Dispatch({{"id", c2["id"]}, {"error", {{"code", -32000}, {"message", "Cannot navigate"}}}});
  router.Dispatch({{"id", c1["id"]}, {"result", {{"targetId", "T"}}}});
  EXPECT_EQ(got1, R"({"targetId":"T"})");
  EXPECT_EQ(err2, "Cannot navigate");
  EXPECT_EQ(router.pending(), 0u);
}

TEST(DevToolsRouter, EventsGoToTheirSessionOnly) {
  DevToolsRouter router;
  std::vector<std::string> browser, s1;
  router.SetSink("", [&](const std::string& m, const Json&) { browser.push_back(m); });
  router.SetSink("S1", [&](const std::string& m, const Json& p) { s1.push_back(m + p.dump()); });
  EXPECT_TRUE(router.Dispatch({{"method", "Target.targetCreated"}, {"params", Json::object()}}));
  EXPECT_TRUE(router.Dispatch({{"method", "Page.windowOpen"}, {"params", {{"url", "u"}}}, {"sessionId", "S1"}}));
  EXPECT_TRUE(router.Dispatch({{"method", "Page.frameNavigated"}, {"sessionId", "gone"}}));
  EXPECT_FALSE(router.Dispatch({{"nothing", 1}}));
  EXPECT_FALSE(router.Dispatch(Json::array()));
  EXPECT_EQ(browser, std::vector<std::string>{"Target.targetCreated"});
  EXPECT_EQ(s1, std::vector<std::string>{R"(Page.windowOpen{"url":"u"})"});

  router.RemoveSink("S1");
  router.Dispatch({{"method", "Page.windowOpen"}, {"sessionId", "S1"}});
  EXPECT_EQ(s1.size(), 1u);
}

TEST(DevToolsRouter, LostConnectionFailsPendingCalls) {
  DevToolsRouter router;
  std::string error;
  router.Call("Browser.close", Json::object(), "", [&](const Json&, const std::string& e) { error = e; });
  router.FailAll("connection lost");
  EXPECT_EQ(error, "connection lost");
  EXPECT_EQ(router.pending(), 0u);
  EXPECT_TRUE(ParseDevToolsMessage("{not json").is_discarded());
}

TEST(NetError, NamesMapToTheEngineNumbers) {
  struct Case {
    const char* text;
    int code;
  } cases[] = {
      {"net::ERR_ABORTED", -3},           {"net::ERR_CONNECTION_REFUSED", -102},
      {"net::ERR_NAME_NOT_RESOLVED", -105}, {"ERR_CONNECTION_RESET", -101},
      {"net::ERR_INVALID_URL", -300},     {"net::ERR_UNKNOWN_URL_SCHEME", -302},
      {"net::ERR_SOMETHING_NEW", -2},     {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(NetErrorCodeFromName(c.text), c.code) << c.text;
}

TEST(PageNotice, TitlesAndNavigationsAreReadMalformedOnesIgnored) {
  auto t = ParsePageNotice(u8R"({"kind":"title","title":"麻将 <1>"})");
  EXPECT_EQ(t.kind, PageNotice::kTitle);
  EXPECT_EQ(t.text, u8"麻将 <1>");
  auto n = ParsePageNotice(R"({"kind":"navigate","url":"lobbyprotocol://x","main":false})");
  EXPECT_EQ(n.kind, PageNotice::kNavigate);
  EXPECT_EQ(n.text, "lobbyprotocol://x");
  EXPECT_FALSE(n.main_frame);
  for (const char* bad : {"", "[]", "{\"kind\":\"title\",\"title\":5}", "{\"kind\":\"navigate\"}",
                          "{\"kind\":\"other\",\"url\":\"x\"}", "not json"})
    EXPECT_EQ(ParsePageNotice(bad).kind, PageNotice::kNone) << bad;
}

TEST(PageScript, OnlySchemesChromiumLoadsReachIt) {
  for (const char* yes : {"http://a/", "HTTPS://a", "about:blank", "data:text/html,x", "file:///tmp/x",
                          "javascript:void(0)", "blob:http://a/1"})
    EXPECT_TRUE(ChromiumLoadsScheme(yes)) << yes;
  for (const char* no : {"lobbyprotocol://join", "mailto:a@b", "ms-settings:", "nocolon", ""})
    EXPECT_FALSE(ChromiumLoadsScheme(no)) << no;
}

}  // namespace
