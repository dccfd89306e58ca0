// One measurement: a file stored as an installer stores it (32768-byte blocks, each
// through StoreBlock) or deflated whole by zlib at level 9, then expanded again. Times are
// wall-clock seconds; decoding is repeated on small files so that the clock can see it.
#pragma once

#include <cstdint>

#include "codec/block_encoder.h"
#include "corpus_files.h"

namespace vyn::bench {

struct Measurement {
  uint64_t expanded = 0;
  uint64_t stored = 0;
  double encode_seconds = 0;
  double decode_seconds = 0;  // per pass
  bool exact = true;          // the expanded bytes equal the file
};

Measurement MeasureVyn(codec::EncoderState& state, const CorpusFile& file, int method,
                       codec::EncodeLevel level);
Measurement MeasureDeflate(const CorpusFile& file);
void Accumulate(Measurement& total, const Measurement& m);

}  // namespace vyn::bench
