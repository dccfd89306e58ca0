// Console texts (FILE "CON") as the package stores them: a UTF-8 text in the code page with
// CR LF line ends, a byte-order mark dropped, the text ended at a Ctrl-Z; a text that is not
// UTF-8 kept with a note; AS_IS keeping every byte; a character the page lacks named in the
// text's own file and line. The listing's size and extract's bytes are the converted ones,
// and decompile gives back a script that builds the same package.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "vynpack_run.h"

namespace vyn::testing {
namespace {

// Box drawing in UTF-8: a frame around "Hi", LF line ends.
const std::string kFrameUtf8 =
    "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97\n\xE2\x95\x91Hi\xE2\x95\x91\n"
    "\xE2\x95\x9A\xE2\x95\x90\xE2\x95\x9D\n";
// The same frame in code page 437, CR LF line ends.
const std::string kFrame437 = "\xC9\xCD\xBB\r\n\xBAHi\xBA\r\n\xC8\xCD\xBC\r\n";

struct ConsoleCase {
  const char* name;
  std::string text;     // welcome.txt
  std::string options;  // after FROM "welcome.txt"
  std::string before;   // script lines before the FILE line
  std::string shown;    // the record's bytes
  std::string err;      // vynpack's standard error
};

const ConsoleCase kCases[] = {
    {"BoxDrawingBecomesCodePage437WithCrLf", kFrameUtf8, "", "", kFrame437, ""},
    {"AByteOrderMarkIsDropped", "\xEF\xBB\xBF" + kFrameUtf8, "", "", kFrame437, ""},
    {"CrLfStaysAndALoneCrIsKept", "a\r\nb\nc\rd", "", "", "a\r\nb\r\nc\rd", ""},
    {"ACtrlZEndsTheText", "end\n\x1A\xFF junk after\n", "", "", "end\r\n", ""},
    // O with a stroke is 9D in code page 850 and missing from 437.
    {"CodePageLineAboveChoosesThePage", "\xC3\x98\n", "", "CODEPAGE 850\n", "\x9D\r\n", ""},
    {"NotUtf8IsKeptAsThePagesBytes", "caf\x82 \xC9\xCD\n", "", "", "caf\x82 \xC9\xCD\r\n",
     "welcome.txt:1:4: note: byte 0x82 is not UTF-8: the text, shown by s.vyn:1, is taken as "
     "code page 437 already and keeps its bytes (line ends CR LF); save it as UTF-8 to have it "
     "converted, or add AS_IS to keep every byte\n"},
    {"AsIsKeepsEveryByte", "\xEF\xBB\xBF" + kFrameUtf8 + "\x1A", " AS_IS", "",
     "\xEF\xBB\xBF" + kFrameUtf8 + "\x1A", ""},
    {"AnEmptyTextStaysEmpty", "", "", "", "", ""},
};

void PrintTo(const ConsoleCase& c, std::ostream* os) {
  *os << c.name;
}

class ConsoleTextTest : public ::testing::TestWithParam<ConsoleCase> {
 protected:
  TempDir dir;
};

TEST_P(ConsoleTextTest, StoresTheShownBytes) {
  const ConsoleCase& c = GetParam();
  WriteFileBytes(dir / "welcome.txt", c.text);
  WriteFileBytes(dir / "s.vyn", c.before + "FILE \"CON\" FROM \"welcome.txt\"" + c.options + "\n");
  RunResult built = RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKG", "--package-only", "-q"});
  EXPECT_EQ(built.err, c.err);
  ASSERT_EQ(built.exit_code, 0);
  // The expanded size is that of the shown bytes.
  char size[16];
  snprintf(size, sizeof size, "%6zu (", c.shown.size());
  EXPECT_TRUE(
      RunVynpack(dir.path, {"list", "PKG"}).out.starts_with("CON          " + std::string(size)));
  EXPECT_EQ(RunVynpack(dir.path, {"extract", "PKG", "--console", "-d", "out"}).out, c.shown);
  // Decompiled, the record is AS_IS: built again, the package is the same.
  ASSERT_EQ(RunVynpack(dir.path, {"decompile", "PKG", "-d", "dec"}).exit_code, 0);
  EXPECT_NE(ReadFileBytes(dir / "dec/setup.vyn").find(" AS_IS\n"), std::string::npos);
  RunResult again =
      RunVynpack(dir.path, {"build", "dec/setup.vyn", "-o", "AGAIN", "--package-only", "-q"});
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(ReadFileBytes(dir / "AGAIN"), ReadFileBytes(dir / "PKG"));
}

INSTANTIATE_TEST_SUITE_P(Table, ConsoleTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(ConsoleTextErrors, ACharacterThePageLacksIsNamedInTheTextsOwnLine) {
  TempDir dir;
  WriteFileBytes(dir / "welcome.txt", "Hello\n  \xE2\x98\xBA and \xE2\x82\xAC\n");
  WriteFileBytes(dir / "s.vyn", "SET_PATH \"C:\\APP\\\"\nFILE \"CON\" FROM \"welcome.txt\"\n");
  RunResult r = RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKG", "--package-only", "-q"});
  EXPECT_EQ(r.exit_code, 2);
  const std::string note =
      "note: the text is shown by s.vyn:2 in code page 437: use a character the page has, name "
      "another with a CODEPAGE line above it, or add AS_IS to show the file's bytes as they are\n";
  EXPECT_EQ(
      r.err,
      "welcome.txt:2:3: error: the character '\xE2\x98\xBA' (U+263A) is not in code page 437\n"
      " 2 |   \xE2\x98\xBA and \xE2\x82\xAC\n"
      "   |   ^\n"
      "welcome.txt:2:3: " +
          note +
          "welcome.txt:2:9: error: the character '\xE2\x82\xAC' (U+20AC) is not in code page 437\n"
          " 2 |   \xE2\x98\xBA and \xE2\x82\xAC\n"
          "   |         ^\n"
          "welcome.txt:2:9: " +
          note);
  EXPECT_FALSE(Exists(dir / "PKG"));
}

TEST(ConsoleTextErrors, AsIsOnAnotherFileIsAWarningAndOnFilesAnError) {
  TempDir dir;
  WriteFileBytes(dir / "a.txt", "a\n");
  WriteFileBytes(dir / "s.vyn", "FILE \"A.TXT\" FROM \"a.txt\" AS_IS\n");
  RunResult r = RunVynpack(dir.path, {"build", "s.vyn", "-o", "PKG", "--package-only", "-q"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err,
            "s.vyn:1:27: warning: AS_IS changes nothing here: only a console text (FILE \"CON\") "
            "is converted\n"
            " 1 | FILE \"A.TXT\" FROM \"a.txt\" AS_IS\n"
            "   |                           ^\n"
            "s.vyn:1:27: note: every other file is installed with its bytes as they are\n");
  EXPECT_EQ(RunVynpack(dir.path, {"extract", "PKG", "-d", "out"}).exit_code, 0);
  EXPECT_EQ(ReadFileBytes(dir / "out/A.TXT"), "a\n");
  WriteFileBytes(dir / "t.vyn", "FILES \"\" FROM \"./\" AS_IS\n");
  r = RunVynpack(dir.path, {"build", "t.vyn", "-o", "PKG", "--package-only", "-q"});
  EXPECT_EQ(r.exit_code, 2);
  EXPECT_NE(r.err.find("note: AS_IS is an option of FILE \"CON\", a console text\n"),
            std::string::npos)
      << r.err;
}

}  // namespace
}  // namespace vyn::testing
