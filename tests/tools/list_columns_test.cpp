// The columns of vynpack list and list -v stay aligned whatever the names and methods: a
// name longer than the installer's 13-character field widens the field of every file line
// (the sizes stay in one column; with short names the listing is SETUP /V's, byte for byte),
// and list -v widens its method column for Deflate and keeps the name last.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

class ListColumnsTest : public ::testing::Test {
 protected:
  TempDir dir;
  void SetUp() override {
    WriteFileBytes(dir / "a.txt", CompressibleText(200));
    WriteFileBytes(dir / "b.txt", "b\r\n");
  }
  void Build(const std::string& script) {
    WriteFileBytes(dir / "s.vyn", script);
    const RunResult r =
        RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKG", "--package-only", "-q"});
    ASSERT_EQ(r.exit_code, 0) << r.err;
  }
};

TEST_F(ListColumnsTest, ALongNameWidensTheNameFieldOfEveryFileLine) {
  Build(
      "FILE \"B.TXT\" FROM \"b.txt\" TIME \"2000-01-01\"\n"
      "FILE \"DATA\\MAPS\\LEVEL1.DAT\" FROM \"b.txt\" TIME \"2000-01-01\"\n"
      "FILE \"THIRTEEN.CHR\" FROM \"b.txt\" TIME \"2000-01-01\"\n");
  EXPECT_EQ(RunVynpack(dir.path, {"list", "PKG"}).out,
            "B.TXT                     3 (     3)\n"
            "DATA\\MAPS\\LEVEL1.DAT      3 (     3)\n"
            "THIRTEEN.CHR              3 (     3)\n"
            "End of installation\n\n");
}

TEST_F(ListColumnsTest, ANameOfThirteenCharactersIsFollowedByABlank) {
  Build("FILE \"B.TXT\" FROM \"b.txt\"\nFILE \"THIRTEEN1.TXT\" FROM \"b.txt\"\n");
  EXPECT_EQ(RunVynpack(dir.path, {"list", "PKG"}).out,
            "B.TXT              3 (     3)\n"
            "THIRTEEN1.TXT      3 (     3)\n"
            "End of installation\n\n");
}

TEST_F(ListColumnsTest, VerboseWidensTheMethodColumnForDeflate) {
  Build(
      "FILE \"A.TXT\" FROM \"a.txt\" TIME \"2000-01-01\" METHOD deflate\n"
      "FILE \"DATA\\MAPS\\LEVEL1.DAT\" FROM \"b.txt\" TIME \"2000-01-01\"\n");
  const std::string out = RunVynpack(dir.path, {"list", "-v", "PKG"}).out;
  // Every line but the last two has "Cmpr" or its percent sign at the same column.
  const size_t cmpr = out.find("Cmpr");
  ASSERT_NE(cmpr, std::string::npos);
  size_t start = 0;
  std::vector<std::string> lines;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  ASSERT_EQ(lines.size(), 6u) << out;
  EXPECT_EQ(lines[0], "  Length  Method       Size  Cmpr  Date       Time      Name");
  EXPECT_EQ(lines[1], "--------  -------  --------  ----  ---------- --------  ----");
  EXPECT_TRUE(lines[2].ends_with("  2000-01-01 00:00:00  A.TXT")) << lines[2];
  EXPECT_EQ(lines[2].substr(8, 11), "  Deflate  ");
  EXPECT_EQ(lines[3],
            "       3  Stored          3    0%  2000-01-01 00:00:00  DATA\\MAPS\\LEVEL1.DAT");
  EXPECT_EQ(lines[2].find('%'), cmpr + 3);
  EXPECT_EQ(lines[5].find('%'), cmpr + 3);
  EXPECT_EQ(lines[4], "--------           --------  ----                        -------");
}

}  // namespace
}  // namespace vyn::testing
