/*
 * Exercises the engine's smaller parts one at a time: UTF-8 and UTF-16 conversion in CefString,
 * Windows command-line quoting and the Chromium switch list, base64 and JPEG decoding into
 * top-down BGRA bitmaps, the Huffman-table size check, the per-session frame slots, and the
 * mapping of keys, characters and input into DevTools parameters. Test JPEGs are written in memory
 * with stb_image_write through AppendBytes, so each decode test controls exact sizes and colours.
 * stb's own decoder serves as the reference, compared byte for byte with red and blue swapped. The
 * frame tests keep one JpegDecoder across several Decode calls, because its reuse of storage and
 * of learnt state only shows on repeated frames.
 */
#include "cef_string.h"
#include "chromium_args.h"
#include "frame_decode.h"
#include "frame_slots.h"
#include "input_events.h"
#include "key_names.h"
#include "jpeg_fixtures.h"
#include "jpeg_markers.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_image.h>  // stb's plain decoder, for comparison

#include <cstdlib>

namespace {

// The astral tile character needs a surrogate pair in UTF-16, so ToString16 must produce the pair
// and the trip through ToWString must give back the same UTF-8; a null char pointer must give an
// empty string.
TEST(CefStringTest, Utf8AndUtf16RoundTripIncludingChineseAndAstral) {
  const std::string text = u8"麻将 Mahjong 🀄 ok";
  const CefString s(text);
  EXPECT_EQ(s.ToString(), text);
  EXPECT_EQ(s.ToString16(), u"麻将 Mahjong 🀄 ok");
  EXPECT_EQ(CefString(s.ToWString()).ToString(), text);
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
}

// Each invalid sequence becomes U+FFFD: the stray 0xFF byte one, the three-byte sequence cut after
// two bytes one per byte present, the overlong two-byte form two; a lone high surrogate turned
// into UTF-8 becomes the encoding of U+FFFD.
TEST(CefStringTest, MalformedUtf8BecomesReplacementCharacters) {
  EXPECT_EQ(CefString(std::string("a\xFF" "b")).ToString16(), u"a\uFFFDb");
  EXPECT_EQ(CefString(std::string("\xE4\xB8")).ToString16(), u"\uFFFD\uFFFD");  // cut short
  EXPECT_EQ(CefString(std::string("\xC0\xAF")).ToString16(), u"\uFFFD\uFFFD");  // overlong
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// The arguments cover what the Windows splitting rules treat specially: spaces, an empty argument,
// embedded quotes, trailing backslashes, backslashes before a quote and non-ASCII text; joining
// then splitting must return the same vector.
TEST(ChromiumArgs, QuotingSurvivesTheWindowsSplitter) {
  const std::vector<std::string> args = {
      "plain", "with space", "", "quote\"inside", "trail\\", "back\\\\\"slash", "C:\\Program Files\\x\\",
      "exec >/dev/null 2>&1; \"$@\" & c=$!", u8"中文"};
  EXPECT_EQ(SplitWindowsCommandLine(JoinWindowsCommandLine(args)), args);
  // Splitting alone: d\"e gives d"e because the backslash escapes the quote, and "f""g" gives f"g
  // because a doubled quote inside a quoted part stands for one quote.
  EXPECT_EQ(SplitWindowsCommandLine(R"(a "b c" d\"e "f""g")"),
            (std::vector<std::string>{"a", "b c", "d\"e", "f\"g"}));
}

TEST(ChromiumArgs, HeadlessPipeFlagsThenEngineSwitchesThenProfile) {
  const auto a = ChromiumArguments({"disable-gpu", "background-color=black"}, "/tmp/p", "/c/cache");
  // Index of the element equal to s, or -1 when there is none.
  auto pos = [&](const std::string& s) {
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i] == s) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GE(pos("--headless=new"), 0);
  EXPECT_GE(pos("--remote-debugging-pipe"), 0);
  // 24 is the length of "--remote-debugging-port=", so a port switch with any value is caught.
  for (const auto& s : a) EXPECT_NE(s.compare(0, 24, "--remote-debugging-port="), 0) << "no DevTools port";
  EXPECT_LT(pos("--disable-gpu"), pos("--background-color=black"));
  EXPECT_LT(pos("--background-color=black"), pos("--user-data-dir=/tmp/p"));
  EXPECT_GE(pos("--disk-cache-dir=/c/cache"), 0);
  // Passing disable-gpu must not add disable-gpu-compositing by itself.
  EXPECT_EQ(pos("--disable-gpu-compositing"), -1);
  // With an empty cache directory no disk-cache switch is emitted at all.
  const auto none = ChromiumArguments({}, "/tmp/p", "");
  for (const auto& s : none) EXPECT_EQ(s.find("--disk-cache-dir"), std::string::npos);
}

// Lengths 0 to 3 cover every padding case: one and two input bytes need two and one '='
// respectively, zero and three need none; the last string checks bytes 0x00 and 0xFF.
TEST(FrameDecode, Base64BothWays) {
  for (const std::string& s : {std::string(), std::string("f"), std::string("fo"), std::string("foo"),
                              std::string("\x00\xFF\x10", 3)}) {
    std::string back;
    ASSERT_TRUE(Base64Decode(Base64Encode(s), &back));
    EXPECT_EQ(back, s);
  }
  std::string out;
  EXPECT_TRUE(Base64Decode("aGk=", &out));
  EXPECT_EQ(out, "hi");
  // Each must be refused: "aGk" lacks its padding, "a=Gk", "=aGk" and "aG=k" have '=' before data,
  // and "aG!=" holds a character outside the alphabet.
  for (const char* bad : {"aGk", "a=Gk", "aG!=", "=aGk", "aG=k"}) EXPECT_FALSE(Base64Decode(bad, &out)) << bad;
}

// Write callback for stbi_write_jpg_to_func: ctx is the std::string the test passed, and every
// chunk is appended, so it ends up holding the whole file.
void AppendBytes(void* ctx, void* data, int size) {
  static_cast<std::string*>(ctx)->append(static_cast<const char*>(data), size);
}

TEST(FrameDecode, JpegBecomesTopDownBgra) {
  // Left half orange (255,128,0), right half blue (0,46,105), as a JPEG encoder writes it.
  const int w = 64, h = 32;
  std::vector<unsigned char> rgb(w * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(y * w + x) * 3];
      if (x < w / 2) { p[0] = 255; p[1] = 128; p[2] = 0; } else { p[0] = 0; p[1] = 46; p[2] = 105; }
    }
  std::string jpeg;
  ASSERT_TRUE(stbi_write_jpg_to_func(&AppendBytes, &jpeg, w, h, 3, rgb.data(), 90));
  JpegDecoder decoder;
  FrameBitmap frame;
  std::string error;
  ASSERT_TRUE(decoder.Decode(jpeg, &frame, &error)) << error;
  ASSERT_EQ(frame.width, w);
  ASSERT_EQ(frame.height, h);
  auto near = [](int a, int b) { return std::abs(a - b) <= 6; };
  // Sample points well away from the colour edge at x = 32; offset (y * w + x) * 4 in the BGRA
  // buffer, where byte 0 is blue and byte 2 red, so left[2] is compared with red 255; 6 per
  // channel allows for JPEG loss at quality 90.
  const uint8_t* left = &frame.bgra[(5 * w + 5) * 4];
  const uint8_t* right = &frame.bgra[(20 * w + 50) * 4];
  EXPECT_TRUE(near(left[2], 255) && near(left[1], 128) && near(left[0], 0));
  EXPECT_TRUE(near(right[2], 0) && near(right[1], 46) && near(right[0], 105));
  EXPECT_EQ(left[3], 0xFF);

  // The picture is decoded straight into the bitmap; the next frame of the same size lands in
  // the same storage.
  EXPECT_TRUE(decoder.DecodedInPlace());
  // The buffer address is kept so the next decode of a 64 by 32 frame can be shown to reuse it.
  const uint8_t* storage = frame.bgra.data();
  ASSERT_TRUE(decoder.Decode(jpeg, &frame, &error)) << error;
  EXPECT_EQ(frame.bgra.data(), storage);
  EXPECT_TRUE(decoder.DecodedInPlace());
  // Frames of another size in between (the decoder keeps its blocks by size) change nothing;
  // a pixel count that is no multiple of four is converted to its last pixel.
  std::vector<unsigned char> orange;
  // 15 by 7 is 105 pixels, one more than a multiple of four, so the last pixel is the one left
  // over after groups of four.
  for (int i = 0; i < 15 * 7; ++i) orange.insert(orange.end(), {255, 128, 0});
  std::string small;
  ASSERT_TRUE(stbi_write_jpg_to_func(&AppendBytes, &small, 15, 7, 3, orange.data(), 90));
  ASSERT_TRUE(decoder.Decode(small, &frame, &error)) << error;
  EXPECT_EQ(frame.width, 15);
  ASSERT_EQ(frame.bgra.size(), 15u * 7 * 4);
  const uint8_t* last = &frame.bgra[(15 * 7 - 1) * 4];
  EXPECT_TRUE(near(last[2], 255) && near(last[1], 128) && near(last[0], 0) && last[3] == 0xFF);
  // Back to 64 by 32 after the small frame: both halves must come out in their own colours again.
  ASSERT_TRUE(decoder.Decode(jpeg, &frame, &error)) << error;
  EXPECT_TRUE(near(frame.bgra[(20 * w + 50) * 4 + 0], 105) && near(frame.bgra[(5 * w + 5) * 4 + 2], 255));

  // Text that is no JPEG and the first 20 bytes of a real one must each make Decode return false.
  EXPECT_FALSE(decoder.Decode("not a jpeg", &frame, &error));
  EXPECT_FALSE(decoder.Decode(jpeg.substr(0, 20), &frame, &error));
}

TEST(FrameDecode, FlatBlocksComeOutAsStbsOwnDecoderMakesThem) {
  // Flat areas in many colours and a noisy area: the short cut for flat blocks, learnt and then
  // taken, must give stb's plain result to the bit.
  const int w = 93, h = 61;  // rows of eight pixels and a few over
  std::vector<unsigned char> rgb(w * h * 3);
  unsigned seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &rgb[(y * w + x) * 3];
      // In the top 32 rows red and green step only every 8 pixels and blue every 16, so each block
      // aligned on eight is one colour.
      if (y < 32) {
        p[0] = static_cast<unsigned char>(x / 8 * 20);
        p[1] = static_cast<unsigned char>(255 - y / 8 * 30);
        p[2] = static_cast<unsigned char>(x / 16 * 40 + 7);
      } else {
        // Below row 32 a linear congruential generator fills each channel with the top byte of its
        // 32-bit state; unsigned wrap-around is defined, so the noise is the same on every run.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<unsigned char>((seed = seed * 1103515245 + 12345) >> 24);
      }
    }
  std::string jpeg;
  ASSERT_TRUE(stbi_write_jpg_to_func(&AppendBytes, &jpeg, w, h, 3, rgb.data(), 85));
  int pw = 0, ph = 0, pc = 0;
  // Four channels are requested, so plain is RGBA with the same pixel order and size as
  // frame.bgra.
  unsigned char* plain = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(jpeg.data()),
                                               static_cast<int>(jpeg.size()), &pw, &ph, &pc, 4);
  ASSERT_TRUE(plain);
  JpegDecoder decoder;
  // Round 0 decodes with a fresh decoder, round 1 with the state round 0 left behind; both must
  // match stb exactly.
  for (int round = 0; round < 2; ++round) {
    FrameBitmap frame;
    std::string error;
    ASSERT_TRUE(decoder.Decode(jpeg, &frame, &error)) << error;
    ASSERT_EQ(frame.bgra.size(), static_cast<size_t>(pw) * ph * 4);
    int differing = 0;
    for (int i = 0; i < pw * ph; ++i) {
      const uint8_t* a = &frame.bgra[i * 4];
      const uint8_t* b = &plain[i * 4];
      // Blue and red are swapped between the two layouts: bgra byte 0 against RGBA byte 2, byte 2
      // against byte 0; green and alpha compare directly.
      if (a[0] != b[2] || a[1] != b[1] || a[2] != b[0] || a[3] != b[3]) ++differing;
    }
    EXPECT_EQ(differing, 0) << "round " << round;
  }
  stbi_image_free(plain);
}

TEST(FrameDecode, PicturesOutsideTheColourConversionAreBlueFirstToo) {
  // Grey and RGB JPEGs skip stb's YCbCr conversion, where red and blue are swapped row by row
  // (CMYK goes through it); a 1x1 picture is smaller than any of stb's own buffers. Expected
  // colours: ImageMagick's and libjpeg's decoding.
  std::string dot;
  const unsigned char teal[] = {0, 128, 128};
  ASSERT_TRUE(stbi_write_jpg_to_func(&AppendBytes, &dot, 1, 1, 3, teal, 95));
  struct Case {
    const char* name;
    std::string jpeg;
    int x, y;
    int rgb[3];
  } cases[] = {
      {"grey", std::string(reinterpret_cast<const char*>(kGrayJpeg), kGrayJpegLength), 1, 1, {131, 131, 131}},
      {"grey", std::string(reinterpret_cast<const char*>(kGrayJpeg), kGrayJpegLength), 22, 8, {70, 70, 70}},
      {"cmyk", std::string(reinterpret_cast<const char*>(kCmykJpeg), kCmykJpegLength), 1, 1, {225, 112, 27}},
      {"cmyk", std::string(reinterpret_cast<const char*>(kCmykJpeg), kCmykJpegLength), 22, 8, {45, 67, 177}},
      {"rgb", std::string(reinterpret_cast<const char*>(kRgbJpeg), kRgbJpegLength), 1, 1, {225, 113, 30}},
      {"rgb", std::string(reinterpret_cast<const char*>(kRgbJpeg), kRgbJpegLength), 22, 8, {46, 67, 180}},
      {"1x1", dot, 0, 0, {0, 128, 128}},
  };
  JpegDecoder decoder;
  for (const Case& c : cases) {
    FrameBitmap frame;
    std::string error;
    ASSERT_TRUE(decoder.Decode(c.jpeg, &frame, &error)) << c.name << ": " << error;
    const uint8_t* p = &frame.bgra[(c.y * frame.width + c.x) * 4];
    // p[2 - k] maps k = 0 (red) to byte 2 and k = 2 (blue) to byte 0 of the BGRA pixel; 10 per
    // channel is allowed.
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[2 - k], c.rgb[k], 10) << c.name << " channel " << k;
    EXPECT_EQ(p[3], 0xFF) << c.name;
    // And stb's plain decoder to the bit, but for the channel order.
    int w = 0, h = 0, n = 0;
    unsigned char* plain = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(c.jpeg.data()),
                                                 static_cast<int>(c.jpeg.size()), &w, &h, &n, 4);
    ASSERT_TRUE(plain) << c.name;
    ASSERT_EQ(frame.bgra.size(), static_cast<size_t>(w) * h * 4) << c.name;
    int differing = 0;
    for (int i = 0; i < w * h; ++i)
      if (frame.bgra[i * 4] != plain[i * 4 + 2] || frame.bgra[i * 4 + 1] != plain[i * 4 + 1] ||
          frame.bgra[i * 4 + 2] != plain[i * 4] || frame.bgra[i * 4 + 3] != plain[i * 4 + 3])
        ++differing;
    EXPECT_EQ(differing, 0) << c.name;
    stbi_image_free(plain);
  }
  // A frame that fails half way leaves no picture behind.
  FrameBitmap frame;
  std::string error;
  // A good 1x1 decode first, so frame holds a picture before the failing one.
  ASSERT_TRUE(decoder.Decode(dot, &frame, &error));
  const std::string gray(reinterpret_cast<const char*>(kGrayJpeg), kGrayJpegLength);
  // The grey file without its last 60 bytes must fail and leave width 0 and no pixels rather than
  // the earlier dot.
  EXPECT_FALSE(decoder.Decode(gray.substr(0, gray.size() - 60), &frame, &error));
  EXPECT_EQ(frame.width, 0);
  EXPECT_TRUE(frame.bgra.empty());
}

TEST(JpegMarkers, HuffmanTablesOfMoreThan256CodesAreFoundWhereverTheyStand) {
  // A DHT segment with one table of the given code counts (values left out: zeros to the decoder).
  auto dht = [](std::vector<int> counts, bool with_values) {
    int total = 0;
    for (int c : counts) total += c;
    std::string seg = {'\xFF', '\xC4'};
    // The segment length counts itself (2), the class byte and 16 counts (17) and the values: for
    // full, 2 + 17 + 256 = 275, written big-endian as 0x01 0x13.
    const int length = 2 + 17 + (with_values ? total : 0);
    seg += static_cast<char>(length >> 8);
    seg += static_cast<char>(length & 0xFF);
    seg += '\x10';  // AC table 0
    for (int i = 0; i < 16; ++i) seg += static_cast<char>(i < static_cast<int>(counts.size()) ? counts[i] : 0);
    if (with_values) seg += std::string(total, '\x01');
    return seg;
  };
  const std::string soi = "\xFF\xD8", eoi = "\xFF\xD9";
  // A scan: its header, then entropy-coded bytes with a stuffed 0xFF 0x00 and a restart marker.
  const std::string scan = std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10) +
                           std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
  // full has 16 code lengths of 16 codes each, 256 in all; over has 255 + 2 = 257, one more.
  const std::vector<int> full(16, 16), over = {0, 255, 2};
  // A comment segment of length 0x17 holds 23 - 2 = 21 bytes, exactly the start of the 257-code
  // segment, so that table is only comment text and must not be read; a table after the end marker
  // must not count either.
  struct Case {
    const char* name;
    std::string jpeg;
    bool fits;
  } cases[] = {
      {"256 codes", soi + dht(full, true) + scan + eoi, true},
      {"257 codes", soi + dht(over, true) + scan + eoi, false},
      {"257 codes between scans", soi + dht(full, true) + scan + dht(over, true) + scan + eoi, false},
      {"257 codes, values cut off", soi + dht(over, false), false},
      {"marker bytes inside a comment", soi + std::string("\xFF\xFE\x00\x17", 4) + dht(over, false).substr(0, 21) + dht(full, true) + eoi, true},
      {"after the end of the picture", soi + eoi + dht(over, true), true},
  };
  // Checked over the whole byte range, so a table standing after a scan's entropy-coded data is
  // still found.
  for (const Case& c : cases)
    EXPECT_EQ(HuffmanTablesFit(reinterpret_cast<const uint8_t*>(c.jpeg.data()), c.jpeg.size()), c.fits) << c.name;

  // A frame with such a table is refused (the decoder would write past its tables).
  const std::string frame = soi + dht(over, true) + scan + eoi;
  JpegDecoder decoder;
  FrameBitmap bitmap;
  std::string error;
  // Decode refuses the frame, and its error text must name the Huffman tables.
  EXPECT_FALSE(decoder.Decode(frame, &bitmap, &error));
  EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
}

TEST(FrameSlots, FramesArePaintedForOpenSessionsOnlyAndBuffersGoRound) {
  struct Painted {
    void* window;
    void* dc;
    uint32_t background;
    int width;
    const uint8_t* pixels;
  };
  std::vector<Painted> painted;
  // Records each paint with the pixel pointer, so the test can tell whether the caller's own
  // bitmap was painted or a copy.
  FrameSlots slots([&](void* window, void* dc, uint32_t background, const FrameBitmap& f) {
    painted.push_back({window, dc, background, f.width, f.bgra.data()});
  });
  int window = 0, dc = 0;
  // A one-row frame of the given width with every byte 0x7F.
  auto frame_of = [](int width) {
    FrameBitmap f;
    f.width = width;
    f.height = 1;
    f.bgra.assign(width * 4, 0x7F);
    return f;
  };

  FrameBitmap decoded = frame_of(2);
  std::string jpeg = "A";
  EXPECT_FALSE(slots.Show("S", &decoded, &jpeg));  // not opened: nothing painted
  EXPECT_TRUE(painted.empty());

  // Opening S stores its window and background; the first Show then paints with a null device
  // context.
  slots.Open("S", &window, 0xFF002E69);
  const uint8_t* first = decoded.bgra.data();
  ASSERT_TRUE(slots.Show("S", &decoded, &jpeg));
  ASSERT_EQ(painted.size(), 1u);
  EXPECT_EQ(painted[0].window, &window);
  EXPECT_EQ(painted[0].dc, nullptr);
  EXPECT_EQ(painted[0].background, 0xFF002E69u);
  EXPECT_EQ(painted[0].pixels, first);  // the decoded bitmap itself, not a copy
  // IsRepeat compares with the JPEG text last shown for that session only: "A" repeats for S, not
  // for T.
  EXPECT_TRUE(slots.IsRepeat("S", "A"));
  EXPECT_FALSE(slots.IsRepeat("S", "B"));
  EXPECT_FALSE(slots.IsRepeat("T", "A"));

  // The reader gets the previous shown bitmap back; the next decode goes there.
  decoded = frame_of(3);
  const uint8_t* second = decoded.bgra.data();
  jpeg = "B";
  ASSERT_TRUE(slots.Show("S", &decoded, &jpeg));
  EXPECT_EQ(decoded.bgra.data(), first);
  EXPECT_EQ(jpeg, "A");
  EXPECT_EQ(painted.back().pixels, second);

  // A repaint through the window's own device context shows the same bitmap; a session
  // without frames paints only its background.
  slots.Repaint("S", &window, &dc, 0xFF002E69);
  EXPECT_EQ(painted.back().dc, &dc);
  EXPECT_EQ(painted.back().pixels, second);
  // An empty session id has no frame, so only the background is painted, seen as width 0.
  slots.Repaint("", &window, &dc, 0xFF002E69);
  EXPECT_EQ(painted.back().width, 0);

  // Forgetting S makes later Show calls fail and paint nothing, and IsRepeat false.
  slots.Forget("S");
  const size_t count = painted.size();
  EXPECT_FALSE(slots.Show("S", &decoded, &jpeg));
  EXPECT_FALSE(slots.IsRepeat("S", "A"));
  EXPECT_EQ(painted.size(), count);
}

TEST(KeyNames, VirtualKeysGetDomNames) {
  struct Case {
    int vk;
    bool shift;
    const char* key;
    const char* code;
  } cases[] = {
      {0x0D, false, "Enter", "Enter"},  {0x08, false, "Backspace", "Backspace"},
      {0x25, false, "ArrowLeft", "ArrowLeft"}, {'A', false, "a", "KeyA"},
      {'A', true, "A", "KeyA"},          {'7', false, "7", "Digit7"},
      {0x71, false, "F2", "F2"},         {0xFF, false, "", ""},
  };
  // Letter keys give lower case without shift and upper case with it, while code stays KeyA; an
  // unmapped 0xFF gives empty key and code.
  for (const auto& c : cases) {
    const DomKey k = DomKeyFromVirtualKey(c.vk, c.shift);
    EXPECT_EQ(k.key, c.key) << c.vk;
    EXPECT_EQ(k.code, c.code) << c.vk;
  }
  // Three flags set give the OR of 1, 2 and 8, which is 11.
  EXPECT_EQ(DevToolsModifiers(true, true, false, true), 1 | 2 | 8);
}

}  // namespace

namespace {

TEST(InputEvents, CharactersAreJoinedAndControlsLeftToTheirKeys) {
  CharComposer c;
  EXPECT_EQ(c.Add(u'a'), u"a");
  EXPECT_EQ(c.Add(0x4E2D), u"\u4E2D");
  // A high surrogate is held back and returns nothing until its low half arrives; then both come
  // out as one astral character.
  EXPECT_EQ(c.Add(0xD83C), u"");
  EXPECT_EQ(c.Add(0xDC04), u"\U0001F004");
  EXPECT_EQ(c.Add(0xDC04), u"") << "a stray low half";
  EXPECT_EQ(c.Add(0xD83C), u"");
  // The held high half is dropped when a non-low unit follows, and 'b' itself comes out.
  EXPECT_EQ(c.Add(u'b'), u"b") << "a broken pair drops its high half";
  EXPECT_EQ(c.Add(u'\r'), u"\r");
  // Backspace, tab, escape and delete give nothing here; their key events carry them, while
  // carriage return does pass as text.
  for (char16_t ctl : {u'\b', u'\t', char16_t(0x1B), char16_t(0x7F)}) EXPECT_EQ(c.Add(ctl), u"") << int(ctl);
}

TEST(InputEvents, ParamsCarryWhatChromiumNeeds) {
  // A carriage-return character event is sent with key "Enter".
  EXPECT_EQ(CharEventParams("\r", 0)["key"], "Enter");
  EXPECT_EQ(CharEventParams(u8"中", 8)["text"], u8"中");
  const Json down = KeyEventParams("rawKeyDown", 0x08, false, true, 2);
  EXPECT_EQ(down["key"], "Backspace");
  EXPECT_EQ(down["windowsVirtualKeyCode"], 8);
  EXPECT_EQ(down["autoRepeat"], true);
  // The fourth argument is true in both calls, yet only the key-down reports autoRepeat; key-up
  // gives false.
  EXPECT_EQ(KeyEventParams("keyUp", 0x41, true, true, 8)["autoRepeat"], false);
  // An unmapped virtual key leaves the key field out instead of sending an empty name.
  EXPECT_FALSE(KeyEventParams("rawKeyDown", 0xFF, false, false, 0).contains("key"));
  // Wheel deltas are negated: 120 in gives deltaY -120.
  EXPECT_EQ(WheelEventParams(5, 6, 120, 0)["deltaY"], -120);
  const Json press = MouseEventParams("mousePressed", 10, 20, "left", kLeftButton, 2, 0);
  EXPECT_EQ(press["clickCount"], 2);
  EXPECT_EQ(press["button"], "left");
}

}  // namespace
