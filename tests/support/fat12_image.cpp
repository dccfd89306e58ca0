// The FAT12 floppy: a BIOS parameter block for 160 KB (media byte FEh: one side, 40
// tracks of 8 sectors), and a reader that follows the cluster chains of the root and of
// every folder below it.
#include "fat12_image.h"

#include <cstdint>
#include <stdexcept>

namespace vyn::testing {
namespace {

// These are sector numbers: the boot sector is 0, the two FATs are 1 and 2, the root starts at 3.
// EmptyFloppyImage writes the same layout into the boot sector, partly as plain numbers, so both
// must change together.
constexpr size_t kSector = 512, kFatStart = 1, kRootStart = 3, kRootEntries = 64;
constexpr size_t kDataStart = kRootStart + kRootEntries * 32 / kSector;  // sector 7
// 320 sectors less the 7 in front of the data. Clusters are numbered from 2, so the last one is
// 314.
constexpr unsigned kClusters = 313;

void Put16(std::string& image, size_t at, unsigned value) {
  image[at] = static_cast<char>(value & 0xFF);
  image[at + 1] = static_cast<char>(value >> 8);
}

unsigned Get16(const std::string& bytes, size_t at) {
  return static_cast<uint8_t>(bytes.at(at)) | static_cast<uint8_t>(bytes.at(at + 1)) << 8;
}

// Two 12-bit entries share three bytes, so an even cluster has the low 12 bits of the pair and an
// odd one the high 12. Cluster 5 reads bytes 7 and 8 of the first FAT and shifts out 4 bits that
// belong to cluster 4.
unsigned NextCluster(const std::string& image, unsigned cluster) {
  const unsigned pair = Get16(image, kFatStart * kSector + cluster * 3 / 2);
  return cluster % 2 == 0 ? pair & 0xFFF : pair >> 4;
}

// The bytes of a chain from `first`, cut to `size` when given.
std::string ChainBytes(const std::string& image, unsigned first, size_t size, bool sized) {
  std::string bytes;
  // A first cluster of 0, which an empty file has, ends the loop at once and gives no bytes.
  for (unsigned cluster = first, steps = 0; cluster >= 2 && cluster < 0xFF8; ++steps) {
    // The step count stops a chain that loops back on itself, which would otherwise never end.
    if (cluster >= 2 + kClusters || steps > kClusters) throw std::runtime_error("bad FAT chain");
    bytes += image.substr((kDataStart + cluster - 2) * kSector, kSector);
    cluster = NextCluster(image, cluster);
  }
  if (sized) {
    // A chain gives whole sectors: a file of 700 bytes comes as 1024 and is cut to 700.
    if (bytes.size() < size) throw std::runtime_error("a file longer than its chain");
    bytes.resize(size);
  }
  return bytes;
}

void ReadFolder(const std::string& image, const std::string& entries, const std::string& prefix,
                std::map<std::string, std::string>& files) {
  for (size_t at = 0; at + 32 <= entries.size(); at += 32) {
    const auto first = static_cast<uint8_t>(entries[at]);
    // A zero first byte marks an entry never used, and no used entry follows it.
    if (first == 0) break;
    const auto attributes = static_cast<uint8_t>(entries[at + 11]);
    // Skips deleted entries (E5h), volume labels and long-name entries (bit 08h), and the "." and
    // ".." entries, which would make the recursion go round for ever.
    if (first == 0xE5 || first == '.' || (attributes & 0x08) != 0) continue;
    std::string base = entries.substr(at, 8), extension = entries.substr(at + 8, 3);
    base.erase(base.find_last_not_of(' ') + 1);
    extension.erase(extension.find_last_not_of(' ') + 1);
    const std::string name = prefix + base + (extension.empty() ? "" : "." + extension);
    const unsigned cluster = Get16(entries, at + 26);
    // A folder's entry keeps no size, so its chain is read whole.
    if ((attributes & 0x10) != 0) {
      ReadFolder(image, ChainBytes(image, cluster, 0, false), name + "/", files);
    } else {
      const size_t size = Get16(entries, at + 28) | size_t{Get16(entries, at + 30)} << 16;
      files[name] = ChainBytes(image, cluster, size, true);
    }
  }
}

}  // namespace

std::string EmptyFloppyImage() {
  std::string image(kFloppyBytes, '\0');
  image.replace(0, 11, "\xEB\x3C\x90VYNTEST ");
  Put16(image, 11, kSector);
  image[13] = 1;        // sectors a cluster
  Put16(image, 14, 1);  // reserved sectors: the boot sector
  image[16] = 2;        // FATs
  Put16(image, 17, kRootEntries);
  Put16(image, 19, kFloppyBytes / kSector);
  image[21] = static_cast<char>(0xFE);
  Put16(image, 22, 1);  // sectors a FAT
  Put16(image, 24, 8);  // sectors a track
  Put16(image, 26, 1);  // heads
  image[510] = 0x55;
  image[511] = static_cast<char>(0xAA);
  // The entries of clusters 0 and 1 are reserved: FFEh, with the media byte in its low bits, and
  // FFFh. All the others stay 0, which means free.
  for (size_t fat = 0; fat < 2; ++fat)
    image.replace((kFatStart + fat) * kSector, 3, "\xFE\xFF\xFF");
  return image;
}

std::map<std::string, std::string> FloppyFiles(const std::string& image) {
  if (image.size() != kFloppyBytes) throw std::runtime_error("not a 160 KB image");
  std::map<std::string, std::string> files;
  ReadFolder(image, image.substr(kRootStart * kSector, kRootEntries * 32), "", files);
  return files;
}

}  // namespace vyn::testing
