// BlockPipeline: a batch is read on the calling thread, compressed by the workers taking
// blocks from a shared counter, and kept in block order.
#include "block_pipeline.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "codec/block_format.h"
#include "codec/checksum.h"

namespace vyn::pack {
namespace {

// Cuts the source files into fixed-size jobs up front, then works batch by batch: Next hands out
// finished blocks and, once the batch is used up, has FillBatch read and compress the following
// one. Reading stays on the calling thread, so the open descriptor needs no lock. Worker threads
// live only within one FillBatch call.
constexpr size_t kBlocksPerWorker = 4;

}  // namespace

BlockPipeline::BlockPipeline(std::vector<SourceFile> files, int jobs, codec::EncodeLevel level)
    : files_(std::move(files)), level_(level) {
  // A job count below 1 still gives one state, which FillBatch needs for the calling thread.
  for (int i = 0; i < (jobs < 1 ? 1 : jobs); ++i) states_.push_back(codec::MakeEncoderState());
  for (size_t f = 0; f < files_.size(); ++f) {
    // A file of 70000 bytes gives jobs at 0, 32768 and 65536, the last 4464 bytes long; an empty
    // file gives none.
    for (uint64_t offset = 0; offset < files_[f].size; offset += codec::kBlockSize) {
      const uint64_t left = files_[f].size - offset;
      jobs_.push_back(
          {f, offset, static_cast<uint32_t>(left < codec::kBlockSize ? left : codec::kBlockSize)});
    }
  }
}

BlockPipeline::~BlockPipeline() {
  if (open_file_ >= 0) close(open_file_);
}

uint32_t BlockPipeline::BlockCount(uint64_t file_size) {
  return static_cast<uint32_t>((file_size + codec::kBlockSize - 1) / codec::kBlockSize);
}

bool BlockPipeline::ReadJob(const Job& job, std::vector<uint8_t>& data, std::string& error) {
  // Jobs come in file order, so one descriptor serves a file's consecutive blocks; after a failed
  // open it stays negative and the next call tries again.
  if (open_file_ < 0 || open_index_ != job.file) {
    if (open_file_ >= 0) close(open_file_);
    open_file_ = open(files_[job.file].path.c_str(), O_RDONLY | O_CLOEXEC);
    open_index_ = job.file;
  }
  data.resize(job.length);
  const ssize_t n =
      open_file_ < 0 ? -1
                     : pread(open_file_, data.data(), job.length, static_cast<off_t>(job.offset));
  if (n != static_cast<ssize_t>(job.length)) {
    error = "cannot read '" + files_[job.file].path + "'" +
            (n < 0 ? ": " + std::string(strerror(errno)) : ": it became shorter");
    return false;
  }
  return true;
}

bool BlockPipeline::FillBatch(std::string& error) {
  // With 3 states, 20 jobs left give a batch of 12, and 5 left give 5.
  const size_t count = std::min(states_.size() * kBlocksPerWorker, jobs_.size() - next_job_);
  std::vector<std::vector<uint8_t>> inputs(count);
  for (size_t i = 0; i < count; ++i) {
    if (!ReadJob(jobs_[next_job_ + i], inputs[i], error)) return false;
  }
  // Sized before a thread starts, so workers fill separate elements without a lock.
  batch_.assign(count, StoredBlock{});
  std::atomic<size_t> next{0};
  auto work = [&](codec::EncoderState& state) {
    for (size_t i; (i = next.fetch_add(1)) < count;) {
      const Job& job = jobs_[next_job_ + i];
      StoredBlock& block = batch_[i];
      codec::StoreBlock(state, inputs[i].data(), job.length, files_[job.file].method, level_,
                        block.stored);
      block.expanded_length = static_cast<uint16_t>(job.length);
      block.checksum =
          codec::BlockChecksum(block.stored.data(), static_cast<uint16_t>(block.stored.size()));
    }
  };
  std::vector<std::thread> workers;
  for (size_t w = 1; w < states_.size() && w < count; ++w)
    workers.emplace_back(work, std::ref(*states_[w]));
  // The calling thread works too, with state 0.
  work(*states_[0]);
  for (std::thread& t : workers) t.join();
  // Advanced only after the joins, since the workers find their jobs through next_job_.
  next_job_ += count;
  next_in_batch_ = 0;
  return true;
}

bool BlockPipeline::Next(StoredBlock& block, std::string& error) {
  if (next_in_batch_ >= batch_.size() && (next_job_ >= jobs_.size() || !FillBatch(error))) {
    if (error.empty()) error = "no block left";
    return false;
  }
  block = std::move(batch_[next_in_batch_++]);
  return true;
}

}  // namespace vyn::pack
