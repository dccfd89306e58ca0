// Whole runs of destination directory creation.
#include <gtest/gtest.h>

#include "installer_fixture.h"
#include "script/opcodes.h"

namespace vyn::testing {
namespace {

using namespace script;

// Scripts set a drive and a path, ask for the directory and mostly install a file into it, which
// proves the directory usable. Success prints nothing of its own. Failure ends the run with 255
// and a message on standard error that gives the drive and path as the script set them.
class MakeDirectoryTest : public InstallerTest {};

TEST_F(MakeDirectoryTest, MissingLevelsAreMadeSilently) {
  struct Case {
    const char* drive;
    const char* path;
    const char* made;  // below work
  };
  const Case cases[] = {
      {"C:", "\\APP\\SUB\\DEEP\\", "APP/SUB/DEEP"},
      {"", "\\TOP\\", "TOP"},
      {"C:", ".\\DOC\\", "DOC"},
      {"c:", "\\EXISTS\\", "EXISTS"},
  };
  for (const Case& c : cases) {
    PackageWriter p;
    if (*c.drive) p.Op(OP_SET_DRIVE, c.drive);
    // The second request meets a directory that now exists and must pass as silently as the first.
    p.Op(OP_SET_PATH, c.path).Op(OP_MAKE_DIR).Op(OP_MAKE_DIR).File("F", 0, 0, {RawBlock("f")});
    RunResult r = Run(p);
    EXPECT_EQ(r.err, "") << c.path;
    EXPECT_EQ(r.exit_code, 0) << c.path;
    EXPECT_TRUE(IsDirectory(WorkFile(c.made))) << c.path;
    EXPECT_EQ(ReadFileBytes(WorkFile(std::string(c.made) + "/F")), "f");
  }
}

TEST_F(MakeDirectoryTest, FileInTheWayEndsWithTheWholePath) {
  // The file blocks the first level, APP, but the message names the full path asked for, not the
  // level that failed.
  WriteFileBytes(WorkFile("APP"), "a file");
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\APP\\SUB\\").Op(OP_MAKE_DIR);
  RunResult r = Run(p);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "I could not create the directory C:\\APP\\SUB\\");
  EXPECT_EQ(r.exit_code, 255);
}

TEST_F(MakeDirectoryTest, UnmappedDriveCannotBeMade) {
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "Q:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  RunResult r = Run(p);
  EXPECT_EQ(r.err, "I could not create the directory Q:\\APP\\");
  EXPECT_EQ(r.exit_code, 255);
}

TEST_F(MakeDirectoryTest, NothingLeavesTheDriveRoot) {
  PackageWriter p;
  // At the root ".." stays where it is, so both steps are lost and ESCAPE lands directly below the
  // root of C:. An ESCAPE directly under dir would mean that a step had climbed out.
  p.Op(OP_SET_DRIVE, "C:").Op(OP_SET_PATH, "\\..\\..\\ESCAPE\\").Op(OP_MAKE_DIR);
  p.File("F", 0, 0, {RawBlock("f")});
  RunResult r = Run(p);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_TRUE(IsDirectory(WorkFile("ESCAPE")));
  EXPECT_FALSE(Exists(dir / "ESCAPE"));
}

TEST_F(MakeDirectoryTest, MappedDrivesAndTheirCurrentDirectories) {
  std::string d = dir / "d-root";
  ASSERT_EQ(mkdir(d.c_str(), 0755), 0);
  PackageWriter p;
  p.Op(OP_SET_DRIVE, "D:").Op(OP_SET_PATH, "\\APP\\").Op(OP_MAKE_DIR);
  p.File("F", 0, 0, {RawBlock("f")});
  RunOptions options;
  // The mapping ties D: to a host directory outside the work directory: the heading shows the DOS
  // path while the file is looked up under its host path.
  options.env = {"VYN_DRIVE_D=" + d};
  RunResult r = Run(p, options);
  EXPECT_EQ(r.out, "\nCreating D:\\APP\\F..\n\n");
  EXPECT_EQ(ReadFileBytes(d + "/APP/F"), "f");
}

}  // namespace
}  // namespace vyn::testing
