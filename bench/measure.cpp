// Measuring the block encoder and decoder against zlib on one file.
#include "measure.h"

#include <zlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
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
  // The pass runs at least once, however long it takes. Passes of 0.02 s stop after the third, at
  // 0.06 s, and give 0.06 / 3 = 0.02.
  do {
    pass();
    ++passes;
    elapsed = Since(start);
  } while (elapsed < kMinDecodeSeconds);
  return elapsed / passes;
}

// One block as StoreBlocks leaves it: raw means that bytes is copied rather than decoded, and
// expanded is the length before storing.
struct StoredBlock {
  std::vector<uint8_t> bytes;
  bool raw;
  uint32_t expanded;
};

// Expands every block into `out` as file extraction does; false on any mismatch of length.
bool ExpandBlocks(const std::vector<StoredBlock>& blocks, std::vector<uint8_t>& out) {
  // Kept between calls, so that repeated timed passes do not allocate it again; being shared, it
  // allows only one thread in here at a time. kWorkAreaSize is in bytes, hence half as many 16-bit
  // words.
  static std::vector<uint16_t> work(codec::kWorkAreaSize / 2);
  size_t at = 0;
  bool ok = true;
  for (const StoredBlock& b : blocks) {
    if (b.raw) {
      std::memcpy(out.data() + at, b.bytes.data(), b.expanded);
    } else {
      const int n = codec::BlockDecoder(out.data() + at, codec::kBlockSize, b.bytes.data(),
                                        static_cast<uint16_t>(b.bytes.size()), work.data(),
                                        codec::kWorkAreaSize, static_cast<uint16_t>(b.expanded));
      ok = ok && n == static_cast<int>(b.expanded);
    }
    // Moves on by the expected length even after a bad block, so later blocks still land at their
    // own offsets.
    at += b.expanded;
  }
  return ok;
}

}  // namespace

namespace {

// Stores every block of `file`, the blocks shared out among the states' threads.
std::vector<StoredBlock> StoreBlocks(EncoderStates& states, const CorpusFile& file, int method,
                                     codec::EncodeLevel level) {
  // Rounds up, so a short tail gets a block of its own: 40000 bytes make (40000 + 32767) / 32768 =
  // 2 blocks, the second of 7232 bytes. An empty file has none.
  const size_t count = (file.bytes.size() + codec::kBlockSize - 1) / codec::kBlockSize;
  std::vector<StoredBlock> blocks(count);
  std::atomic<size_t> next{0};
  const auto work = [&](codec::EncoderState& state) {
    // Reading and raising next is one atomic step, so each index goes to one thread, which alone
    // writes blocks[k]. The vector already has its full size and does not move, so no lock is
    // needed.
    for (size_t k; (k = next++) < count;) {
      const size_t at = k * codec::kBlockSize;
      const auto n =
          static_cast<uint32_t>(std::min<size_t>(codec::kBlockSize, file.bytes.size() - at));
      blocks[k].expanded = n;
      blocks[k].raw = codec::StoreBlock(state, file.bytes.data() + at, n, method, level,
                                        blocks[k].bytes, codec::kEveryMethod);
    }
  };
  std::vector<std::thread> threads;
  // The calling thread works too, with states[0], so the extra threads start at 1 and states must
  // not be empty. No more threads run than there are blocks.
  for (size_t t = 1; t < states.size() && t < count; ++t)
    threads.emplace_back(work, std::ref(*states[t]));
  work(*states[0]);
  for (std::thread& t : threads) t.join();
  return blocks;
}

}  // namespace

Measurement MeasureVyn(EncoderStates& states, const CorpusFile& file, int method,
                       codec::EncodeLevel level) {
  Measurement m;
  m.expanded = file.bytes.size();
  const auto start = Clock::now();
  const std::vector<StoredBlock> blocks = StoreBlocks(states, file, method, level);
  m.encode_seconds = Since(start);
  for (const StoredBlock& b : blocks) m.stored += b.bytes.size();
  // The decoder is told it has kBlockSize of room at every block, even a short last one, hence the
  // spare block. For 40000 bytes the second block starts at 32768 and its room ends at 65536.
  std::vector<uint8_t> out(file.bytes.size() + codec::kBlockSize);
  bool ok = true;
  // ok gathers over all passes, so a failure in one is not hidden by a later good one.
  m.decode_seconds = TimePerPass([&] { ok = ExpandBlocks(blocks, out) && ok; });
  m.exact = ok && std::memcmp(out.data(), file.bytes.data(), file.bytes.size()) == 0;
  return m;
}

Measurement MeasureDeflate(const CorpusFile& file) {
  Measurement m;
  m.expanded = file.bytes.size();
  // Goes in as the room in packed, the worst case for this length; compress2 replaces it with the
  // size written.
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
    // uncompress overwrites n with the length it produced, so it is set afresh for each pass.
    uLongf n = static_cast<uLongf>(out.size());
    result = uncompress(out.data(), &n, packed.data(), stored);
  });
  m.exact = result == Z_OK && out == file.bytes;
  return m;
}

uint64_t DeflateBlocks(const CorpusFile& file) {
  constexpr int kRawWindowBits = -15;  // a raw deflate stream, without zlib's header
  constexpr int kMemLevel = 8;
  uint64_t total = 0;
  std::vector<uint8_t> packed(compressBound(codec::kBlockSize));
  for (size_t at = 0; at < file.bytes.size(); at += codec::kBlockSize) {
    // A fresh stream for each block, so no match can reach back into the block before. The buffer
    // holds the worst case, which lets a single deflate call with Z_FINISH end the stream.
    z_stream z{};
    deflateInit2(&z, kZlibLevel, Z_DEFLATED, kRawWindowBits, kMemLevel, Z_DEFAULT_STRATEGY);
    z.next_in = const_cast<Bytef*>(file.bytes.data() + at);
    z.avail_in = static_cast<uInt>(std::min<size_t>(codec::kBlockSize, file.bytes.size() - at));
    z.next_out = packed.data();
    z.avail_out = static_cast<uInt>(packed.size());
    deflate(&z, Z_FINISH);
    total += z.total_out;
    deflateEnd(&z);
  }
  return total;
}

namespace {

namespace fs = std::filesystem;

void WriteFiles(const fs::path& dir, const std::vector<CorpusFile>& files) {
  for (size_t i = 0; i < files.size(); ++i) {
    char name[32];
    // Corpus names contain a slash, so the files are numbered instead: index 12 becomes F0012,
    // directly in dir.
    std::snprintf(name, sizeof name, "F%04zu", i);
    std::ofstream out(dir / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(files[i].bytes.data()),
              static_cast<std::streamsize>(files[i].bytes.size()));
  }
}

}  // namespace

ZipRun MeasureZip(const std::vector<CorpusFile>& files) {
  ZipRun run;
  char pattern[] = "/tmp/vyn-bench-zip.XXXXXX";
  if (mkdtemp(pattern) == nullptr) return run;
  const fs::path dir = pattern;
  fs::create_directory(dir / "files");
  WriteFiles(dir / "files", files);
  const std::string command = "cd '" + dir.string() + "' && zip -9 -r -q out.zip files";
  const auto start = Clock::now();
  run.ok = std::system(command.c_str()) == 0;
  run.seconds = Since(start);
  std::error_code error;
  if (run.ok) run.archive = fs::file_size(dir / "out.zip", error);
  fs::remove_all(dir, error);
  return run;
}

void Accumulate(Measurement& total, const Measurement& m) {
  total.expanded += m.expanded;
  total.stored += m.stored;
  total.encode_seconds += m.encode_seconds;
  total.decode_seconds += m.decode_seconds;
  // One mismatch anywhere makes the total inexact; a new total starts from true.
  total.exact = total.exact && m.exact;
}

}  // namespace vyn::bench
