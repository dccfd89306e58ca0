// Stub discovery and the cut to the program image, through the installer's own package
// start rule (FindPackageStartInMemory), so reader and writer cannot disagree.
#include "build/stub.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "package/package_start.h"
#include "shared/seal_record.h"

namespace vyn::pack {
namespace {

constexpr size_t kMzHeaderSize = 28;
constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};

// stat follows links, so a link to a regular file counts; a folder or a file without read
// permission does not, and the search moves on to the next candidate.
bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), R_OK) == 0;
}

// The folder of the running vynpack, links resolved; empty when the host cannot say.
std::string OwnDirectory() {
  char path[PATH_MAX];
  // readlink writes no terminating zero, so the string below is built from the returned length n.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  std::string own(path, static_cast<size_t>(n));
  return own.substr(0, own.rfind('/'));
}

}  // namespace

const char* StubFileName(Target target) {
  switch (target) {
    case Target::kDos:
      return "vynsetup.exe";
    case Target::kWindows:
      return "vynsetup-windows.exe";
    default:
      return "vynsetup";
  }
}

// Sets `searched` only when it returns an empty path; on success the caller's string stays as it
// was.
std::string FindDefaultStub(Target target, std::string& searched) {
  const std::string own = OwnDirectory();
  if (own.empty()) {
    searched = "the folder of vynpack (unknown: /proc/self/exe cannot be read)";
    return "";
  }
  const std::string name = StubFileName(target);
  // The parent of vynpack's own folder: from /usr/bin the second candidate becomes
  // /usr/libexec/vyn/vynsetup for Linux.
  const std::string prefix = own.substr(0, own.rfind('/'));
  const std::string candidates[] = {own + "/" + name, prefix + "/libexec/vyn/" + name};
  for (const std::string& candidate : candidates) {
    if (IsRegularFile(candidate)) return candidate;
  }
  searched = "'" + candidates[0] + "' and '" + candidates[1] + "'";
  return "";
}

std::optional<Stub> MakeStub(std::vector<uint8_t> bytes, const std::string& path,
                             std::string& error) {
  Stub stub;
  // A PE file also begins with MZ, so this holds for both kinds; the PE test below then sets
  // exactly one of `pe` and `mz`.
  const bool mz_header = bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
  stub.pe = mz_header && startup::HasPeHeaderInMemory(bytes.data(), bytes.size());
  stub.mz = mz_header && !stub.pe;
  const bool elf =
      bytes.size() >= sizeof kElfMagic && memcmp(bytes.data(), kElfMagic, sizeof kElfMagic) == 0;
  if (!mz_header && !elf) {
    error = "the stub '" + path + "' is neither an MZ nor an ELF executable";
    return std::nullopt;
  }
  const uint64_t end = startup::FindPackageStartInMemory(bytes.data(), bytes.size());
  // A header of 1 page with 10 bytes in the last one gives (1 - 1) * 512 + 10 = 10, less than the
  // 28 header bytes.
  if (stub.mz && end < kMzHeaderSize) {
    error = "the MZ header of '" + path + "' claims an image of " + std::to_string(end) +
            " bytes, shorter than the header itself";
    return std::nullopt;
  }
  // Only an MZ image may run past the end of the file and be padded; PE and ELF are refused here,
  // so the padding branch below sees MZ alone.
  if (!stub.mz && end > bytes.size()) {
    error = std::string(stub.pe ? "the PE headers" : "the ELF headers") + " of '" + path +
            "' claim an image of " + std::to_string(end) + " bytes, past the end of the file (" +
            std::to_string(bytes.size()) + ")";
    return std::nullopt;
  }
  if (end > bytes.size()) {
    stub.notes.push_back("the image of '" + path + "' ends at byte " + std::to_string(end) +
                         ", past the end of the file; padded with zeros");
  } else if (end < bytes.size()) {
    stub.notes.push_back(std::to_string(bytes.size() - end) + " bytes of '" + path +
                         "' behind its image (an old package or overlay) are left out");
  }
  // One resize does both jobs: with an end of 1124, a file of 1000 bytes gains 124 zeros and one
  // of 1500 loses 376. The notes come first because they need the old size.
  bytes.resize(end);
  stub.image = std::move(bytes);
  // Searched after the cut, so a record in the dropped tail is not counted. With none or several,
  // `seal_offset` stays empty and `seal_records` tells the two cases apart.
  const std::vector<size_t> records = FindSealRecords(stub.image.data(), stub.image.size());
  stub.seal_records = records.size();
  if (records.size() == 1) stub.seal_offset = records[0];
  return stub;
}

}  // namespace vyn::pack
