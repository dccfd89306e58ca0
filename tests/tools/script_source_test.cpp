// The bytes of a script before the lexer sees them: what counts as UTF-8 (no overlong
// forms, no surrogates, nothing past U+10FFFF, no cut sequence), where a Ctrl-Z ends the
// text, and 8-bit scripts decoded from the code page named by --encoding or CODEPAGE.
#include <gtest/gtest.h>

#include "build/script.h"

namespace vyn::pack {
namespace {

struct SourceCase {
  const char* name;
  std::string bytes;
  std::string encoding;
  std::optional<std::string> text;  // empty: refused
};

const SourceCase kCases[] = {
    {"AsciiAndMultiByte", "ECHO \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n", "",
     "ECHO \xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\n"},
    {"OverlongSlash", "A\xC0\xAF", "", std::nullopt},
    {"OverlongThreeBytes", "A\xE0\x80\xAF", "", std::nullopt},
    {"Surrogate", "A\xED\xA0\x80", "", std::nullopt},
    {"BeyondU10FFFF", "A\xF4\x90\x80\x80", "", std::nullopt},
    {"LeadF5", "A\xF5\x80\x80\x80", "", std::nullopt},
    {"CutSequence", "A\xE2\x82", "", std::nullopt},
    {"StrayContinuation", "A\x80", "", std::nullopt},
    {"CtrlZEndsTheText", "END\r\n\x1A\xFF\xFE garbage", "", "END\r\n"},
    {"Cp437ByOption", "ECHO \x82\x9C", "cp437", "ECHO \xC3\xA9\xC2\xA3"},
    {"Cp850ByNumber", "ECHO \x9B", "850", "ECHO \xC3\xB8"},
    {"CodePageLineAfterAComment", "; made in EDIT\nCODEPAGE 850\nECHO \x9B", "",
     "; made in EDIT\nCODEPAGE 850\nECHO \xC3\xB8"},
    {"CodePageLineNotFirst", "MAKE_DIR\nCODEPAGE 850\nECHO \x9B", "", std::nullopt},
    {"ExplicitUtf8StaysStrict", "CODEPAGE 850\nECHO \x9B", "utf-8", std::nullopt},
    {"UnknownEncoding", "END", "cp99999", std::nullopt},
};

void PrintTo(const SourceCase& c, std::ostream* os) {
  *os << c.name;
}

class ScriptSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ScriptSourceTest, DecodesOrRefuses) {
  const SourceCase& c = GetParam();
  Diagnostics d("s.vyn");
  ::testing::internal::CaptureStderr();
  const std::optional<std::string> text = ScriptTextAsUtf8(c.bytes, c.encoding, d);
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(text, c.text);
  EXPECT_EQ(d.errors(), c.text ? 0 : 1) << err;
}

INSTANTIATE_TEST_SUITE_P(Table, ScriptSourceTest, ::testing::ValuesIn(kCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vyn::pack
