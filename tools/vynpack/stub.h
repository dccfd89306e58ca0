// The installer stub a package is placed behind: found beside vynpack (built or installed)
// or named with --stub, and cut to its program image, so that the package starts exactly
// where the stub's reader looks for it.
//
//   MZ    image = (pages - 1) * 512 + bytes in the last page (pages * 512 when that is 0);
//         a shorter file is padded with zeros up to it, a longer one cut to it
//   ELF   image = the end of its headers, segments and sections
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

struct Stub {
  std::vector<uint8_t> image;  // the bytes the installer starts with
  std::string note;            // a remark on padding or cutting, empty when none
};

// The default stub's path: relative to the running vynpack (../libexec/vyn/vynsetup, then
// ./vynsetup), then the build tree's; empty when none exists.
std::string DefaultStubPath(const char* libexec_relative, const char* bin_relative,
                            const char* build_path);

// The image of the stub in `path`; empty with `error` set when it is no MZ or ELF program.
std::optional<Stub> ReadStub(const std::string& path, std::string& error);

}  // namespace vyn::pack
