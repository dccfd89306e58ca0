// BlockPipeline: the worker pool's workers read and compress the blocks, each with its
// own encoder state, into the window's slots; the writer takes them in order.
#include "build/block_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "codec/block_format.h"
#include "codec/checksum.h"

namespace vyn::pack {
namespace {

// Turns the source files into a list of jobs that pool workers read and compress on their own,
// while Next collects the results in block order. The two sides meet in window_, a ring of slots:
// a worker fills the slot of its block, and Next empties it before releasing it for a later block.
// A failed read travels in the slot as text, so it surfaces when that block's turn comes.
constexpr size_t kBlocksPerWorker = 4;

}  // namespace

BlockPipeline::BlockPipeline(std::vector<SourceFile> files, int jobs, codec::EncodeLevel level,
                             codec::MethodChoice choice)
    : files_(std::move(files)), level_(level), choice_(choice) {
  for (size_t f = 0; f < files_.size(); ++f) {
    for (uint64_t offset = 0; offset < files_[f].size; offset += codec::kBlockSize) {
      const uint64_t left = files_[f].size - offset;
      jobs_.push_back(
          {f, offset, static_cast<uint32_t>(std::min<uint64_t>(left, codec::kBlockSize))});
    }
  }
  // Never more workers than blocks, but at least one: 8 jobs for 3 blocks give 3 workers and 12
  // slots, and no blocks still leave a window that the modulo can divide by.
  const size_t workers = std::max<size_t>(1, std::min<size_t>(jobs < 1 ? 1 : jobs, jobs_.size()));
  window_.resize(workers * kBlocksPerWorker);
  for (size_t w = 0; w < workers; ++w) states_.push_back(codec::MakeEncoderState());
  // Started last, because the workers use jobs_, states_ and window_ at once.
  pool_.emplace(jobs_.size(), workers, window_.size(), [this](size_t worker, size_t index) {
    Slot result;
    Compress(*states_[worker], jobs_[index], result);
    window_[index % window_.size()] = std::move(result);
  });
}

// Rounds up: 70000 bytes make 3 blocks, 0 bytes none.
uint32_t BlockPipeline::BlockCount(uint64_t file_size) {
  return static_cast<uint32_t>((file_size + codec::kBlockSize - 1) / codec::kBlockSize);
}

// Reads the block of `job` from its source file, or from the bytes held for it.
std::optional<std::string> BlockPipeline::Read(const Job& job, std::vector<uint8_t>& data) const {
  if (const std::string* content = files_[job.file].content) {
    std::copy_n(content->begin() + static_cast<ptrdiff_t>(job.offset), job.length, data.begin());
    return std::nullopt;
  }
  const int fd = open(files_[job.file].path.c_str(), O_RDONLY | O_CLOEXEC);
  const ssize_t n =
      fd < 0 ? -1 : pread(fd, data.data(), job.length, static_cast<off_t>(job.offset));
  // Kept before close, which may overwrite errno.
  const int read_errno = errno;
  if (fd >= 0) close(fd);
  if (n == static_cast<ssize_t>(job.length)) return std::nullopt;
  return "cannot read '" + files_[job.file].path +
         "': " + (n < 0 ? std::string(strerror(read_errno)) : std::string("it became shorter"));
}

void BlockPipeline::Compress(codec::EncoderState& state, const Job& job, Slot& slot) const {
  std::vector<uint8_t> data(job.length);
  if (std::optional<std::string> error = Read(job, data)) {
    slot.error = std::move(*error);
    return;
  }
  codec::StoreBlock(state, data.data(), job.length, files_[job.file].method, level_,
                    slot.block.stored, choice_);
  slot.block.expanded_length = static_cast<uint16_t>(job.length);
  slot.block.checksum = codec::BlockChecksum(slot.block.stored.data(),
                                             static_cast<uint16_t>(slot.block.stored.size()));
}

bool BlockPipeline::Next(StoredBlock& block, std::string& error) {
  // Checked first, so Take is called at most once for each block.
  if (consumed_ >= jobs_.size()) {
    error = "no block left";
    return false;
  }
  Slot& slot = window_[pool_->Take() % window_.size()];
  ++consumed_;
  block = std::move(slot.block);
  error = std::move(slot.error);
  // Released only after the moves, since a worker may then refill the slot: with 12 slots, block
  // 14 reuses that of block 2.
  pool_->Release();
  return error.empty();
}

}  // namespace vyn::pack
