// The installer stub a package is placed behind: found beside vynpack for the target
// (vynsetup for Linux, vynsetup.exe for DOS, vynsetup-windows.exe for Windows) or named
// with --stub, and cut to its program
// image, so that the package starts exactly where the stub's reader looks for it. The
// seal record in the image, when there is exactly one, is where build seals the package.
//
//   MZ    image = (pages - 1) * 512 + bytes in the last page (pages * 512 when that is 0);
//         a shorter file is padded with zeros up to it, a longer one cut to it
//   PE    image = the end of its headers, sections, certificate table and debug data
//   ELF   image = the end of its headers, segments and sections
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

enum class Target { kLinux, kDos, kWindows };

struct Stub {
  std::vector<uint8_t> image;         // the bytes the installer starts with
  bool mz = false;                    // a DOS executable
  bool pe = false;                    // a Windows executable (neither: ELF)
  std::vector<std::string> notes;     // remarks on padding or cutting
  std::optional<size_t> seal_offset;  // of the one seal record in the image
  size_t seal_records = 0;            // how many whole records the image holds
};

// The file name of the stub for `target`.
const char* StubFileName(Target target);

// The target's stub: in the folder of the running vynpack, then in its ../libexec/vyn.
// Empty when neither holds it; `searched` then names the places looked at.
std::string FindDefaultStub(Target target, std::string& searched);

// The image of the stub `bytes` read from `path`; empty with `error` set when it is no
// MZ, PE or ELF program.
std::optional<Stub> MakeStub(std::vector<uint8_t> bytes, const std::string& path,
                             std::string& error);

}  // namespace vyn::pack
