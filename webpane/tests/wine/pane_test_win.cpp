// The pane end to end under Wine: real Chromium, pages from the test driver's loopback server.
// The cases run in order on one engine and one growing set of browsers.
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/browser_win.h"
#include "engine/engine_win.h"
#include "pane_fixture_win.h"

// Chromium's PNG screenshots, read by stb_image (this test's own copy, with PNG).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#include <stb_image.h>

using namespace pane_test;

namespace {

class PaneTest : public ::testing::Test {
 protected:
  CWebpane& pane = PaneEnvironment::Pane();
  SimpleHandler* handler = SimpleHandler::GetInstance();
};

// Position and size of a child window in its parent's client area.
RECT PlaceOf(HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST_F(PaneTest, LoadUrlBeforeTheBrowserExistsOnlyRemembers) {
  const std::string page = Url("/painted");
  ASSERT_TRUE(pane.CreateBrowser(HostWindow(), RECT{10, 20, 810, 620}, page.c_str()));
  pane.LoadURL(page.c_str());
  pane.MoveWindow(RECT{0, 0, 100, 100});  // no browser yet: no effect
  EXPECT_EQ(handler->browser_count(), 0u);
  EXPECT_EQ(handler->load_count(), 0);
  EXPECT_EQ(handler->current_url().ToString(), page);

  ASSERT_TRUE(WaitFor([&] { return handler->browser_count() == 1; }));
  EXPECT_EQ(handler->load_count(), 0);
  const RECT r = PlaceOf(PaneWindow());
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
}

TEST_F(PaneTest, PageIsPaintedAndItsTitleBecomesTheWindowText) {
  HWND w = PaneWindow();
  ASSERT_TRUE(w);
  EXPECT_TRUE(WaitForTitle(w, L"Painted \u9EBB\u5C06 & <ok>")) << "window text stayed " << WindowText(w).size();
  ASSERT_TRUE(WaitFor([&] { return Near(Screenshot(w).Pixel(400, 300), 255, 128, 0); }))
      << std::hex << Screenshot(w).Pixel(400, 300);
  const Screenshot shot(w);
  EXPECT_TRUE(Near(shot.Pixel(650, 450), 0, 0, 255)) << std::hex << shot.Pixel(650, 450);
  EXPECT_TRUE(Near(shot.Pixel(5, 595), 255, 128, 0)) << std::hex << shot.Pixel(5, 595);
  int dark = 0;  // the text "hello" at the top left
  for (int y = 4; y < 40; ++y)
    for (int x = 4; x < 200; ++x)
      if (Near(shot.Pixel(x, y), 0, 0, 0, 90)) ++dark;
  EXPECT_GT(dark, 20);
}

// Chromium's own screenshot of the pane's page (PNG, lossless), as 0xRRGGBB pixels.
std::vector<uint32_t> ChromiumScreenshot(int* width, int* height) {
  auto* browser = static_cast<BrowserImpl*>(SimpleHandler::GetInstance()->FirstBrowser().get());
  std::string png;
  std::atomic<bool> done{false};
  Engine::Get()->PostTask([&] {
    Engine::Get()->Call("Page.captureScreenshot", {{"format", "png"}}, browser->session_id(),
                        [&](const Json& result, const std::string&) {
                          std::string data;
                          if (Base64Decode(result.value("data", std::string()), &data)) png = data;
                          done = true;
                        });
  });
  std::vector<uint32_t> out;
  if (!WaitFor([&] { return done.load(); }) || png.empty()) return out;
  int channels = 0;
  unsigned char* rgb = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()),
                                             static_cast<int>(png.size()), width, height, &channels, 3);
  if (!rgb) return out;
  for (int i = 0; i < *width * *height; ++i)
    out.push_back(uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2]);
  stbi_image_free(rgb);
  return out;
}

TEST_F(PaneTest, ThePaneShowsChromiumsOwnPictureOfThePage) {
  // The painted window against Chromium's lossless screenshot: only the screencast's JPEG
  // (quality 85) may differ, a little on average and a lot only at a few sharp edges (the
  // text). A shifted, scaled, stale or colour-swapped picture fails.
  HWND w = PaneWindow();
  ASSERT_TRUE(WaitFor([&] { return Near(Screenshot(w).Pixel(400, 300), 255, 128, 0); }));
  Pump(300);  // the last frame of the page is in
  int width = 0, height = 0;
  const std::vector<uint32_t> chromium = ChromiumScreenshot(&width, &height);
  ASSERT_FALSE(chromium.empty());
  const Screenshot shot(w);
  ASSERT_EQ(width, shot.width());
  ASSERT_EQ(height, shot.height());
  long long total = 0;
  int off = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t a = shot.Pixel(x, y), b = chromium[y * width + x];
      for (int s = 0; s < 24; s += 8) {
        const int d = std::abs(static_cast<int>((a >> s) & 0xFF) - static_cast<int>((b >> s) & 0xFF));
        total += d;
        if (d > 48) ++off;
      }
    }
  const double mean = static_cast<double>(total) / (3.0 * width * height);
  EXPECT_LT(mean, 2.0);
  EXPECT_LT(off, width * height / 200) << "channel values more than 48 off";
}

TEST_F(PaneTest, MoveWindowUsesOnlyTheSizeAndPutsThePaneAtTheOrigin) {
  HWND w = PaneWindow();
  pane.MoveWindow(RECT{10, 20, 810, 620});
  const RECT r = PlaceOf(w);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 800);
  EXPECT_EQ(r.bottom - r.top, 600);
  pane.MoveWindow(RECT{0, 0, 600, 400});
  ASSERT_TRUE(WaitFor([&] {
    const Screenshot s(w);
    return s.width() == 600 && Near(s.Pixel(590, 390), 0, 0, 255);  // the box is pinned bottom-right
  })) << std::hex << Screenshot(w).Pixel(590, 390);
  pane.MoveWindow(RECT{0, 0, 800, 600});
}

TEST_F(PaneTest, LoadUrlWithTheBrowserOpenNavigatesAndCounts) {
  HWND w = PaneWindow();
  pane.LoadURL(Url("/typing").c_str());
  EXPECT_EQ(handler->load_count(), 1);
  EXPECT_EQ(handler->current_url().ToString(), Url("/typing"));
  EXPECT_TRUE(WaitForTitle(w, L"typing"));
}

TEST_F(PaneTest, TypedAndComposedTextReachesThePage) {
  HWND w = PaneWindow();
  Click(w, 100, 30);  // into the text field
  for (wchar_t c : std::wstring(L"ab")) Char(w, c);
  Key(w, VK_BACK);
  Char(w, 0x4E2D);  // what an IME's WM_CHAR delivers for composed text
  Char(w, 0x6587);
  EXPECT_TRUE(WaitForTitle(w, L"typed:a\u4E2D\u6587"));
  Char(w, 0xD83C);  // a character outside the basic plane arrives as a surrogate pair
  Char(w, 0xDC04);
  EXPECT_TRUE(WaitForTitle(w, L"typed:a\u4E2D\u6587\U0001F004")) << WindowText(w).size();
  Key(w, VK_RETURN);
  Char(w, L'\r');
  EXPECT_TRUE(WaitForTitle(w, L"submitted:a\u4E2D\u6587\U0001F004"));
}

TEST_F(PaneTest, LobbyAddressesAreCancelledByLinkScriptAndFormAndClicksStillWork) {
  HWND w = PaneWindow();
  pane.LoadURL(Url("/lobby").c_str());
  ASSERT_TRUE(WaitForTitle(w, L"lobby 0"));
  const POINT triggers[] = {{100, 25}, {100, 85}, {100, 145}};  // link, script, form
  int clicks = 0;
  for (const POINT& p : triggers) {
    Click(w, p.x, p.y);
    Pump(400);
    Click(w, 450, 150);  // the counting pad
    ++clicks;
    EXPECT_TRUE(WaitForTitle(w, L"lobby " + std::to_wstring(clicks))) << "after trigger " << clicks;
  }
  // The host asking for it directly is cancelled the same way.
  pane.LoadURL("lobbyprotocol://join?table=9");
  Pump(300);
  Click(w, 450, 150);
  EXPECT_TRUE(WaitForTitle(w, L"lobby " + std::to_wstring(clicks + 1)));
}

TEST_F(PaneTest, OrdinaryLinkProceeds) {
  HWND w = PaneWindow();
  Click(w, 100, 225);
  EXPECT_TRUE(WaitForTitle(w, L"landed"));
}

TEST_F(PaneTest, WebPopupGoesToTheSystemHandlerAndThePaneStays) {
  HWND w = PaneWindow();
  pane.LoadURL(Url("/popup").c_str());
  ASSERT_TRUE(WaitForTitle(w, L"popup page"));
  Click(w, 100, 25);
  const std::string record = Env("WEBPANE_TEST_OPENED");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(record).find(Url("/outside?from=popup")) != std::string::npos; }))
      << ReadFile(record);
  Pump(500);
  EXPECT_EQ(WindowText(w), L"popup page");
  EXPECT_EQ(handler->browser_count(), 1u);
}

TEST_F(PaneTest, TwoBrowsersTheFirstIsUsedAndCloseRequestPopupClosesItsOwn) {
  HWND first = PaneWindow(0);
  const std::string closer = Url("/closer");
  ASSERT_TRUE(pane.CreateBrowser(HostWindow(), RECT{0, 0, 300, 200}, closer.c_str()));
  ASSERT_TRUE(WaitFor([&] { return handler->browser_count() == 2; }));
  HWND second = PaneWindow(1);
  ASSERT_TRUE(second && second != first);
  ASSERT_TRUE(WaitForTitle(second, L"closer"));

  pane.MoveWindow(RECT{0, 0, 640, 480});
  RECT r1 = PlaceOf(first), r2 = PlaceOf(second);
  EXPECT_EQ(r1.right - r1.left, 640);
  EXPECT_EQ(r2.right - r2.left, 300);
  const int loads = handler->load_count();
  pane.LoadURL(Url("/landed").c_str());
  EXPECT_EQ(handler->load_count(), loads + 1);
  EXPECT_TRUE(WaitForTitle(first, L"landed"));
  EXPECT_EQ(WindowText(second), L"closer");

  Click(second, 100, 25);
  EXPECT_TRUE(WaitFor([&] { return !IsWindow(second) && handler->browser_count() == 1; }));
  EXPECT_TRUE(IsWindow(first));
  EXPECT_EQ(handler->FirstBrowser()->GetHost()->GetWindowHandle(), first);
  pane.MoveWindow(RECT{0, 0, 800, 600});
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new PaneEnvironment);
  return RUN_ALL_TESTS();
}
