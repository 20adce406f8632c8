#include "version_rules.h"

#include <gtest/gtest.h>

#include "case_name.h"

#include "frame_size.h"
#include "lobby_room.h"

namespace {

ExeVersionInfo Program() { return {true, 1, 0x00010005, 0x07EA00FF, "Tessaro"}; }
ExeVersionInfo Library() { return {true, 2, 0x00010005, 0x07EA00FF, "Tessaro Mobile Resource"}; }

struct VerdictCase {
  const char* what;
  void (*change)(ExeVersionInfo& program, ExeVersionInfo& library);
  VersionVerdict verdict;
};

class Verdicts : public ::testing::TestWithParam<VerdictCase> {};
TEST_P(Verdicts, Rule) {
  ExeVersionInfo p = Program(), l = Library();
  GetParam().change(p, l);
  EXPECT_EQ(GetParam().verdict, CheckVersions(p, l)) << GetParam().what;
}
INSTANTIATE_TEST_SUITE_P(
    Rules, Verdicts,
    ::testing::Values(
        VerdictCase{"equal", [](ExeVersionInfo&, ExeVersionInfo&) {}, VersionVerdict::Ok},
        VerdictCase{"name is exactly program + Resource",
                    [](ExeVersionInfo&, ExeVersionInfo& l) { l.internalName = "TessaroResource"; }, VersionVerdict::Ok},
        VerdictCase{"library without version info", [](ExeVersionInfo&, ExeVersionInfo& l) { l.hasVersionInfo = false; },
                    VersionVerdict::NotValid},
        VerdictCase{"program without version info",
                    [](ExeVersionInfo& p, ExeVersionInfo&) { p.hasVersionInfo = false; }, VersionVerdict::NotValid},
        VerdictCase{"library typed as application", [](ExeVersionInfo&, ExeVersionInfo& l) { l.fileType = 1; },
                    VersionVerdict::NotValid},
        VerdictCase{"program typed as DLL", [](ExeVersionInfo& p, ExeVersionInfo&) { p.fileType = 2; },
                    VersionVerdict::NotValid},
        VerdictCase{"build differs", [](ExeVersionInfo&, ExeVersionInfo& l) { l.versionLS += 0x10000; },
                    VersionVerdict::Incorrect},
        VerdictCase{"minor differs", [](ExeVersionInfo&, ExeVersionInfo& l) { l.versionMS += 1; },
                    VersionVerdict::Incorrect},
        VerdictCase{"ends in Resources",
                    [](ExeVersionInfo&, ExeVersionInfo& l) { l.internalName = "Tessaro Resources"; },
                    VersionVerdict::Incorrect},
        VerdictCase{"other program's name",
                    [](ExeVersionInfo&, ExeVersionInfo& l) { l.internalName = "Other Resource"; },
                    VersionVerdict::Incorrect},
        VerdictCase{"shorter than the tail", [](ExeVersionInfo& p, ExeVersionInfo& l) { p.internalName = l.internalName = "Res"; },
                    VersionVerdict::Incorrect}),
    [](const ::testing::TestParamInfo<VerdictCase>& i) { return CaseName(i.param.what); });

TEST(FormatVersion, Revision255IsARelease) {
  auto t = FormatVersion(0x00010005, 0x07EA00FF);
  EXPECT_EQ("1.05.2026.255", t.full);
  EXPECT_EQ("1.05", t.shortForm);
  t = FormatVersion(0x00020000, 0x00030007);
  EXPECT_EQ("2.00.3.7 Beta7", t.full);
  EXPECT_EQ("2.00 Beta7", t.shortForm);
}

TEST(ChooseFrameSize, ScreenHeightAloneDecides) {
  struct {
    int height, w, h;
  } cases[] = {{768, 1024, 768}, {1137, 1024, 768}, {1138, 1536, 1138}, {1507, 1536, 1138}, {1508, 2048, 1508}};
  for (auto c : cases) {
    FrameSize s = ChooseFrameSize(c.height);
    EXPECT_EQ(c.w, s.width) << c.height;
    EXPECT_EQ(c.h, s.height) << c.height;
  }
}

TEST(ExtractLobbyFields, ReadsSexAndTicketAndStaysInsideTheBlock) {
  std::vector<uint8_t> block(kLobbyRoomSize, 0);
  block[kLobbySexOffset] = 1;
  const char ticket[] = "T-123";
  std::copy(ticket, ticket + sizeof ticket, block.begin() + kLobbyTicketOffset);
  LobbyRoomFields f;
  ExtractLobbyFields(block.data(), block.size(), &f);
  EXPECT_EQ(1, f.sex);
  EXPECT_STREQ("T-123", f.ticket);

  // No terminator before the block ends: cut there, nothing read beyond.
  std::fill(block.begin() + kLobbyTicketOffset, block.end(), 'x');
  ExtractLobbyFields(block.data(), kLobbyTicketOffset + 10, &f);
  EXPECT_STREQ("xxxxxxxxxx", f.ticket);

  ExtractLobbyFields(nullptr, 0, &f);  // block absent
  EXPECT_EQ(0, f.sex);
  EXPECT_STREQ("", f.ticket);
}

}  // namespace
