// The installer's own formatter against the C library's for every conversion the
// installer's texts use, and the cut of a text that does not fit its buffer.
#include "platform/common/format_text.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace vyn::platform {
namespace {

template <class... Args>
void ExpectSameAsLibrary(const char* format, Args... args) {
  char ours[128], theirs[128];
  const size_t length = FormatInto(ours, sizeof ours, format, args...);
  const int expected = snprintf(theirs, sizeof theirs, format, args...);
  EXPECT_EQ(std::string(ours), std::string(theirs)) << format;
  EXPECT_EQ(length, static_cast<size_t>(expected)) << format;
}

TEST(FormatTextTest, AgreesWithTheLibraryOnTheInstallersConversions) {
  ExpectSameAsLibrary("plain text, no conversion\n");
  ExpectSameAsLibrary("\nCreating %s", "C:\\APP\\A.TXT");
  ExpectSameAsLibrary("%-13s", "A.TXT");
  ExpectSameAsLibrary("%-13s", "LONGER_THAN_13.TXT");
  ExpectSameAsLibrary("%6lu (%6lu)\n", 0ul, 4294967295ul);
  ExpectSameAsLibrary("%6lu (%6lu)\n", 123ul, 1234567ul);
  ExpectSameAsLibrary("%9d file(s) copied\n", 0);
  ExpectSameAsLibrary("%9d file(s) copied\n", -2147483647 - 1);
  ExpectSameAsLibrary("ISDSK=%c:", 'C');
  ExpectSameAsLibrary("%lu of %lu bytes", 18446744073709551615ul, 1ul);
  ExpectSameAsLibrary("%u%%|%ld|%d", 4294967295u, -5l, 2147483647);
  ExpectSameAsLibrary("%5s|%-5s|%s", "ab", "cd", "");
}

TEST(FormatTextTest, WritesWhatIsNoConversionAsItStands) {
  char text[64];
  const char* format = "50%, %q and a %";  // not a literal: the compiler would refuse it
  FormatInto(text, sizeof text, format, 0);
  EXPECT_STREQ(text, "50%, %q and a %");
}

TEST(FormatTextTest, CutsToTheBufferAndCountsTheWhole) {
  char text[8];
  EXPECT_EQ(FormatInto(text, sizeof text, "%s-%s", "abcdef", "ghij"), 11u);
  EXPECT_STREQ(text, "abcdef-");
  char one[1];
  EXPECT_EQ(FormatInto(one, sizeof one, "%s", "abc"), 3u);
  EXPECT_STREQ(one, "");
}

// A DOS console turns only the format's own line ends into CR LF.
TEST(FormatTextTest, TellsTheFormatsTextFromTheArguments) {
  struct Marked {
    FormatSink sink;
    std::string text;
  };
  Marked marked{{[](FormatSink& sink, const char* bytes, size_t count, bool from_format) {
                  std::string& text = reinterpret_cast<Marked&>(sink).text;
                  text += from_format ? "[" : "<";
                  text.append(bytes, count);
                  text += from_format ? "]" : ">";
                }},
                {}};
  auto print = [&](const char* format, ...) {
    va_list args;
    va_start(args, format);
    FormatTo(marked.sink, format, args);
    va_end(args);
  };
  print("Ask '%s'\n", "a\nb");
  EXPECT_EQ(marked.text, "[Ask ']<a\nb>['\n]");
}

}  // namespace
}  // namespace vyn::platform
