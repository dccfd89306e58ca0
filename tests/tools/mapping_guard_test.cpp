// A mapped package that shrinks under vynpack: touching a page past its new end ends the
// process with the shrink named and exit 2, and the output file being written at that
// moment is removed; a file written whole before it stays.
#include "inspect/mapping_guard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "inspect/package_bytes.h"
#include "inspect/streamed_file.h"
#include "installer_run.h"

namespace vyn::testing {
namespace {

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// Maps `path` (two pages of bytes), writes `out` partly, truncates the mapped file and
// reads its second page.
void ReadPastShrink(const std::string& path, const std::string& out) {
  const int fd = open(path.c_str(), O_RDONLY);
  const long page = sysconf(_SC_PAGESIZE);
  std::optional<pack::PackageBytes> bytes =
      pack::PackageBytes::Map(fd, static_cast<size_t>(2 * page));
  close(fd);
  if (!bytes) return;
  pack::GuardMapping(path);
  pack::StreamedFile file;
  std::string error;
  if (!file.Open(out, error)) return;
  file.Append("partial", 7);
  if (truncate(path.c_str(), 0) != 0) return;
  volatile uint8_t byte = (*bytes)[static_cast<size_t>(page)];
  (void)byte;
}

TEST(MappingGuardDeathTest, ShrunkInputEndsWithMessageAndRemovesTheOpenOutput) {
  TempDir dir;
  const std::string input = dir / "BIG.EXE";
  const std::vector<char> two_pages(static_cast<size_t>(2 * sysconf(_SC_PAGESIZE)), 'x');
  {
    const int fd = open(input.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_EQ(write(fd, two_pages.data(), two_pages.size()),
              static_cast<ssize_t>(two_pages.size()));
    close(fd);
  }
  {
    pack::StreamedFile whole;
    std::string error;
    ASSERT_TRUE(whole.Open(dir / "WHOLE.TXT", error));
    whole.Append("done", 4);
    ASSERT_TRUE(whole.Close(error));
  }
  EXPECT_EXIT(ReadPastShrink(input, dir / "PART.TXT"), ::testing::ExitedWithCode(2),
              "BIG.EXE: error: the file shrank while it was read");
  EXPECT_FALSE(Exists(dir / "PART.TXT"));
  EXPECT_TRUE(Exists(dir / "WHOLE.TXT"));
}

}  // namespace
}  // namespace vyn::testing
