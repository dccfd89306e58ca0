// The bytes of a package file as the walker sees them: held in memory, or for a large
// file mapped from it read-only, in which case a reader going forward gives back the pages
// behind it (the file reads them again if they are touched once more). A pass over a file
// of any size thus keeps only a few megabytes of it resident.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vyn::pack {

class PackageBytes {
 public:
  PackageBytes() = default;
  explicit PackageBytes(std::vector<uint8_t> bytes) : owned_(std::move(bytes)) {}
  PackageBytes(PackageBytes&& other) noexcept;
  PackageBytes& operator=(PackageBytes&& other) noexcept;
  ~PackageBytes();

  // `size` bytes of the open file `fd` mapped; empty when the system refuses.
  static std::optional<PackageBytes> Map(int fd, size_t size);

  const uint8_t* data() const { return mapped_ != nullptr ? mapped_ : owned_.data(); }
  size_t size() const { return mapped_ != nullptr ? mapped_size_ : owned_.size(); }
  uint8_t operator[](size_t i) const { return data()[i]; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size(); }

  // Lets the mapped pages wholly before `offset` go, once a few megabytes have gathered.
  void ReleaseBefore(uint64_t offset) const;

 private:
  std::vector<uint8_t> owned_;
  const uint8_t* mapped_ = nullptr;
  size_t mapped_size_ = 0;
  mutable size_t released_ = 0;  // the current pass has given back the bytes before this
};

// A file of at least this size is mapped rather than read whole.
inline constexpr size_t kMapFilesFrom = 16u << 20;

// The CRC-32 of bytes [from, size()), giving the pages back behind it.
uint32_t PackageCrc32(const PackageBytes& bytes, uint64_t from);
// The CRC-32 of the file's first `length` bytes (the sealed length) as a whole-file seal
// takes them: the fields of the seal record at `record` (state, length, CRC) counted as zero.
uint32_t SealedFileCrc32(const PackageBytes& bytes, uint64_t record, uint64_t length);

}  // namespace vyn::pack
