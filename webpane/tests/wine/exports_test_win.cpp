// Linked against Webpane.dll's import library, as the table client is.
#include <gtest/gtest.h>

#include "Webpane.h"

namespace {

TEST(WebpaneExports, TrivialExportsAnswerAsDocumented) {
  EXPECT_EQ(fnWebpane(), 42);
  EXPECT_EQ(nWebpane, 0);
  CWebpane a, b;
  a = b;
  EXPECT_EQ(a.CloseBrowser(), 1);
}

TEST(WebpaneExports, WithoutABrowserLoadAndMoveOnlyRemember) {
  CWebpane pane;
  pane.LoadURL(nullptr);
  pane.LoadURL("http://127.0.0.1:1/");
  pane.MoveWindow(RECT{10, 20, 810, 620});
  pane.Shutdown();  // nothing running: nothing to stop
  EXPECT_FALSE(pane.CreateBrowser(nullptr, RECT{0, 0, 10, 10}, "about:blank"));
}

}  // namespace
