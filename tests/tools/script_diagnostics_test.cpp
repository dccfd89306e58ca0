// Every script error and warning once, with its position: the whole of standard error and
// the exit status of `vynpack build` on a one- or two-line script.
#include <gtest/gtest.h>

#include "vynpack_run.h"

namespace vyn::testing {
namespace {

struct DiagnosticCase {
  const char* name;
  std::string script;
  std::string err;  // the whole of standard error
  int exit_code;
};

const std::string kLongCommand = "ECHO " + std::string(600, 'x');
const std::string kLongTarget = std::string(260, 'A');
const std::string kLongDos = "DOS " + std::string(122, 'x');

const DiagnosticCase kCases[] = {
    {"UnknownKeyword", "FLIE \"A.TXT\" FROM \"a.txt\"\n",
     "s.vyn:1:1: error: unknown keyword 'FLIE'\n", 2},
    {"UnclosedString", "MAKE_DIR\nASK_PATH \"Where",
     "s.vyn:2:10: error: missing closing quote of the string\n", 2},
    {"BadCharacterToken", "ASK_PATH \"Where\" #300\n",
     "s.vyn:1:18: error: bad character token '#300': expected #1 to #255 or #$01 to #$FF\n", 2},
    {"MissingOperand", "SET_PATH\n", "s.vyn:1:9: error: expected a string after SET_PATH\n", 2},
    {"MissingSource", "FILE \"A.TXT\" FROM \"nope.txt\"\n",
     "s.vyn:1:19: error: source file 'nope.txt' not found\n", 2},
    {"MissingFrom", "FILE \"A.TXT\" TO \"a.txt\"\n",
     "s.vyn:1:14: error: expected FROM and the source file, not 'TO'\n", 2},
    {"StringTooLong", "PERFORM \"" + kLongCommand + "\"\n",
     "s.vyn:1:9: error: string of 605 bytes is longer than the 511 the installer holds\n", 2},
    {"TargetTooLong", "FILE \"" + kLongTarget + "\" FROM \"a.txt\"\n",
     "s.vyn:1:6: error: target name of 260 bytes is longer than the 259 the installer holds\n", 2},
    {"SkipWithoutLabelAfterIt", "LABEL \"L\"\nASK_SKIP \"L\"\n",
     "s.vyn:1:7: warning: no ASK_SKIP before it names label \"L\"\n"
     "s.vyn:2:10: error: no LABEL \"L\" follows this ASK_SKIP\n",
     2},
    {"CharacterNotInCodePage", "ASK_PATH \"Price in \xE2\x82\xAC? \"\n",
     "s.vyn:1:20: error: the character '\xE2\x82\xAC' is not in code page 437\n", 2},
    {"UnknownCodePage", "CODEPAGE 12345\n", "s.vyn:1:10: error: unknown code page '12345'\n", 2},
    {"BadStamp", "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1979-01-01 00:00:00\"\n",
     "s.vyn:1:32: error: bad stamp \"1979-01-01 00:00:00\": expected \"YYYY-MM-DD HH:MM:SS\", "
     "1980 to 2107\n",
     2},
    {"BadMethod", "FILE \"A.TXT\" FROM \"a.txt\" METHOD 4\n",
     "s.vyn:1:34: error: unknown method '4': expected raw, 0, 1, 2, 3 or auto\n", 2},
    {"TrailingToken", "MAKE_DIR now\n", "s.vyn:1:10: error: unexpected 'now'\n", 2},
    {"NotAShortName", "FILE \"LONGFILENAME.TXT\" FROM \"a.txt\"\n",
     "s.vyn:1:6: warning: target name \"LONGFILENAME.TXT\" is not a DOS 8.3 name\n", 0},
    {"CommandWithoutVerb", "PERFORM \"SHOW hello\"\n",
     "s.vyn:1:9: warning: command line starts with none of ECHO, CREATE, WRITE, CLOSE, DOS, "
     "INPUT; the installer ignores it\n",
     0},
    {"DosCommandTooLong", "PERFORM \"" + kLongDos + "\"\n",
     "s.vyn:1:9: warning: DOS command of 122 characters; DOS runs at most 121\n", 0},
    {"LabelNobodyNames", "LABEL \"ALONE\"\n",
     "s.vyn:1:7: warning: no ASK_SKIP before it names label \"ALONE\"\n", 0},
    {"InstructionAfterEnd", "END\nMAKE_DIR\nMAKE_DIR\n",
     "s.vyn:2:1: warning: instruction after END is never run\n", 0},
    {"StampNoRealDate", "FILE \"A.TXT\" FROM \"a.txt\" TIME \"1994-13-01 00:00:00\"\n",
     "s.vyn:1:32: warning: stamp \"1994-13-01 00:00:00\" is no real date; stored as written\n", 0},
    // Clean scripts: labels fold A-Z, verbs any case, #$ tokens, another code page.
    {"LabelsFoldCase", "ASK_SKIP \"docs\"\nLABEL \"DOCS\"\nPERFORM \"echo hi\" #$21\n", "", 0},
    {"OtherCodePage", "CODEPAGE 850\nASK_PATH \"\xC3\xB8 \"\"quoted\"\" \\DIR\\\"\n", "", 0},
};

class ScriptDiagnosticsTest : public ::testing::TestWithParam<DiagnosticCase> {};

TEST_P(ScriptDiagnosticsTest, ReportsAtItsPosition) {
  const DiagnosticCase& c = GetParam();
  TempDir dir;
  WriteFileBytes(dir / "s.vyn", c.script);
  WriteFileBytes(dir / "a.txt", "a");
  RunResult r =
      RunVynpack(dir.path, {"build", "s.vyn", "-o", "SETUP", "--quiet", "--package-only"});
  EXPECT_EQ(r.err, c.err);
  EXPECT_EQ(r.exit_code, c.exit_code);
  EXPECT_EQ(Exists(dir / "SETUP"), c.exit_code == 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptDiagnosticsTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vyn::testing
