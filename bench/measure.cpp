// Measuring the block encoder and decoder against zlib on one file.
#include "measure.h"

#include <zlib.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "codec/block_format.h"

namespace vyn::bench {

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kMinDecodeSeconds = 0.05;  // decoding is repeated until this much has passed
constexpr int kZlibLevel = 9;

double Since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Runs `pass` until kMinDecodeSeconds have gone by; returns the seconds of one pass.
template <typename Pass>
double TimePerPass(Pass pass) {
  int passes = 0;
  const auto start = Clock::now();
  double elapsed = 0;
  do {
    pass();
    ++passes;
    elapsed = Since(start);
  } while (elapsed < kMinDecodeSeconds);
  return elapsed / passes;
}

struct StoredBlock {
  std::vector<uint8_t> bytes;
  bool raw;
  uint32_t expanded;
};

// Expands every block into `out` as file extraction does; false on any mismatch of length.
bool ExpandBlocks(const std::vector<StoredBlock>& blocks, std::vector<uint8_t>& out) {
  static std::vector<uint16_t> work(codec::kWorkAreaSize / 2);
  size_t at = 0;
  bool ok = true;
  for (const StoredBlock& b : blocks) {
    if (b.raw) {
      std::memcpy(out.data() + at, b.bytes.data(), b.expanded);
    } else {
      const int n = codec::BlockDecoder(out.data() + at, codec::kBlockSize, b.bytes.data(),
                                        static_cast<uint16_t>(b.bytes.size()), work.data(),
                                        codec::kWorkAreaSize);
      ok = ok && n == static_cast<int>(b.expanded);
    }
    at += b.expanded;
  }
  return ok;
}

}  // namespace

Measurement MeasureVyn(codec::EncoderState& state, const CorpusFile& file, int method,
                       codec::EncodeLevel level) {
  Measurement m;
  m.expanded = file.bytes.size();
  std::vector<StoredBlock> blocks;
  const auto start = Clock::now();
  for (size_t at = 0; at < file.bytes.size(); at += codec::kBlockSize) {
    const auto n =
        static_cast<uint32_t>(std::min<size_t>(codec::kBlockSize, file.bytes.size() - at));
    StoredBlock b{{}, false, n};
    b.raw = codec::StoreBlock(state, file.bytes.data() + at, n, method, level, b.bytes);
    blocks.push_back(std::move(b));
  }
  m.encode_seconds = Since(start);
  for (const StoredBlock& b : blocks) m.stored += b.bytes.size();
  std::vector<uint8_t> out(file.bytes.size() + codec::kBlockSize);
  bool ok = true;
  m.decode_seconds = TimePerPass([&] { ok = ExpandBlocks(blocks, out) && ok; });
  m.exact = ok && std::memcmp(out.data(), file.bytes.data(), file.bytes.size()) == 0;
  return m;
}

Measurement MeasureDeflate(const CorpusFile& file) {
  Measurement m;
  m.expanded = file.bytes.size();
  uLongf stored = compressBound(static_cast<uLong>(file.bytes.size()));
  std::vector<uint8_t> packed(stored);
  const auto start = Clock::now();
  compress2(packed.data(), &stored, file.bytes.data(), static_cast<uLong>(file.bytes.size()),
            kZlibLevel);
  m.encode_seconds = Since(start);
  m.stored = stored;
  std::vector<uint8_t> out(file.bytes.size());
  int result = Z_OK;
  m.decode_seconds = TimePerPass([&] {
    uLongf n = static_cast<uLongf>(out.size());
    result = uncompress(out.data(), &n, packed.data(), stored);
  });
  m.exact = result == Z_OK && out == file.bytes;
  return m;
}

void Accumulate(Measurement& total, const Measurement& m) {
  total.expanded += m.expanded;
  total.stored += m.stored;
  total.encode_seconds += m.encode_seconds;
  total.decode_seconds += m.decode_seconds;
  total.exact = total.exact && m.exact;
}

}  // namespace vyn::bench
