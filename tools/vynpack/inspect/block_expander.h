// The blocks of one record checked and expanded on worker threads and handed out in their
// order, as ExpandBlock would give them one by one. At most a window of two blocks per
// worker is in flight, so memory stays bounded by the window whatever the record's size.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "inspect/package_walker.h"

namespace vyn::pack {

// Takes block `index` of the record: its fault (empty when sound) and its expanded bytes.
// Returns false to stop: no later block is handed out.
using BlockSink = std::function<bool(size_t index, const std::optional<std::string>& fault,
                                     const std::vector<uint8_t>& bytes)>;

// Hands every block of `blocks` to `take` in order, expanded by `jobs` workers (1: on the
// calling thread alone). The pages of `bytes` behind each block handed out are given back.
void ExpandInOrder(const std::vector<WalkedBlock>& blocks, unsigned jobs, const BlockSink& take,
                   const PackageBytes& bytes);

// The workers of test and extract: VYN_THREADS as every reader of it takes it
// (platform/common/thread_setting.h), else the processors the process may run on, at
// most kMaxExpandJobs. The cap is the tools' own: their windows grow with the workers, so
// it only keeps a mistyped number from starting thousands of threads.
inline constexpr unsigned kMaxExpandJobs = 256;
unsigned ExpandJobs();

}  // namespace vyn::pack
