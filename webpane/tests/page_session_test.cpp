// The page's DevTools events turned into handler calls, against a recording client and browser.
#include "page_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A frame reduced to its identifier, where id "T" counts as the main frame, matching StubBrowser's
// main frame; every load call is a no-op.
class RecordingFrame : public CefFrame {
 public:
  explicit RecordingFrame(std::string id) : id_(std::move(id)) {}
  void LoadURL(const CefString&) override {}
  void LoadString(const CefString&, const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return id_ == "T"; }
  CefString GetIdentifier() override { return id_; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }

 private:
  std::string id_;
  IMPLEMENT_REFCOUNTING(RecordingFrame);
};

// Each GetMainFrame returns a new frame with id "T", so handler calls for the main frame record
// "T"; there is no host.
class StubBrowser : public CefBrowser {
 public:
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  CefRefPtr<CefFrame> GetMainFrame() override { return new RecordingFrame("T"); }
  bool IsSame(CefRefPtr<CefBrowser> that) override { return that.get() == this; }
  int GetIdentifier() override { return 1; }

 private:
  IMPLEMENT_REFCOUNTING(StubBrowser);
};

// Records the handler calls; answers as configured.
class RecordingClient : public CefClient,
                        public CefDisplayHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler {
 public:
  // Each getter returns the client itself, so one object receives all four kinds of handler call
  // and records them in one list.
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  void OnTitleChange(CefRefPtr<CefBrowser>, const CefString& title) override {
    calls.push_back("title " + title.ToString());
  }
  bool OnBeforePopup(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>, const CefString& url, const CefString& name,
                     cef_window_open_disposition_t, bool gesture, const CefPopupFeatures&, CefWindowInfo&,
                     CefRefPtr<CefClient>&, CefBrowserSettings&, bool*) override {
    // Returning true cancels the popup under CEF's contract, so the session must only ask, never
    // open it itself.
    calls.push_back("popup " + url.ToString() + " " + name.ToString() + (gesture ? " gesture" : ""));
    return true;
  }
  void OnLoadError(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, ErrorCode code, const CefString& text,
                   const CefString& url) override {
    calls.push_back("error " + frame->GetIdentifier().ToString() + " " + std::to_string(code) + " " +
                    text.ToString() + " " + url.ToString());
  }
  bool OnBeforeBrowse(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame> frame, CefRefPtr<CefRequest> request,
                      bool redirect) override {
    calls.push_back("browse " + frame->GetIdentifier().ToString() + " " + request->GetURL().ToString() +
                    (redirect ? " redirect" : ""));
    // True cancels the navigation; rfind(prefix, 0) == 0 is a starts-with test, so every URL
    // beginning with cancel_prefix is cancelled.
    return request->GetURL().ToString().rfind(cancel_prefix, 0) == 0;
  }
  void OnProtocolExecution(CefRefPtr<CefBrowser>, const CefString& url, bool& allow) override {
    calls.push_back("protocol " + url.ToString());
    // The answer comes from allow_protocol, false unless a test sets it.
    allow = allow_protocol;
  }

  Calls calls;
  std::string cancel_prefix = "lobbyprotocol:";
  bool allow_protocol = false;

 private:
  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// The fixture is also the PageSession::Browser: Send records "method params" without ever
// replying, FrameFor builds a frame per id and OpenExternal records URLs.
class PageSessionTest : public ::testing::Test, public PageSession::Browser {
 protected:
  // Members are built in declaration order, so client_ and self_ exist before page_ receives this
  // and client_.
  PageSessionTest() : client_(new RecordingClient), self_(new StubBrowser), page_(this, client_) {}

  void Send(const std::string& method, const Json& params, DevToolsRouter::Reply) override {
    sent.push_back(method + " " + params.dump());
  }
  CefRefPtr<CefBrowser> Self() override { return self_; }
  CefRefPtr<CefFrame> FrameFor(const std::string& id) override { return new RecordingFrame(id); }
  void OpenExternal(const std::string& url) override { opened.push_back(url); }

  // Simulates the page calling the __webpaneNotify binding with a JSON payload.
  void Binding(const std::string& payload) {
    page_.OnEvent("Runtime.bindingCalled", {{"name", "__webpaneNotify"}, {"payload", payload}});
  }

  CefRefPtr<RecordingClient> client_;
  CefRefPtr<CefBrowser> self_;
  PageSession page_;
  Calls sent, opened;
};

TEST_F(PageSessionTest, PausedDocumentRequestsAskTheRequestHandler) {
  // r1 in frame F is not cancelled by the handler, so it continues; r2 carries
  // redirectedRequestId, so the handler sees a redirect, and its URL matches cancel_prefix, so it
  // fails with Aborted.
  page_.OnEvent("Fetch.requestPaused", {{"requestId", "r1"}, {"frameId", "F"},
                                        {"request", {{"url", "http://game/next"}, {"method", "GET"}}}});
  page_.OnEvent("Fetch.requestPaused", {{"requestId", "r2"}, {"frameId", "T"}, {"redirectedRequestId", "r0"},
                                        {"request", {{"url", "lobbyprotocol://x"}}}});
  EXPECT_EQ(client_->calls, (Calls{"browse F http://game/next", "browse T lobbyprotocol://x redirect"}));
  EXPECT_EQ(sent, (Calls{R"(Fetch.continueRequest {"requestId":"r1"})",
                         R"(Fetch.failRequest {"errorReason":"Aborted","requestId":"r2"})"}));
}

TEST_F(PageSessionTest, FailedDocumentLoadsBecomeLoadErrorsOfTheirFrame) {
  // Only Document requests count: the image failure is ignored, d2 finished before its failure so
  // no error, d1's repeated failure is reported once, and the reported code for
  // net::ERR_NAME_NOT_RESOLVED is -105.
  page_.OnEvent("Network.requestWillBeSent", {{"requestId", "d1"}, {"type", "Document"}, {"frameId", "F"},
                                              {"request", {{"url", "http://a/x"}}}});
  page_.OnEvent("Network.requestWillBeSent", {{"requestId", "i1"}, {"type", "Image"}, {"frameId", "F"},
                                              {"request", {{"url", "http://a/i.png"}}}});
  page_.OnEvent("Network.requestWillBeSent", {{"requestId", "d2"}, {"type", "Document"}, {"frameId", "T"},
                                              {"request", {{"url", "http://a/ok"}}}});
  page_.OnEvent("Network.loadingFailed", {{"requestId", "i1"}, {"errorText", "net::ERR_FAILED"}});
  page_.OnEvent("Network.loadingFinished", {{"requestId", "d2"}});
  page_.OnEvent("Network.loadingFailed", {{"requestId", "d2"}, {"errorText", "net::ERR_FAILED"}});
  page_.OnEvent("Network.loadingFailed", {{"requestId", "d1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}});
  page_.OnEvent("Network.loadingFailed", {{"requestId", "d1"}, {"errorText", "net::ERR_NAME_NOT_RESOLVED"}});
  EXPECT_EQ(client_->calls, (Calls{"error F -105 net::ERR_NAME_NOT_RESOLVED http://a/x"}));
}

TEST_F(PageSessionTest, TitlesAreReportedOncePerChange) {
  // A repeated title is reported once, a binding of another name and an unparseable payload are
  // ignored.
  Binding(u8R"({"kind":"title","title":"麻将"})");
  Binding(u8R"({"kind":"title","title":"麻将"})");
  Binding(R"({"kind":"title","title":"next"})");
  page_.OnEvent("Runtime.bindingCalled", {{"name", "other"}, {"payload", R"({"kind":"title","title":"x"})"}});
  Binding("garbage");
  EXPECT_EQ(client_->calls, (Calls{std::string("title ") + u8"麻将", "title next"}));
}

TEST_F(PageSessionTest, CaughtNavigationsAreCancelledOrHandedOnOnlyWhenAllowed) {
  // The lobbyprotocol: URL is cancelled by OnBeforeBrowse and goes no further; mailto: is not
  // cancelled, so OnProtocolExecution is asked, but allow stays false; once allowed, ms-other:x is
  // handed to OpenExternal.
  Binding(R"({"kind":"navigate","url":"lobbyprotocol://join"})");
  Binding(R"({"kind":"navigate","url":"mailto:a@b"})");
  client_->allow_protocol = true;
  Binding(R"({"kind":"navigate","url":"ms-other:x"})");
  EXPECT_EQ(client_->calls, (Calls{"browse T lobbyprotocol://join", "browse T mailto:a@b", "protocol mailto:a@b",
                                   "browse T ms-other:x", "protocol ms-other:x"}));
  EXPECT_EQ(opened, Calls{"ms-other:x"});
  EXPECT_TRUE(sent.empty()) << "nothing of these may reach Chromium";
}

TEST_F(PageSessionTest, LoadsOfSchemesChromiumMustNotSeeNeverReachIt) {
  // The cancelled lobbyprotocol: load only reaches OnBeforeBrowse, and the empty URL reaches
  // nothing; http loads go out as Page.navigate, the subframe's with its frameId.
  page_.Navigate("T", true, "lobbyprotocol://join?table=9");
  page_.Navigate("T", true, "");
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(client_->calls, Calls{"browse T lobbyprotocol://join?table=9"});
  page_.Navigate("T", true, "http://game/");
  page_.Navigate("F", false, "http://game/frame");
  EXPECT_EQ(sent, (Calls{R"(Page.navigate {"url":"http://game/"})",
                         R"(Page.navigate {"frameId":"F","url":"http://game/frame"})"}));
}

TEST_F(PageSessionTest, WindowOpenAsksThePopupHandler) {
  // The page's window-open event reaches OnBeforePopup with URL, window name and gesture flag.
  page_.OnEvent("Page.windowOpen", {{"url", "http://news/"}, {"windowName", "n"}, {"userGesture", true}});
  EXPECT_EQ(client_->calls, Calls{"popup http://news/ n gesture"});
}

TEST_F(PageSessionTest, SetupPreparesThePageAndScreencastsAtItsSize) {
  // The background 0xFF002E69 goes out as r 0, g 46, b 105 with alpha 1.0; the binding must
  // precede the new-document script, and runIfWaitingForDebugger must come last.
  page_.SendSetup(800, 600, 0xFF002E69, nullptr);
  auto find = [&](const std::string& prefix) {
    for (size_t i = 0; i < sent.size(); ++i)
      if (sent[i].rfind(prefix, 0) == 0) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(find("Runtime.addBinding {\"name\":\"__webpaneNotify\"}"), 0);
  EXPECT_LT(find("Runtime.addBinding"), find("Page.addScriptToEvaluateOnNewDocument"));
  EXPECT_GE(find(R"(Emulation.setDefaultBackgroundColorOverride {"color":{"a":1.0,"b":105,"g":46,"r":0}})"), 0);
  EXPECT_GE(find(R"(Fetch.enable {"patterns":[{"requestStage":"Request","resourceType":"Document")"), 0);
  EXPECT_GE(find(R"(Emulation.setDeviceMetricsOverride {"deviceScaleFactor":1,"height":600,"mobile":false,"width":800})"), 0);
  EXPECT_GE(find(R"(Page.startScreencast {"everyNthFrame":1,"format":"jpeg","maxHeight":600,"maxWidth":800)"), 0);
  EXPECT_EQ(sent.back().rfind("Runtime.runIfWaitingForDebugger", 0), 0u);
}

}  // namespace
