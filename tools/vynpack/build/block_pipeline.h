// Blocks of the package's files, compressed in parallel and handed out in their order.
// The files are cut into blocks of 32768 bytes (the last one of a file shorter). Workers,
// each with its own encoder state, read and compress the next block not yet taken, at most
// a window of a few blocks per worker ahead of the writer; the writer takes the results in
// block order. Memory stays bounded by the window whatever the package's size, and the
// bytes do not depend on the number of workers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codec/encode/block_encoder.h"
#include "shared/worker_pool.h"

namespace vyn::pack {

struct SourceFile {
  std::string path;
  uint64_t size = 0;
  int method = codec::kMethodAuto;
  const std::string* content = nullptr;  // the bytes themselves (a console text), else read
};

struct StoredBlock {
  uint16_t expanded_length = 0;
  uint16_t checksum = 0;
  std::vector<uint8_t> stored;
};

class BlockPipeline {
 public:
  BlockPipeline(std::vector<SourceFile> files, int jobs, codec::EncodeLevel level,
                codec::MethodChoice choice);
  BlockPipeline(const BlockPipeline&) = delete;
  BlockPipeline& operator=(const BlockPipeline&) = delete;

  static uint32_t BlockCount(uint64_t file_size);
  // The next block in file order; false with `error` set when a source cannot be read.
  bool Next(StoredBlock& block, std::string& error);

 private:
  struct Job {
    size_t file;
    uint64_t offset;
    uint32_t length;
  };
  struct Slot {
    StoredBlock block;
    std::string error;
  };
  std::optional<std::string> Read(const Job& job, std::vector<uint8_t>& data) const;
  void Compress(codec::EncoderState& state, const Job& job, Slot& slot) const;

  std::vector<SourceFile> files_;
  codec::EncodeLevel level_;
  codec::MethodChoice choice_;
  std::vector<Job> jobs_;                          // every block of every file, in order
  std::vector<codec::EncoderStateHandle> states_;  // one per worker
  std::vector<Slot> window_;                       // block i in slot i % size while in flight
  size_t consumed_ = 0;
  std::optional<WorkerPool> pool_;  // last: its workers stop before the rest goes
};

}  // namespace vyn::pack
