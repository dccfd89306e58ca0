// A 160 KB floppy image in FAT12 (the smallest size DOSBox's imgmount takes as a floppy):
// made empty, and read back after a run as the files it holds, so that a DOS program can
// meet a drive that really runs out of room (DOSBox's folder mounts never do).
#pragma once

#include <map>
#include <string>

namespace vyn::testing {

// 320 sectors of 512 bytes: boot sector, two FATs of one sector, a root of 64 entries
// (4 sectors), then 313 clusters of one sector: 160,256 bytes free.
inline constexpr size_t kFloppyBytes = 160 * 1024;
inline constexpr size_t kFloppyFreeBytes = 313 * 512;

std::string EmptyFloppyImage();

// Every file of the image by its path ('/' between names, as DOS keeps them: 8.3, upper
// case), with its bytes. Throws std::runtime_error on a chain or entry that leaves the
// image.
std::map<std::string, std::string> FloppyFiles(const std::string& image);

}  // namespace vyn::testing
