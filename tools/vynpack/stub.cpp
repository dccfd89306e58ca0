// Stub discovery and the cut to the program image, through the installer's own package
// start rule (FindPackageStartInMemory), so reader and writer cannot disagree.
#include "stub.h"

#include <unistd.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "startup/package_start.h"

namespace vyn::pack {
namespace {

// Finds the stub executable and loads it cut to its program image, ready for a package to be put
// behind it. DefaultStubPath looks near the running program first and then at the build path, and
// gives an empty string when neither has an executable. ReadStub refuses other formats, asks
// FindPackageStartInMemory where the image ends and resizes the bytes to that point, with a note
// when this changes the length.
constexpr size_t kMzHeaderSize = 28;
constexpr uint8_t kElfMagic[] = {0x7F, 'E', 'L', 'F'};

bool IsExecutable(const std::string& path) {
  return access(path.c_str(), X_OK) == 0;
}

std::string OwnDirectory() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "";
  // readlink writes no terminating zero, so the length has to come from its result.
  std::string own(path, static_cast<size_t>(n));
  return own.substr(0, own.rfind('/'));
}

}  // namespace

std::string DefaultStubPath(const char* libexec_relative, const char* bin_relative,
                            const char* build_path) {
  const std::string own = OwnDirectory();
  if (!own.empty()) {
    // Installed: vynpack in PREFIX/bin, the stub in PREFIX/libexec/vyn or PREFIX/bin.
    const std::string prefix = own.substr(0, own.rfind('/'));
    // The order decides: for a program in /opt/v/bin the two relative paths are tried under
    // /opt/v, then vynsetup in /opt/v/bin itself.
    for (const std::string& candidate :
         {prefix + "/" + libexec_relative, prefix + "/" + bin_relative, own + "/vynsetup"}) {
      if (IsExecutable(candidate)) return candidate;
    }
  }
  return IsExecutable(build_path) ? build_path : "";
}

std::optional<Stub> ReadStub(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the stub '" + path + "'";
    return std::nullopt;
  }
  Stub stub;
  stub.image.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const std::vector<uint8_t>& bytes = stub.image;
  const bool mz = bytes.size() >= 2 && bytes[0] == 'M' && bytes[1] == 'Z';
  const bool elf =
      bytes.size() >= sizeof kElfMagic && memcmp(bytes.data(), kElfMagic, sizeof kElfMagic) == 0;
  if (!mz && !elf) {
    error = "the stub '" + path + "' is neither an MZ nor an ELF executable";
    return std::nullopt;
  }
  const uint64_t end = startup::FindPackageStartInMemory(bytes.data(), bytes.size());
  // Such an end would cut into the header, so the file is refused instead of shortened.
  if (mz && end < kMzHeaderSize) {
    error = "the MZ header of '" + path + "' claims an image of " + std::to_string(end) +
            " bytes, shorter than the header itself";
    return std::nullopt;
  }
  if (end > bytes.size()) {
    stub.note = "the image of '" + path + "' ends at byte " + std::to_string(end) +
                ", past the end of the file; padded with zeros";
  } else if (end < bytes.size()) {
    // For a file of 1000 bytes whose image ends at 800, the note reports 200 bytes.
    stub.note = std::to_string(bytes.size() - end) + " bytes of '" + path +
                "' behind its image (an old package or overlay) are left out";
  }
  // Cuts or pads with zeros as needed. It comes after the notes because bytes refers to this same
  // vector and its size would already have changed.
  stub.image.resize(end);
  return stub;
}

}  // namespace vyn::pack
