// Whole runs on a terminal with a UTF-8 locale: package texts show as DOS code page
// glyphs there, and byte for byte anywhere else.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

class ConsoleTest : public InstallerTest {};

TEST_F(ConsoleTest, UpperHalfShowsAsTheChosenCodePage) {
  struct Case {
    std::vector<std::string> env;
    std::string shown;
  };
  const Case cases[] = {
      {{"LANG=C.UTF-8"}, "\xC3\x87\xC3\xBC\xE2\x96\x91\xC2\xA0"},  // Ç ü ░ nbsp
      {{"LANG=C.UTF-8", "VYN_CODEPAGE=850"}, "\xC3\x87\xC3\xBC\xE2\x96\x91\xC2\xA0"},
      {{"LC_ALL=C"}, "\x80\x81\xB0\xFF"},
  };
  for (const Case& c : cases) {
    PackageWriter p;
    p.File("CON", 0, 0, {RawBlock("\x80\x81\xB0\xFF")});
    std::string installer = MakeInstaller(dir.path, p.bytes);
    RunOptions options;
    options.cwd = work;
    options.env = c.env;
    RunResult r = RunOnTerminal(installer, options, {});
    EXPECT_EQ(r.out, c.shown + "\r\n\r\n") << c.env.back();
  }
  // Code page 850 differs from 437 at 0x9B (a small o with stroke against a cent sign).
  PackageWriter p;
  p.File("CON", 0, 0, {RawBlock("\x9B")});
  std::string installer = MakeInstaller(dir.path, p.bytes);
  RunOptions options;
  options.cwd = work;
  options.env = {"LANG=en_US.UTF-8", "VYN_CODEPAGE=850"};
  EXPECT_EQ(RunOnTerminal(installer, options, {}).out, "\xC3\xB8\r\n\r\n");
  options.env = {"LANG=en_US.UTF-8"};
  EXPECT_EQ(RunOnTerminal(installer, options, {}).out, "\xC2\xA2\r\n\r\n");
}

}  // namespace
}  // namespace vyn::testing
