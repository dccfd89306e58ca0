// PackageBytes: a private read-only mapping, and madvise(MADV_DONTNEED) to give back
// the pages a forward pass has left behind.
#include "inspect/package_bytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/common/seal.h"

namespace vyn::pack {
namespace {

// The constant bounds resident memory: a forward pass keeps about this much behind it before one
// madvise call drops the run, instead of a system call for each page.
constexpr size_t kReleaseStep = 4u << 20;  // pages are given back in runs of this size
constexpr size_t kCrcChunk = 1u << 20;

size_t PageSize() {
  static const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  return page;
}

}  // namespace

// Moving the vector keeps its buffer and the mapping keeps its address, so pointers into data(),
// such as the stored pointers of walked blocks, stay valid. The source's mapped_ is cleared so
// that only one object unmaps.
PackageBytes::PackageBytes(PackageBytes&& other) noexcept
    : owned_(std::move(other.owned_)),
      mapped_(other.mapped_),
      mapped_size_(other.mapped_size_),
      released_(other.released_) {
  other.mapped_ = nullptr;
  other.mapped_size_ = 0;
}

PackageBytes& PackageBytes::operator=(PackageBytes&& other) noexcept {
  if (this != &other) {
    // The old mapping has to go before its members are overwritten. The constructor run in its
    // place cannot throw, so no half-destroyed object is left behind.
    this->~PackageBytes();
    new (this) PackageBytes(std::move(other));
  }
  return *this;
}

PackageBytes::~PackageBytes() {
  if (mapped_ != nullptr) munmap(const_cast<uint8_t*>(mapped_), mapped_size_);
}

// A size of 0 makes mmap fail and gives an empty result. The mapping does not depend on the
// descriptor, which the caller may close at once.
std::optional<PackageBytes> PackageBytes::Map(int fd, size_t size) {
  void* at = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (at == MAP_FAILED) return std::nullopt;
  madvise(at, size, MADV_SEQUENTIAL);
  PackageBytes bytes;
  bytes.mapped_ = static_cast<const uint8_t*>(at);
  bytes.mapped_size_ = size;
  return bytes;
}

void PackageBytes::ReleaseBefore(uint64_t offset) const {
  if (mapped_ == nullptr) return;
  // Rounding down to a page keeps the page that holds `offset` and gives madvise the aligned start
  // it demands. With 4096-byte pages, offset 5000000 gives 4997120, which is past the 4194304
  // step, so that much is released.
  const size_t end =
      static_cast<size_t>(std::min<uint64_t>(offset, mapped_size_)) / PageSize() * PageSize();
  if (end < released_) released_ = 0;  // a new pass from further back
  if (end < released_ + kReleaseStep) return;
  madvise(const_cast<uint8_t*>(mapped_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

namespace {

// Continues `crc` over bytes [from, to).
uint32_t Crc32Over(const PackageBytes& bytes, uint32_t crc, uint64_t from, uint64_t to) {
  for (uint64_t at = from; at < to; at += kCrcChunk) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kCrcChunk, to - at));
    // The checksum must be taken before the release, or the pages would be read from the file
    // twice.
    crc = startup::Crc32(crc, bytes.data() + at, count);
    bytes.ReleaseBefore(at + count);
  }
  return crc;
}

}  // namespace

uint32_t PackageCrc32(const PackageBytes& bytes, uint64_t from) {
  return Crc32Over(bytes, 0, from, bytes.size());
}

uint32_t SealedFileCrc32(const PackageBytes& bytes, uint64_t record, uint64_t length) {
  const uint64_t end = std::min<uint64_t>(length, bytes.size());
  const uint64_t fields = std::min<uint64_t>(record + startup::kSealFieldsOffset, end);
  const uint64_t after = std::min<uint64_t>(fields + startup::kSealFieldsSize, end);
  const uint8_t zeros[startup::kSealFieldsSize] = {};
  uint32_t crc = Crc32Over(bytes, 0, 0, fields);
  // As many zeros are fed as field bytes lie before `end`: if the length stops 5 bytes into the
  // fields, `after - fields` is 5 and the last range is empty.
  crc = startup::Crc32(crc, zeros, static_cast<size_t>(after - fields));
  return Crc32Over(bytes, crc, after, end);
}

}  // namespace vyn::pack
