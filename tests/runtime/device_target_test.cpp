// Targets that name a device: NUL and CON are never stamped or truncated (the host's
// /dev/null keeps its times), and X\NUL or X\CON exists only where X is a directory, for
// installed files, CREATE and the built-in COPY and TYPE alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Packages built in memory are run as whole installers, and the tests compare the output, the exit
// code and what is left on disk. One test maps drive C: to a directory of its own and takes the
// state of /dev/null before and after the run. The other runs a table of targets, one installer
// run per row, in a shared work directory whose SUB and A.TXT are made beforehand.
class DeviceTargetTest : public InstallerTest {};

// A failed stat is reported but does not stop the test: the caller then gets a zeroed structure.
struct stat NullDevice() {
  struct stat info {};
  EXPECT_EQ(stat("/dev/null", &info), 0);
  return info;
}

TEST_F(DeviceTargetTest, NullTargetsLeaveTheHostDeviceStampsAlone) {
  // A private drive: nothing the package names can be a host path outside it.
  const std::string c = dir / "c";
  mkdir(c.c_str(), 0755);
  mkdir((c + "/APP").c_str(), 0755);
  WriteFileBytes(c + "/A.TXT", "a");
  // This stamp lies in 2001 and the file records below carry 1994, so a stamp passed on to the
  // device by either COPY or extraction would show as a changed time.
  struct timespec old_time[2] = {{1000000000, 0}, {1000000000, 0}};
  utimensat(AT_FDCWD, (c + "/A.TXT").c_str(), old_time, 0);
  PackageWriter p;
  const uint16_t time = DosTime(12, 30, 0), date = DosDate(1994, 6, 15);
  for (const char* name : {"NUL", "nul", "C:\\NUL", "C:\\APP\\Nul"}) {
    p.File(name, time, date, {RawBlock("gone")});
  }
  p.Op(OP_PERFORM, "DOS COPY A.TXT NUL").Op(OP_PERFORM, "DOS copy a.txt C:\\APP\\nul");
  RunOptions options;
  options.env = {"VYN_DRIVE_C=" + c};
  options.cwd = c;
  const struct stat before = NullDevice();
  RunResult r = Run(p, options);
  const struct stat after = NullDevice();
  // The device is put back before the checks report, and is left untouched when its time did not
  // move.
  if (after.st_mtim.tv_sec != before.st_mtim.tv_sec ||
      after.st_mtim.tv_nsec != before.st_mtim.tv_nsec) {
    const struct timespec times[2] = {before.st_atim, before.st_mtim};  // undo the damage
    utimensat(AT_FDCWD, "/dev/null", times, 0);
  }
  // A record of one block gives two dots, one for the block and one on closing. The very last line
  // end belongs to the end of the script.
  EXPECT_EQ(r.out,
            "\nCreating NUL..\n\nCreating nul..\n\nCreating C:\\NUL..\n\n"
            "Creating C:\\APP\\Nul..\n        1 file(s) copied\n        1 file(s) copied\n\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_FALSE(Exists(c + "/NUL") || Exists(c + "/nul") || Exists(c + "/APP/Nul"));
  EXPECT_EQ(ReadFileBytes(c + "/A.TXT"), "a");
}

TEST_F(DeviceTargetTest, DeviceNamesNeedTheirDirectoryToExist) {
  mkdir(WorkFile("SUB").c_str(), 0755);
  WriteFileBytes(WorkFile("A.TXT"), "a");
  struct Case {
    bool command;  // a command line, else an installed file's name
    std::string target;
    std::string out;
    int exit_code;
  };
  // A bad directory ends the run with 255 for a record or CREATE, while a failing COPY or TYPE
  // prints its message and the script goes on to exit code 0. In the row for SUB\CON the output
  // ".x." is the block's dot, the block's own byte shown on the console, then the closing dot.
  const Case cases[] = {
      {false, "NOSUCH\\CON", "\nCreating NOSUCH\\CONCan't open file: NOSUCH\\CON", 255},
      {false, "A.TXT\\CON", "\nCreating A.TXT\\CONCan't open file: A.TXT\\CON", 255},
      {false, "NOSUCH\\NUL", "\nCreating NOSUCH\\NULCan't open file: NOSUCH\\NUL", 255},
      {false, "A.TXT\\nul", "\nCreating A.TXT\\nulCan't open file: A.TXT\\nul", 255},
      {false, "SUB\\CON", "\nCreating SUB\\CON.x.\n\n", 0},
      {false, "sub\\NUL", "\nCreating sub\\NUL..\n\n", 0},
      {true, "DOS COPY A.TXT NOSUCH\\CON", "File creation error\n        0 file(s) copied\n\n", 0},
      {true, "DOS COPY A.TXT A.TXT\\NUL", "File creation error\n        0 file(s) copied\n\n", 0},
      {true, "DOS COPY A.TXT SUB\\CON", "a        1 file(s) copied\n\n", 0},
      {true, "DOS TYPE NUL", "\n", 0},
      {true, "DOS TYPE SUB\\NUL", "\n", 0},
      {true, "DOS TYPE NOSUCH\\NUL", "File not found\n\n", 0},
      {true, "CREATE NOSUCH\\CON", "\nCreating NOSUCH\\CONCan't open file: NOSUCH\\CON", 255},
  };
  for (const Case& c : cases) {
    PackageWriter p;
    if (c.command) {
      p.Op(OP_PERFORM, c.target);
    } else {
      p.File(c.target, 0, 0, {RawBlock("x")});
    }
    RunResult r = Run(p);
    EXPECT_EQ(r.out, c.out) << c.target;
    EXPECT_EQ(r.exit_code, c.exit_code) << c.target;
  }
  // A.TXT served as a would-be directory and as a COPY source, and must come through all the runs
  // unchanged.
  EXPECT_EQ(ReadFileBytes(WorkFile("A.TXT")), "a");
}

}  // namespace
}  // namespace vyn::testing
