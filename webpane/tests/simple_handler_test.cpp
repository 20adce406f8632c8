// The client handler against fake browsers and frames that implement the engine's interfaces,
// and a recording host.
#include "simple_handler.h"

#include "log_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

CLogFile g_logFile("webpane_core_test.log");

namespace {

struct Journal {
  std::vector<std::string> events;
  void Add(const std::string& e) { events.push_back(e); }
};

class FakeBrowser;

class FakeFrame : public CefFrame {
 public:
  FakeFrame(Journal* j, std::string name) : j_(j), name_(std::move(name)) {}
  void LoadURL(const CefString& url) override { j_->Add(name_ + ".LoadURL " + url.ToString()); }
  void LoadString(const CefString& html, const CefString& url) override {
    j_->Add(name_ + ".LoadString " + url.ToString() + " " + html.ToString());
  }
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return name_ == "main"; }
  CefString GetIdentifier() override { return name_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }

 private:
  Journal* j_;
  std::string name_;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

class FakeBrowser : public CefBrowser, public CefBrowserHost {
 public:
  FakeBrowser(Journal* j, int id) : j_(j), id_(id), main_(new FakeFrame(j, "main")) {}
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  CefRefPtr<CefFrame> GetMainFrame() override { return main_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == static_cast<CefBrowser*>(this); }
  int GetIdentifier() override { return id_; }
  cef_window_handle_t GetWindowHandle() override {
    return reinterpret_cast<cef_window_handle_t>(static_cast<intptr_t>(0x1000 + id_));
  }
  void CloseBrowser(bool) override {}
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }

 private:
  Journal* j_;
  int id_;
  CefRefPtr<CefFrame> main_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

class FakeRequest : public CefRequest {
 public:
  explicit FakeRequest(const char* url) : url_(url) {}
  CefString GetURL() override { return url_; }
  CefString GetMethod() override { return "GET"; }

 private:
  CefString url_;
  IMPLEMENT_REFCOUNTING(FakeRequest);
};

class RecordingHost : public PaneHost {
 public:
  explicit RecordingHost(Journal* j) : j_(j) {}
  void SetWindowTitle(cef_window_handle_t w, const CefString& t) override {
    j_->Add("title " + std::to_string(reinterpret_cast<intptr_t>(w)) + " " + t.ToString());
  }
  void PostClose(cef_window_handle_t w) override {
    j_->Add("close " + std::to_string(reinterpret_cast<intptr_t>(w)));
  }
  void OpenInSystem(const CefString& url) override { j_->Add("open " + url.ToString()); }

 private:
  Journal* j_;
};

class SimpleHandlerTest : public ::testing::Test {
 protected:
  SimpleHandlerTest() : host_(&journal_), handler_(new SimpleHandler) { handler_->AttachHost(&host_); }
  ~SimpleHandlerTest() override { handler_->DetachHost(); }

  CefRefPtr<FakeBrowser> Open(int id) {
    CefRefPtr<FakeBrowser> b = new FakeBrowser(&journal_, id);
    handler_->OnAfterCreated(b.get());
    return b;
  }
  bool Popup(CefRefPtr<FakeBrowser> b, const char* url) {
    CefWindowInfo info;
    CefRefPtr<CefClient> client;
    CefBrowserSettings settings;
    CefPopupFeatures features;
    return handler_->OnBeforePopup(b.get(), b->GetMainFrame(), url, "", WOD_NEW_POPUP, true,
                                   features, info, client, settings, nullptr);
  }
  void Fail(CefRefPtr<FakeBrowser> b, CefRefPtr<CefFrame> frame, int code) {
    handler_->OnLoadError(b.get(), frame, static_cast<cef_errorcode_t>(code), "net::ERR_X",
                          "http://failed/?a=<b>");
  }

  Journal journal_;
  RecordingHost host_;
  CefRefPtr<SimpleHandler> handler_;
};

TEST_F(SimpleHandlerTest, BrowsersAreKeptInCreationOrderAndCloseQuitsWhenEmpty) {
  auto b1 = Open(1), b2 = Open(2);
  EXPECT_EQ(handler_->FirstBrowser()->GetIdentifier(), 1);
  handler_->OnBeforeClose(b1.get());
  EXPECT_EQ(handler_->FirstBrowser()->GetIdentifier(), 2);
  handler_->OnBeforeClose(b1.get());  // not in the list any more: nothing removed
  EXPECT_EQ(handler_->browser_count(), 1u);
  handler_->OnBeforeClose(b2.get());
  EXPECT_FALSE(handler_->FirstBrowser());
  EXPECT_FALSE(handler_->DoClose(b2.get()));
}

TEST_F(SimpleHandlerTest, TitleBecomesTheBrowserWindowText) {
  auto b = Open(7);
  handler_->OnTitleChange(b.get(), u8"四人麻将");
  EXPECT_EQ(journal_.events, std::vector<std::string>{std::string("title 4103 ") + u8"四人麻将"});
}

TEST_F(SimpleHandlerTest, PopupsCloseOpenOutsideOrAreDropped) {
  auto b = Open(1);
  EXPECT_TRUE(Popup(b, "javascript:close()"));
  EXPECT_TRUE(Popup(b, "http://example.test/news"));
  EXPECT_TRUE(Popup(b, "file:///C:/windows/system32/calc.exe"));
  EXPECT_TRUE(Popup(b, "lobbyprotocol://room"));
  EXPECT_EQ(journal_.events, (std::vector<std::string>{"close 4097", "open http://example.test/news"}));
}

TEST_F(SimpleHandlerTest, LoadErrorsShowTheEscapedPageAndRetryUntilThreeLoads) {
  auto b = Open(1);
  CefRefPtr<CefFrame> sub = new FakeFrame(&journal_, "sub");
  handler_->SetCurrentUrl("http://game/table");
  handler_->CountLoad();  // the host's LoadURL reached the browser
  Fail(b, sub, -102);
  Fail(b, b->GetMainFrame(), -102);
  Fail(b, b->GetMainFrame(), -105);
  const std::string page = "<html><body bgcolor=\"white\"><h2>Failed to load URL http://failed/?a=&lt;b&gt; "
                           "with error net::ERR_X (";
  ASSERT_EQ(journal_.events.size(), 5u);
  EXPECT_EQ(journal_.events[0], "sub.LoadString http://failed/?a=<b> " + page + "-102).</h2></body></html>");
  EXPECT_EQ(journal_.events[1], "main.LoadURL http://game/table");
  EXPECT_EQ(journal_.events[2], "main.LoadString http://failed/?a=<b> " + page + "-102).</h2></body></html>");
  EXPECT_EQ(journal_.events[3], "main.LoadURL http://game/table");
  EXPECT_EQ(journal_.events[4], "main.LoadString http://failed/?a=<b> " + page + "-105).</h2></body></html>");
  EXPECT_EQ(handler_->load_count(), 3);
}

TEST_F(SimpleHandlerTest, AFailedLoadInAnotherBrowserNeverGetsTheHostsAddress) {
  auto game = Open(1), notice = Open(2);
  handler_->SetCurrentUrl("http://game/table?ticket=secret");
  handler_->CountLoad();
  Fail(notice, notice->GetMainFrame(), -102);
  ASSERT_EQ(journal_.events.size(), 1u);
  EXPECT_EQ(journal_.events[0].rfind("main.LoadString http://failed/?a=<b> ", 0), 0u) << journal_.events[0];
  EXPECT_EQ(handler_->load_count(), 1);
  Fail(game, game->GetMainFrame(), -102);  // the host's own browser still retries
  ASSERT_EQ(journal_.events.size(), 3u);
  EXPECT_EQ(journal_.events[2], "main.LoadURL http://game/table?ticket=secret");
}

TEST_F(SimpleHandlerTest, AbortedLoadsChangeNothing) {
  auto b = Open(1);
  Fail(b, b->GetMainFrame(), -3);
  EXPECT_TRUE(journal_.events.empty());
  EXPECT_EQ(handler_->load_count(), 0);
}

TEST_F(SimpleHandlerTest, NavigationFilterAndProtocolExecution) {
  auto b = Open(1);
  struct Case {
    const char* url;
    bool cancel;
  } cases[] = {{"lobbyprotocol://enter?room=3", true}, {"http://game/next", false},
               {"LOBBYPROTOCOL://x", false}, {"about:blank", false}};
  for (const auto& c : cases)
    EXPECT_EQ(handler_->OnBeforeBrowse(b.get(), b->GetMainFrame(), new FakeRequest(c.url), false), c.cancel)
        << c.url;
  for (const auto& [url, allow] : std::vector<std::pair<const char*, bool>>{
           {"https://example.test/", true}, {"mailto:x@y", false}, {"file:///etc/passwd", false}}) {
    bool allowed = !allow;
    handler_->OnProtocolExecution(b.get(), url, allowed);
    EXPECT_EQ(allowed, allow) << url;
  }
}

TEST_F(SimpleHandlerTest, DetachedHandlerTouchesNoHost) {
  auto b = Open(1);
  handler_->DetachHost();
  handler_->OnTitleChange(b.get(), "t");
  EXPECT_TRUE(Popup(b, "javascript:close()"));
  EXPECT_TRUE(journal_.events.empty());
}

}  // namespace
