// Blocks of the package's files, compressed in parallel and handed out in their order.
// The files are cut into blocks of 32768 bytes (the last one of a file shorter); a batch
// of a few blocks per worker is read, compressed by the workers (each with its own encoder
// state) and then taken one by one, so memory stays bounded by the batch whatever the
// package's size, and the bytes do not depend on the number of workers.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codec/block_encoder.h"

namespace vyn::pack {

struct SourceFile {
  std::string path;
  uint64_t size = 0;
  int method = codec::kMethodAuto;
};

struct StoredBlock {
  uint16_t expanded_length = 0;
  uint16_t checksum = 0;
  std::vector<uint8_t> stored;
};

class BlockPipeline {
 public:
  BlockPipeline(std::vector<SourceFile> files, int jobs, codec::EncodeLevel level);
  ~BlockPipeline();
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
  bool FillBatch(std::string& error);
  bool ReadJob(const Job& job, std::vector<uint8_t>& data, std::string& error);

  std::vector<SourceFile> files_;
  codec::EncodeLevel level_;
  std::vector<codec::EncoderStateHandle> states_;
  std::vector<Job> jobs_;  // every block of every file, in order
  size_t next_job_ = 0;
  std::vector<StoredBlock> batch_;
  size_t next_in_batch_ = 0;
  int open_file_ = -1;
  size_t open_index_ = 0;
};

}  // namespace vyn::pack
