// The deflate method against zlib's raw inflate, an independent decoder: streams from
// libdeflate at every level and from zlib at every level, strategy, memory level and window,
// each of them once more damaged (a bit flipped, cut short, a byte replaced), and random
// bytes. Both decoders get 32768 bytes of room; they must agree on whether the stream decodes
// to its end and, when it does, on every byte. VYN_DEFLATE_AGREEMENT_BLOCKS sets how many
// blocks the run checks (100,000 unless set; ctest runs a short one). The decoder is checked
// twice: as the host builds it (a 64-bit bit buffer) and as the 386 build runs it (32 bits),
// and each stream's block checksum both ways (eight tables, and the DOS stub's one).
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "codec/block_format.h"
#include "codec/checksum.h"

// The decoder built with a 32-bit bit buffer (tests/codec/narrow_memory_model.h).
namespace vyn_narrow::codec {
int DecodeDeflate(uint8_t* output, uint16_t capacity, const uint8_t* input, uint16_t length,
                  void* work_area);
uint16_t BlockChecksum(const uint8_t* data, uint16_t length);
}  // namespace vyn_narrow::codec

namespace vyn::codec {
namespace {

using Bytes = std::vector<uint8_t>;

struct Verdict {
  bool decoded;  // the stream ended within its bytes and within the room
  Bytes output;
};

Verdict Ours(const Bytes& stream) {
  Bytes block{kDeflateMethodByte};
  block.insert(block.end(), stream.begin(), stream.end());
  static uint16_t work[kWorkAreaSize / 2];
  Verdict v{false, Bytes(kBlockSize)};
  const int result =
      BlockDecoder(v.output.data(), static_cast<uint16_t>(kBlockSize), block.data(),
                   static_cast<uint16_t>(block.size()), work, static_cast<uint16_t>(kWorkAreaSize));
  v.decoded = result >= 0;
  v.output.resize(v.decoded ? static_cast<size_t>(result) : 0);
  return v;
}

Verdict Narrow(const Bytes& stream) {
  static uint16_t work[kWorkAreaSize / 2];
  Verdict v{false, Bytes(kBlockSize)};
  const int result =
      vyn_narrow::codec::DecodeDeflate(v.output.data(), static_cast<uint16_t>(kBlockSize),
                                       stream.data(), static_cast<uint16_t>(stream.size()), work);
  v.decoded = result >= 0;
  v.output.resize(v.decoded ? static_cast<size_t>(result) : 0);
  return v;
}

struct Inflater {
  z_stream z{};
  Inflater() { inflateInit2(&z, -15); }
  ~Inflater() { inflateEnd(&z); }
  Verdict Run(const Bytes& stream) {
    inflateReset(&z);
    Verdict v{false, Bytes(kBlockSize)};
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = v.output.data();
    z.avail_out = static_cast<uInt>(v.output.size());
    v.decoded = inflate(&z, Z_FINISH) == Z_STREAM_END;
    v.output.resize(v.decoded ? z.total_out : 0);
    return v;
  }
};

// The project's own texts and sources as one buffer: real text and code to cut blocks from.
Bytes ProjectText() {
  Bytes all;
  for (const char* folder : {"docs", "src", "tools"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             std::string(VYN_SOURCE_DIR) + "/" + folder)) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      all.insert(all.end(), std::istreambuf_iterator<char>(in), {});
    }
  }
  return all;
}

// A block of 1 to 32768 bytes, mostly short ones: text, a small alphabet, runs, counting
// words, or noise.
Bytes Source(const Bytes& text, std::mt19937& rng) {
  const size_t length = 1 + ((rng() % kBlockSize) >> (rng() % 7));
  Bytes out(length);
  switch (rng() % 6) {
    case 0:
    case 1: {
      const size_t at = rng() % (text.size() - length);
      std::copy(text.begin() + at, text.begin() + at + length, out.begin());
      break;
    }
    case 2:
      for (auto& b : out) b = static_cast<uint8_t>('a' + rng() % (1 + rng() % 8));
      break;
    case 3:
      for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>((i / (1 + rng() % 40)) & 3);
      break;
    case 4:
      for (size_t i = 0; i < length; ++i) out[i] = static_cast<uint8_t>((i / 4) >> (8 * (i % 4)));
      break;
    default:
      for (auto& b : out) b = static_cast<uint8_t>(rng());
  }
  return out;
}

// One of: a bit flipped, the stream cut short, a byte replaced, a flip in the first bytes
// (where the block headers and code lengths stand).
Bytes Damage(Bytes stream, std::mt19937& rng) {
  if (stream.empty()) return stream;
  const size_t at = rng() % stream.size();
  switch (rng() % 4) {
    case 0:
      stream[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
      break;
    case 1:
      stream.resize(at);
      break;
    case 2:
      stream[at] = static_cast<uint8_t>(rng());
      break;
    default:
      stream[rng() % std::min<size_t>(stream.size(), 40)] ^=
          static_cast<uint8_t>(1u << (rng() % 8));
  }
  return stream;
}

// zlib's deflate streams of every memory level and window, kept open and reset per block.
struct Deflaters {
  static constexpr int kWindows = 7;  // window bits 9 to 15
  z_stream z[9][kWindows]{};
  Deflaters() {
    for (int m = 0; m < 9; ++m) {
      for (int w = 0; w < kWindows; ++w) {
        deflateInit2(&z[m][w], 6, Z_DEFLATED, -(9 + w), m + 1, Z_DEFAULT_STRATEGY);
      }
    }
  }
  ~Deflaters() {
    for (auto& row : z) {
      for (auto& s : row) deflateEnd(&s);
    }
  }
  Bytes Compress(const Bytes& data, int level, int strategy, int memory, int window) {
    z_stream& s = z[memory - 1][window - 9];
    deflateReset(&s);
    deflateParams(&s, level, strategy);
    Bytes out(deflateBound(&s, data.size()) + 16);
    s.next_in = const_cast<Bytef*>(data.data());
    s.avail_in = static_cast<uInt>(data.size());
    s.next_out = out.data();
    s.avail_out = static_cast<uInt>(out.size());
    deflate(&s, Z_FINISH);
    out.resize(s.total_out);
    return out;
  }
};

Bytes LibdeflateCompress(libdeflate_compressor* c, const Bytes& data) {
  Bytes out(libdeflate_deflate_compress_bound(c, data.size()));
  out.resize(libdeflate_deflate_compress(c, data.data(), data.size(), out.data(), out.size()));
  return out;
}

unsigned long BlocksToCheck() {
  const char* text = std::getenv("VYN_DEFLATE_AGREEMENT_BLOCKS");
  return text ? std::strtoul(text, nullptr, 10) : 100000;
}

struct Tally {
  unsigned long blocks = 0;
  unsigned long decoded = 0;
  unsigned long disagreements = 0;
};

void Check(const Bytes& stream, const Bytes* source, Inflater& zlib, Tally& t) {
  const Verdict ours = Ours(stream);
  const Verdict narrow = Narrow(stream);
  const Verdict theirs = zlib.Run(stream);
  ++t.blocks;
  t.decoded += theirs.decoded ? 1 : 0;
  // The block checksum of the stream, also as the DOS stub takes it (one table).
  const auto length = static_cast<uint16_t>(stream.size());
  const bool same_checksum = vyn_narrow::codec::BlockChecksum(stream.data(), length) ==
                             BlockChecksum(stream.data(), length);
  const bool same = ours.decoded == theirs.decoded && ours.output == theirs.output &&
                    narrow.decoded == ours.decoded && narrow.output == ours.output &&
                    same_checksum && (!source || (ours.decoded && ours.output == *source));
  if (!same && ++t.disagreements <= 5) {
    ADD_FAILURE() << "disagreement on a stream of " << stream.size() << " bytes: ours "
                  << ours.decoded << " (" << ours.output.size() << " bytes), 32-bit "
                  << narrow.decoded << " (" << narrow.output.size() << " bytes), zlib "
                  << theirs.decoded << " (" << theirs.output.size() << " bytes), checksums "
                  << (same_checksum ? "equal" : "differ");
  }
}

TEST(DeflateAgreement, EveryEncoderSettingDamageAndNoiseDecodeAsZlibDecodes) {
  const auto start = std::chrono::steady_clock::now();
  const unsigned long target = BlocksToCheck();
  const Bytes text = ProjectText();
  ASSERT_GT(text.size(), kBlockSize);
  std::mt19937 rng(18);
  Inflater zlib;
  Deflaters deflaters;
  libdeflate_compressor* levels[13] = {};
  for (int level = 1; level <= 12; ++level) levels[level] = libdeflate_alloc_compressor(level);
  constexpr int kStrategies[] = {Z_DEFAULT_STRATEGY, Z_FILTERED, Z_HUFFMAN_ONLY, Z_RLE, Z_FIXED};
  Tally t;
  for (unsigned round = 0; t.blocks < target; ++round) {
    const Bytes source = Source(text, rng);
    std::vector<Bytes> streams;
    for (int level = 1; level <= 12; ++level) {
      streams.push_back(LibdeflateCompress(levels[level], source));
    }
    for (int level = 0; level <= 9; ++level) {
      for (const int strategy : kStrategies) {
        const int memory = 1 + static_cast<int>(rng() % 9);
        const int window = 9 + static_cast<int>(rng() % Deflaters::kWindows);
        streams.push_back(deflaters.Compress(source, level, strategy, memory, window));
      }
    }
    for (const Bytes& stream : streams) {
      Check(stream, &source, zlib, t);
      Check(Damage(stream, rng), nullptr, zlib, t);
    }
    // Noise, and noise whose first block claims dynamic codes.
    Bytes noise(1 + rng() % 600);
    for (auto& b : noise) b = static_cast<uint8_t>(rng());
    Check(noise, nullptr, zlib, t);
    noise[0] = static_cast<uint8_t>((noise[0] & ~6u) | 4u);
    Check(noise, nullptr, zlib, t);
  }
  for (libdeflate_compressor* c : levels) {
    if (c) libdeflate_free_compressor(c);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("deflate agreement: %lu blocks (%lu decoded by zlib), %lu disagreements, %.1f s\n",
              t.blocks, t.decoded, t.disagreements, seconds);
  EXPECT_EQ(t.disagreements, 0u);
}

}  // namespace
}  // namespace vyn::codec
