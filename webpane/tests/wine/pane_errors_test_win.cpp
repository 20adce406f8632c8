// Load errors against a real Chromium: a fresh handler (no loads counted yet) per program.
#include "pane_fixture_win.h"

using namespace pane_test;

namespace {

class PaneErrorTest : public ::testing::Test {
 protected:
  CWebpane& pane = PaneEnvironment::Pane();
  SimpleHandler* handler = SimpleHandler::GetInstance();
};

TEST_F(PaneErrorTest, AbortedLoadChangesNothing) {
  // The page starts a slow load and replaces it at once: the first ends as ERR_ABORTED.
  ASSERT_TRUE(pane.CreateBrowser(HostWindow(), RECT{0, 0, 800, 600}, Url("/abort").c_str()));
  ASSERT_TRUE(WaitFor([&] { return handler->browser_count() == 1; }));
  HWND w = PaneWindow();
  EXPECT_TRUE(WaitForTitle(w, L"fast"));
  Pump(3500);  // the slow answer would have arrived by now
  EXPECT_EQ(WindowText(w), L"fast");
  EXPECT_EQ(handler->load_count(), 0);
}

TEST_F(PaneErrorTest, RefusedAddressShowsTheEscapedErrorPageAndRetriesUntilThreeLoads) {
  HWND w = PaneWindow();
  const std::string refused = "http://127.0.0.1:" + Env("WEBPANE_TEST_REFUSED_PORT") + "/table?a=1&b=2";
  pane.LoadURL(refused.c_str());
  EXPECT_EQ(handler->load_count(), 1);
  ASSERT_TRUE(WaitFor([&] { return handler->load_count() == 3; }));
  Pump(1500);
  EXPECT_EQ(handler->load_count(), 3) << "retries go on past the third load";

  // Show the page's markup as its title to read it back.
  handler->FirstBrowser()->GetMainFrame()->ExecuteJavaScript(
      "document.title = document.body.innerHTML", "", 0);
  const std::wstring expected = L"<h2>Failed to load URL " + CefString(refused).ToWString();
  ASSERT_TRUE(WaitFor([&] { return WindowText(w).rfind(L"<h2>Failed", 0) == 0; }))
      << CefString(WindowText(w)).ToString();
  const std::string markup = CefString(WindowText(w)).ToString();
  EXPECT_NE(markup.find("/table?a=1&amp;b=2 with error net::ERR_CONNECTION_REFUSED (-102).</h2>"),
            std::string::npos)
      << markup;
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PaneEnvironment);
  return RUN_ALL_TESTS();
}
