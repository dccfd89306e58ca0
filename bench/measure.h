// One measurement: a file stored as an installer stores it (32768-byte blocks, each
// through StoreBlock, on several threads as the package builder does) or deflated by zlib
// at level 9, whole or block by block, then expanded again; and the time zip -9 takes to
// archive a folder. Times are wall-clock seconds; decoding is repeated on small files so
// that the clock can see it.
#pragma once

#include <cstdint>
#include <vector>

#include "codec/encode/block_encoder.h"
#include "corpus_files.h"

namespace vyn::bench {

struct Measurement {
  uint64_t expanded = 0;
  uint64_t stored = 0;
  double encode_seconds = 0;
  double decode_seconds = 0;  // per pass
  bool exact = true;          // the expanded bytes equal the file
};

// One encoder state per thread; the stored bytes do not depend on their number.
using EncoderStates = std::vector<codec::EncoderStateHandle>;

Measurement MeasureVyn(EncoderStates& states, const CorpusFile& file, int method,
                       codec::EncodeLevel level);
// The whole file deflated in one zlib stream.
Measurement MeasureDeflate(const CorpusFile& file);
// The summed sizes of raw deflate streams of every 32768-byte block, each on its own.
uint64_t DeflateBlocks(const CorpusFile& file);
void Accumulate(Measurement& total, const Measurement& m);

struct ZipRun {
  double seconds = 0;  // wall time of zip -9 -r over the files, written out beforehand
  uint64_t archive = 0;
  bool ok = false;
};
ZipRun MeasureZip(const std::vector<CorpusFile>& files);

}  // namespace vyn::bench
