// vyn_bench: stored size of every method and level on each file of the corpus, against
// zlib's deflate at level 9 on the same file, with encode and decode speeds in MB/s of
// expanded data (and as ratios to deflate-9 and inflate), folder totals, the targets on
// canterbury/, and the process's peak memory.
//
//   vyn_bench [corpus-dir] [--quick | --folder NAME]    (--quick: canterbury/ only)
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "codec/block_encoder.h"
#include "corpus_files.h"
#include "measure.h"

namespace vyn::bench {
namespace {

using codec::EncodeLevel;

constexpr int kMethodCount = 4;
constexpr int kLevelCount = 3;
constexpr std::array<EncodeLevel, kLevelCount> kLevels = {EncodeLevel::kFast, EncodeLevel::kDefault,
                                                          EncodeLevel::kMax};
constexpr const char* kLevelNames[kLevelCount] = {"fast", "default", "max"};
constexpr int kTargetMethod = 3;  // the method of delivered packages
constexpr double kMega = 1e6;

struct FolderResult {
  Measurement deflate;
  Measurement vyn[kMethodCount][kLevelCount];
};

double Speed(uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / kMega / seconds : 0;
}
double Ratio(uint64_t a, uint64_t b) {
  return b ? static_cast<double>(a) / static_cast<double>(b) : 0;
}

void PrintFile(const CorpusFile& file, const FolderResult& r) {
  std::printf("%s: %zu bytes, deflate-9 %llu\n", file.name.c_str(), file.bytes.size(),
              static_cast<unsigned long long>(r.deflate.stored));
  for (int m = 0; m < kMethodCount; ++m) {
    std::printf("  method %d", m);
    for (int l = 0; l < kLevelCount; ++l) {
      const Measurement& v = r.vyn[m][l];
      std::printf("  %-7s %8llu %5.3f%s", kLevelNames[l], static_cast<unsigned long long>(v.stored),
                  Ratio(v.stored, r.deflate.stored), v.exact ? "" : " MISMATCH");
    }
    std::printf("\n");
  }
}

void PrintTotals(const std::string& name, const FolderResult& r) {
  const Measurement& z = r.deflate;
  const double z_enc = Speed(z.expanded, z.encode_seconds);
  const double z_dec = Speed(z.expanded, z.decode_seconds);
  std::printf("\n== %s total: %llu bytes; deflate-9 %llu, encode %.1f MB/s, inflate %.1f MB/s\n",
              name.c_str(), static_cast<unsigned long long>(z.expanded),
              static_cast<unsigned long long>(z.stored), z_enc, z_dec);
  std::printf(
      "  method level     stored  /deflate-9  encode MB/s (x deflate-9)  decode MB/s (x "
      "inflate)\n");
  for (int m = 0; m < kMethodCount; ++m) {
    for (int l = 0; l < kLevelCount; ++l) {
      const Measurement& v = r.vyn[m][l];
      const double enc = Speed(v.expanded, v.encode_seconds);
      const double dec = Speed(v.expanded, v.decode_seconds);
      std::printf("  %6d %-7s %9llu  %9.4f  %11.2f (%7.3f)  %11.1f (%7.3f)%s\n", m, kLevelNames[l],
                  static_cast<unsigned long long>(v.stored), Ratio(v.stored, z.stored), enc,
                  enc / z_enc, dec, dec / z_dec, v.exact ? "" : "  MISMATCH");
    }
  }
}

// The four targets, on the folder's totals with the method of delivered packages.
void PrintTargets(const std::string& name, const FolderResult& r) {
  const Measurement(&v)[kLevelCount] = r.vyn[kTargetMethod];
  const double fast = Speed(v[0].expanded, v[0].encode_seconds);
  const double def = Speed(v[1].expanded, v[1].encode_seconds);
  const double dec = Speed(v[0].expanded, v[0].decode_seconds);
  const double inflate = Speed(r.deflate.expanded, r.deflate.decode_seconds);
  std::printf("\n== targets on %s, method %d\n", name.c_str(), kTargetMethod);
  std::printf("  max / deflate-9 size      %.4f  (target <= 1)\n",
              Ratio(v[2].stored, r.deflate.stored));
  std::printf("  default / deflate-9 size  %.4f  (target <= 1.05)\n",
              Ratio(v[1].stored, r.deflate.stored));
  std::printf("  fast / default encode     %.2fx (target >= 5)\n", fast / def);
  std::printf("  decode / inflate          %.3f  (target >= 0.5)\n", dec / inflate);
}

void AccumulateResult(FolderResult& total, const FolderResult& r) {
  Accumulate(total.deflate, r.deflate);
  for (int m = 0; m < kMethodCount; ++m) {
    for (int l = 0; l < kLevelCount; ++l) Accumulate(total.vyn[m][l], r.vyn[m][l]);
  }
}

FolderResult MeasureFolder(codec::EncoderState& state, const CorpusFolder& folder) {
  FolderResult total;
  for (const CorpusFile& file : folder.files) {
    FolderResult r;
    r.deflate = MeasureDeflate(file);
    for (int m = 0; m < kMethodCount; ++m) {
      for (int l = 0; l < kLevelCount; ++l) r.vyn[m][l] = MeasureVyn(state, file, m, kLevels[l]);
    }
    PrintFile(file, r);
    std::fflush(stdout);
    AccumulateResult(total, r);
  }
  return total;
}

void PrintPeakMemory(const vyn::codec::EncoderState& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "\n== peak memory: process %ld KB (corpus files, zlib and encoder), encoder state %zu KB\n",
      usage.ru_maxrss, codec::EncoderStateBytes(state) / 1024);
}

}  // namespace
}  // namespace vyn::bench

int main(int argc, char** argv) {
  using namespace vyn::bench;
  std::string root = VYN_DEFAULT_CORPUS;
  std::string only;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quick") == 0) {
      only = "canterbury";
    } else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc) {
      only = argv[++i];
    } else {
      root = argv[i];
    }
  }
  const auto folders = LoadCorpus(root, only);
  if (folders.empty()) {
    std::fprintf(stderr, "vyn_bench: error: no corpus folders in %s\n", root.c_str());
    return 1;
  }
  auto state = vyn::codec::MakeEncoderState();
  FolderResult grand;
  for (const CorpusFolder& folder : folders) {
    const FolderResult r = MeasureFolder(*state, folder);
    PrintTotals(folder.name, r);
    if (folder.name == "canterbury") PrintTargets(folder.name, r);
    std::printf("\n");
    AccumulateResult(grand, r);
  }
  if (folders.size() > 1) PrintTotals("all folders", grand);
  PrintPeakMemory(*state);
  return 0;
}
