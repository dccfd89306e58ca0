// The drive mapping and DOS path resolution of the service layer.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "installer_run.h"
#include "platform/dos_shell/drive_map.h"
#include "platform/files.h"

namespace vyn::testing {
namespace {

using namespace platform;

struct Mapping {
  TempDir dir;
  // Maps each letter to dir/<host>, starts in dir/<start>.
  Mapping(std::vector<std::pair<char, std::string>> drives, const std::string& start) {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      unsetenv((std::string("VYN_DRIVE_") + letter).c_str());
    }
    for (auto& [letter, host] : drives) {
      std::filesystem::create_directories(dir / host);
      setenv((std::string("VYN_DRIVE_") + letter).c_str(), (dir / host).c_str(), 1);
    }
    std::filesystem::create_directories(dir / start);
    EXPECT_EQ(chdir((dir / start).c_str()), 0);
    InitDrives();
  }
  ~Mapping() {
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
      unsetenv((std::string("VYN_DRIVE_") + letter).c_str());
    }
    EXPECT_EQ(chdir("/"), 0);
  }
};

TEST(Drives, StartDirectoryPicksTheDrive) {
  struct Case {
    std::vector<std::pair<char, std::string>> drives;
    std::string start;
    std::string current;
  };
  const Case cases[] = {
      {{}, "anywhere", "C:\\"},
      {{{'D', "d"}}, "d/SUB/Deep", "D:\\SUB\\Deep"},
      {{{'D', "d"}, {'E', "d/inner"}}, "d/inner/x", "E:\\x"},  // the longest root wins
      {{{'C', "c"}}, "elsewhere", "D:\\"},                     // C: is taken: the next letter
      {{{'C', "c"}}, "c", "C:\\"},
      {{{'D', "d"}}, "dd", "C:\\"},  // a root is matched by whole components
  };
  for (const Case& c : cases) {
    Mapping m(c.drives, c.start);
    EXPECT_EQ(CurrentDirectoryText(), c.current) << c.start;
  }
}

TEST(Drives, PathsResolveInsideTheirDrive) {
  Mapping m({{'C', "c"}, {'D', "d"}}, "c/Work");
  std::filesystem::create_directories(m.dir / "c/Work/Sub");
  std::filesystem::create_directories(m.dir / "d/Other");
  struct Case {
    const char* dos;
    std::string host;  // below m.dir; empty when the path does not resolve
  };
  const Case cases[] = {
      {"FILE.TXT", "c/Work/FILE.TXT"},
      {"sub\\x", "c/Work/Sub/x"},     // an existing entry in another case
      {"SUB/new", "c/Work/Sub/new"},  // a forward slash separates too
      {"\\work\\.\\sub", "c/Work/Sub"},
      {"..\\..\\..\\..\\up", "c/up"},  // ".." stops at the root
      {"C:..\\x", "c/x"},
      {"D:other", "d/Other"},  // D: is current at its root
      {"d:\\OTHER\\..\\..", "d"},
      {"Q:\\x", ""},  // not mapped
      {"", ""},
  };
  for (const Case& c : cases) {
    ResolvedPath path;
    bool ok = ResolveDosPath(c.dos, path);
    EXPECT_EQ(ok, !c.host.empty()) << c.dos;
    if (ok) {
      EXPECT_EQ(path.host, m.dir / c.host) << c.dos;
    }
  }
}

TEST(Drives, EachDriveKeepsItsOwnCurrentDirectory) {
  Mapping m({{'C', "c"}, {'D', "d"}}, "c");
  std::filesystem::create_directories(m.dir / "c/A");
  std::filesystem::create_directories(m.dir / "d/B");
  EXPECT_TRUE(ChangeDirectory("A"));
  EXPECT_TRUE(ChangeDirectory("D:\\B"));
  EXPECT_FALSE(ChangeDirectory("D:\\MISSING"));
  EXPECT_EQ(CurrentDirectoryText(), "C:\\A");
  EXPECT_TRUE(SetCurrentDrive(4));
  EXPECT_EQ(CurrentDirectoryText(), "D:\\B");
  EXPECT_FALSE(SetCurrentDrive(5));
  EXPECT_EQ(CurrentHostDirectory(), m.dir / "d/B");
}

TEST(Drives, NulExistsInsideEveryExistingDirectory) {
  Mapping m({}, "w");
  std::filesystem::create_directories(m.dir / "w/APP");
  WriteFileBytes(m.dir / "w/FILE", "x");
  EXPECT_TRUE(PathExists("\\APP\\NUL"));
  EXPECT_TRUE(PathExists("\\app\\nul"));
  EXPECT_TRUE(PathExists("\\NUL"));
  EXPECT_FALSE(PathExists("\\MISSING\\NUL"));
  EXPECT_FALSE(PathExists("\\FILE\\NUL"));
  EXPECT_FALSE(PathExists("Q:\\NUL"));
}

}  // namespace
}  // namespace vyn::testing
