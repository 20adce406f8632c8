#include "qv_ini_file.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "qv_ini_cipher.h"
#include "rc6.h"

namespace {

std::string Value(CQVIniFile& ini, const char* section, const char* key) {
  char buffer[9000] = "";
  if (ini.GetString(section, key, nullptr, buffer, sizeof buffer) == 0) return "<none>";
  return buffer;
}

bool LoadText(CQVIniFile& ini, const std::string& text, CQVIniFile::Form form = CQVIniFile::kPlain,
              const char* key = nullptr) {
  return ini.LoadMemory(text.data(), text.size(), form, key);
}

// The enciphered form built by hand from the cipher alone: marker, ECB blocks, tail ^ 0xC6.
std::string EncipherByHand(const std::string& text, const char* keyText) {
  Rc6 rc6;
  const size_t keyBytes = std::strlen(keyText) / 4 * 4;
  EXPECT_TRUE(rc6.SetKey(reinterpret_cast<const uint8_t*>(keyText), keyBytes));
  std::string out = "\x01\xBE\x02\xED" + text;
  size_t at = 4;
  for (; at + 16 <= out.size(); at += 16) rc6.EncryptBlock(reinterpret_cast<uint8_t*>(&out[at]));
  for (; at < out.size(); ++at) out[at] = static_cast<char>(out[at] ^ 0xC6);
  return out;
}

class TempFile {
 public:
  explicit TempFile(const std::string& name) : path_(testing::TempDir() + "qv_ini_" + name) { std::remove(path_.c_str()); }
  ~TempFile() { std::remove(path_.c_str()); }
  const char* path() const { return path_.c_str(); }
  void Write(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
  std::string Read() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  bool Exists() const { return std::ifstream(path_).good(); }

 private:
  std::string path_;
};

TEST(QVIniParse, HeaderWithBlanksAndValueWithComment) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[  Colors  ]\r\nText   =   255 ; the text colour\r\n"));
  EXPECT_EQ(Value(ini, "Colors", "Text"), "255");
  EXPECT_EQ(Value(ini, "COLORS", "text"), "255");  // names compare without case
}

TEST(QVIniParse, EntriesBeforeTheFirstHeaderHaveNoSectionName) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, "ResFile=ODCtrlRes.dll\n[Button]\nResFile=other\n"));
  EXPECT_EQ(Value(ini, nullptr, "ResFile"), "ODCtrlRes.dll");
  EXPECT_EQ(Value(ini, "Button", "ResFile"), "other");
}

TEST(QVIniParse, SecondHeaderExtendsAndRepeatedKeyKeepsLastValue) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[A]\nx=1\n[B]\ny=2\n[ a ]\nz=3\nX=4\n"));
  EXPECT_EQ(Value(ini, "A", "x"), "4");
  EXPECT_EQ(Value(ini, "A", "z"), "3");
  EXPECT_EQ(Value(ini, "B", "y"), "2");
}

TEST(QVIniParse, IgnoredLines) {
  struct Case {
    const char* line;
  } cases[] = {{"empty=\n"}, {"empty=   ; only a comment\n"}, {"=value\n"}, {"  =value\n"}, {"; k=v\n"},
               {"no equals sign\n"}, {"[]\n"}, {"[   ]\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CQVIniFile ini;
    ASSERT_TRUE(LoadText(ini, std::string("[S]\n") + c.line + "k=v\n"));
    char buffer[64];
    EXPECT_EQ(ini.GetString("S", "empty", nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(ini.GetString("S", "", nullptr, buffer, sizeof buffer), 0);
    EXPECT_EQ(Value(ini, "S", "k"), "v");  // the line did not start another section
  }
}

TEST(QVIniParse, LineSeparatorsCrLfAndBoth) {
  for (const char* sep : {"\r", "\n", "\r\n", "\n\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(sep)));
    CQVIniFile ini;
    const std::string s(sep);
    ASSERT_TRUE(LoadText(ini, "[S]" + s + "a=1" + s + s + "  b = 2 " + s + "[T]" + s + "c=3"));
    EXPECT_EQ(Value(ini, "S", "a"), "1");
    EXPECT_EQ(Value(ini, "S", "b"), "2");
    EXPECT_EQ(Value(ini, "T", "c"), "3");
  }
}

TEST(QVIniParse, EmptyFileLoadsWithNoSections) {
  CQVIniFile ini;
  EXPECT_TRUE(LoadText(ini, ""));
  EXPECT_TRUE(ini.IsLoaded());
  EXPECT_EQ(Value(ini, nullptr, "k"), "<none>");
}

TEST(QVIniParse, NulByteFailsAndLeavesTheObjectEmpty) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[S]\nk=v\n"));
  EXPECT_FALSE(LoadText(ini, std::string("[S]\nk=v\0w\n", 10)));
  EXPECT_FALSE(ini.IsLoaded());
  EXPECT_EQ(Value(ini, "S", "k"), "<none>");
  EXPECT_NE(ini.LastError(), "");
}

TEST(QVIniParse, LineOf8191CharactersFailsTheLoad) {
  const std::string head = "[S]\r\nk=";
  CQVIniFile ini;
  EXPECT_FALSE(LoadText(ini, head + std::string(8191 - 2, 'v') + "\r\n"));
  EXPECT_FALSE(ini.IsLoaded());
  ASSERT_TRUE(LoadText(ini, head + std::string(8190 - 2, 'v')));  // last line, no separator
  EXPECT_EQ(Value(ini, "S", "k").size(), 8188u);
}

TEST(QVIniGetString, TruncatesDefaultsAndLeavesBufferWhenMissing) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, "[S]\nsix=abcdef\n"));
  char buffer[8] = "xxxxxxx";
  EXPECT_EQ(ini.GetString("S", "six", nullptr, buffer, 4), 3);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(ini.GetString("S", "six", nullptr, buffer, 1), 0);
  EXPECT_STREQ(buffer, "");
  std::strcpy(buffer, "keep");
  EXPECT_EQ(ini.GetString("S", "absent", nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(ini.GetString("Absent", "six", nullptr, buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "keep");
  EXPECT_EQ(ini.GetString("S", "absent", "fallback", buffer, sizeof buffer), 7);
  EXPECT_STREQ(buffer, "fallbac");
}

TEST(QVIniCipher, KeyTextMustHaveFourToThirtyTwoCharacters) {
  const std::string text = "[S]\r\nk=v\r\n";
  struct Case {
    std::string key;
    bool ok;
  } cases[] = {{"abc", false}, {std::string(33, 'k'), false}, {"", false}, {"abcd", true},
               {std::string(32, 'k'), true}, {"abcdefg", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    CQVIniFile ini;
    const std::string enciphered = c.ok ? EncipherByHand(text, c.key.c_str()) : text;
    EXPECT_EQ(LoadText(ini, enciphered, CQVIniFile::kEnciphered, c.key.c_str()), c.ok);
    if (c.ok) {
      EXPECT_EQ(Value(ini, "S", "k"), "v");
    }
  }
}

TEST(QVIniCipher, OnlyWholeGroupsOfFourKeyCharactersCount) {
  CQVIniFile ini;
  ASSERT_TRUE(LoadText(ini, EncipherByHand("[S]\r\nk=value\r\n", "abcd"), CQVIniFile::kPlain, "abcdXYZ"));
  EXPECT_EQ(Value(ini, "S", "k"), "value");
}

TEST(QVIniCipher, TailsOfZeroToFifteenBytes) {
  for (size_t tail : {size_t(0), size_t(1), size_t(15)}) {
    SCOPED_TRACE(tail);
    std::string text = "[Colors]\r\nText=255\r\nBack=#12#3\r\n";  // 32 bytes
    ASSERT_EQ(text.size(), 32u);
    text += std::string(tail == 0 ? 0 : tail - 1, ' ') + (tail ? "\n" : "");
    const std::string file = EncipherByHand(text, kQVIniDefaultKey);
    ASSERT_EQ(file.size(), 4 + 32 + tail);
    CQVIniFile ini;
    ASSERT_TRUE(LoadText(ini, file, CQVIniFile::kEnciphered));
    EXPECT_EQ(Value(ini, "Colors", "Text"), "255");
    EXPECT_EQ(Value(ini, "Colors", "Back"), "#12#3");
    // The module's own writer gives the same bytes as the hand-built form.
    Rc6 rc6;
    ASSERT_TRUE(QVIniKeyFromText(kQVIniDefaultKey, &rc6));
    EXPECT_EQ(QVIniEncipherText(rc6, text), file);
  }
}

TEST(QVIniRewrite, EncipheredLoadedAsPlainIsRewrittenPlainAtClear) {
  TempFile file("to_plain.ini");
  file.Write(EncipherByHand("; skin\r\n[Colors]\r\nText = 255\r\n", kQVIniDefaultKey));
  CQVIniFile ini;
  ASSERT_TRUE(ini.LoadFile(file.path(), CQVIniFile::kPlain));
  EXPECT_EQ(Value(ini, "Colors", "Text"), "255");
  EXPECT_EQ(file.Read().substr(0, 4), "\x01\xBE\x02\xED");  // not before Clear
  ini.Clear();
  EXPECT_EQ(file.Read(), "\r\n[Colors]\r\nText=255\r\n");
  // Stored and requested forms now agree: the next load and Clear leave the file alone.
  file.Write("[Colors]\nText=1\n");
  ASSERT_TRUE(ini.LoadFile(file.path(), CQVIniFile::kPlain));
  ini.Clear();
  EXPECT_EQ(file.Read(), "[Colors]\nText=1\n");
}

TEST(QVIniRewrite, PlainLoadedAsEncipheredIsRewrittenEncipheredOnDestruction) {
  TempFile file("to_enciphered.ini");
  file.Write("Top=1\n[Colors]\nText=255\n");
  {
    CQVIniFile ini;
    ASSERT_TRUE(ini.LoadFile(file.path(), CQVIniFile::kEnciphered, "SkinKey1"));
  }
  EXPECT_EQ(file.Read(), EncipherByHand("Top=1\r\n\r\n[Colors]\r\nText=255\r\n", "SkinKey1"));
  CQVIniFile again;
  ASSERT_TRUE(again.LoadFile(file.path(), CQVIniFile::kEnciphered, "SkinKey1"));
  EXPECT_EQ(Value(again, nullptr, "Top"), "1");
  EXPECT_EQ(Value(again, "Colors", "Text"), "255");
}

TEST(QVIniRewrite, ReloadRewritesThePreviousFileFirstAndMemoryIsNeverWritten) {
  TempFile first("reload_first.ini");
  first.Write("[A]\na=1\n");
  CQVIniFile ini;
  ASSERT_TRUE(ini.LoadFile(first.path(), CQVIniFile::kEnciphered));
  ASSERT_TRUE(LoadText(ini, "[B]\nb=2\n", CQVIniFile::kEnciphered));
  EXPECT_TRUE(QVIniHasMarker(reinterpret_cast<const uint8_t*>(first.Read().data()), first.Read().size()));
  ini.Clear();  // loaded from memory: no path, nothing to write
}

TEST(QVIniLoadFile, MissingFileFailsUnlessCreated) {
  TempFile file("missing.ini");
  CQVIniFile ini;
  EXPECT_FALSE(ini.LoadFile(file.path(), CQVIniFile::kPlain));
  EXPECT_FALSE(file.Exists());
  EXPECT_TRUE(ini.LoadFile(file.path(), CQVIniFile::kPlain, nullptr, true));
  EXPECT_TRUE(file.Exists());
  EXPECT_EQ(file.Read(), "");
}

TEST(QVIniLock, LookupsDuringReloadsSeeWholeStates) {
  CQVIniFile ini;
  const std::string a = "[S]\nk=aaaa\n", b = "[S]\nk=bbbbbbbb\n";
  ASSERT_TRUE(LoadText(ini, a));
  std::atomic<bool> stop(false), torn(false);
  std::vector<std::thread> readers;
  for (int t = 0; t < 3; ++t) {
    readers.emplace_back([&] {
      while (!stop) {
        const std::string v = Value(ini, "S", "k");
        if (v != "aaaa" && v != "bbbbbbbb" && v != "<none>") torn = true;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(LoadText(ini, i % 2 ? a : b));
  stop = true;
  for (std::thread& t : readers) t.join();
  EXPECT_FALSE(torn);
}

}  // namespace
