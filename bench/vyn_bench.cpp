// vyn_bench: stored size of every method and level on each file of the corpus, against
// zlib's deflate at level 9 on the whole file and on every 32 KB block alone, with encode
// and decode speeds in MB/s of expanded data (as ratios to deflate-9 and inflate), folder
// totals, the build time against zip -9 on the same files, the targets of every folder,
// and the process's peak memory. Blocks are encoded on --jobs threads (all cores unless
// told), as the package builder does; the method of packages is auto.
//
//   vyn_bench [corpus-dir] [--quick | --folder NAME] [--only FILE,FILE...] [--auto-only]
//             [--jobs N]
//   (--quick: canterbury/ only; --only: those files of each folder, .bz2 expanded;
//    --auto-only: the auto method only, at every level)
#include <sys/resource.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>

#include "codec/encode/block_encoder.h"
#include "corpus_files.h"
#include "measure.h"

namespace vyn::bench {
namespace {

using codec::EncodeLevel;

constexpr int kRows = 6;  // methods 0 to 3, deflate, then auto (every method, as packages)
constexpr int kDeflateRow = 4;
constexpr int kAutoRow = 5;
constexpr const char* kRowNames[kRows] = {"0", "1", "2", "3", "deflate", "auto"};
constexpr int kLevelCount = 3;
// kLevels, kLevelNames and the constants kFast, kDefault and kMax share one order. Results are
// stored by that index, so a change to one needs the same change in the others.
constexpr std::array<EncodeLevel, kLevelCount> kLevels = {EncodeLevel::kFast, EncodeLevel::kDefault,
                                                          EncodeLevel::kMax};
constexpr const char* kLevelNames[kLevelCount] = {"fast", "default", "max"};
constexpr int kFast = 0, kDefault = 1, kMax = 2;
constexpr double kMega = 1e6;

struct Options {
  std::string root = VYN_DEFAULT_CORPUS;
  std::string folder;
  std::vector<std::string> names;
  bool auto_only = false;
  unsigned jobs = 0;
};

// Serves for one file, a folder and the grand total alike. deflate is zlib's result, while row
// kDeflateRow of vyn holds StoreBlock's own deflate method; rows that were not measured stay at
// zero.
struct FolderResult {
  Measurement deflate;
  uint64_t deflate_blocks = 0;
  Measurement vyn[kRows][kLevelCount];
  ZipRun zip;
};

// Rows 0 to 3 are their own method numbers; only the last two need translating.
int RowMethod(int row) {
  return row == kAutoRow ? codec::kMethodAuto : row == kDeflateRow ? codec::kMethodDeflate : row;
}
bool Measured(const Options& o, int row) {
  return !o.auto_only || row == kAutoRow;
}
// 2000000 bytes in 0.5 s give 4 MB/s; a zero time gives 0 instead of a division by zero.
double Speed(uint64_t bytes, double seconds) {
  return seconds > 0 ? static_cast<double>(bytes) / kMega / seconds : 0;
}
// Returns 0 when b is 0, so without a zip archive the lines against it print 0.0000, which is not
// a measured ratio.
double Ratio(uint64_t a, uint64_t b) {
  return b ? static_cast<double>(a) / static_cast<double>(b) : 0;
}
double Ratio(double a, double b) {
  return b > 0 ? a / b : 0;
}

void PrintFile(const Options& o, const CorpusFile& file, const FolderResult& r) {
  std::printf("%s: %zu bytes, deflate-9 %llu whole, %llu per block\n", file.name.c_str(),
              file.bytes.size(), static_cast<unsigned long long>(r.deflate.stored),
              static_cast<unsigned long long>(r.deflate_blocks));
  for (int row = 0; row < kRows; ++row) {
    if (!Measured(o, row)) continue;
    std::printf("  method %-7s", kRowNames[row]);
    for (int l = 0; l < kLevelCount; ++l) {
      const Measurement& v = r.vyn[row][l];
      // The ratio is to zlib's size for the whole file, so below 1 means smaller than deflate-9.
      // MISMATCH marks a result whose decoded bytes or lengths differed from the file.
      std::printf("  %-7s %8llu %5.3f%s", kLevelNames[l], static_cast<unsigned long long>(v.stored),
                  Ratio(v.stored, r.deflate.stored), v.exact ? "" : " MISMATCH");
    }
    std::printf("\n");
  }
}

void PrintTotals(const Options& o, const std::string& name, const FolderResult& r) {
  const Measurement& z = r.deflate;
  const double z_enc = Speed(z.expanded, z.encode_seconds);
  const double z_dec = Speed(z.expanded, z.decode_seconds);
  std::printf(
      "\n== %s total: %llu bytes; deflate-9 %llu whole, %llu per block, encode %.1f MB/s (one "
      "thread), inflate %.1f MB/s\n",
      name.c_str(), static_cast<unsigned long long>(z.expanded),
      static_cast<unsigned long long>(z.stored), static_cast<unsigned long long>(r.deflate_blocks),
      z_enc, z_dec);
  std::printf(
      "   method level     stored  /deflate-9  /per-block  encode MB/s (x deflate-9)  decode MB/s "
      "(x inflate)\n");
  for (int row = 0; row < kRows; ++row) {
    if (!Measured(o, row)) continue;
    for (int l = 0; l < kLevelCount; ++l) {
      const Measurement& v = r.vyn[row][l];
      // Speeds come from summed bytes and summed seconds, so large files weigh more than in a mean
      // of per-file speeds. Encoding may use several threads against zlib's one, and the factor in
      // brackets includes that gain.
      const double enc = Speed(v.expanded, v.encode_seconds);
      const double dec = Speed(v.expanded, v.decode_seconds);
      std::printf("  %7s %-7s %9llu  %9.4f  %10.4f  %11.2f (%7.3f)  %11.1f (%7.3f)%s\n",
                  kRowNames[row], kLevelNames[l], static_cast<unsigned long long>(v.stored),
                  Ratio(v.stored, z.stored), Ratio(v.stored, r.deflate_blocks), enc, enc / z_enc,
                  dec, dec / z_dec, v.exact ? "" : "  MISMATCH");
    }
  }
}

// The targets, on the folder's totals with the method of packages (auto).
void PrintTargets(const Options& o, const std::string& name, const FolderResult& r) {
  // A reference to the levels of the auto row, which is measured with --auto-only too.
  const Measurement(&v)[kLevelCount] = r.vyn[kAutoRow];
  const uint64_t whole = r.deflate.stored;
  std::printf("\n== targets on %s, method auto, %u jobs\n", name.c_str(), o.jobs);
  std::printf("  max / deflate-9 whole-file       %.4f  (target <= 1)\n",
              Ratio(v[kMax].stored, whole));
  std::printf("  max / deflate-9 per 32 KB block  %.4f\n", Ratio(v[kMax].stored, r.deflate_blocks));
  std::printf("  max / zip -9 archive             %.4f  (target <= 1)\n",
              Ratio(v[kMax].stored, r.zip.archive));
  std::printf("  default / deflate-9 whole-file   %.4f  (target <= 1.03)\n",
              Ratio(v[kDefault].stored, whole));
  std::printf("  default / deflate-9 per block    %.4f\n",
              Ratio(v[kDefault].stored, r.deflate_blocks));
  std::printf("  default / zip -9 archive         %.4f\n",
              Ratio(v[kDefault].stored, r.zip.archive));
  std::printf("  build time default / zip -9      %.3f  (%.3f s against %.3f s; target <= 1)%s\n",
              Ratio(v[kDefault].encode_seconds, r.zip.seconds), v[kDefault].encode_seconds,
              r.zip.seconds, r.zip.ok ? "" : "  ZIP FAILED");
  std::printf("  build time max / zip -9          %.3f\n",
              Ratio(v[kMax].encode_seconds, r.zip.seconds));
  // Seconds of default over seconds of fast, so larger means that fast is quicker: 10 s against 2
  // s prints 5.00x and just meets the target.
  std::printf("  fast / default encode            %.2fx (target >= 5)\n",
              Ratio(v[kDefault].encode_seconds, v[kFast].encode_seconds));
  // Inflate's time is on top, which makes this a ratio of speeds: 0.2 s for inflate against 0.4 s
  // here prints 0.500, half as fast. The blocks decoded are those of the fast level.
  std::printf("  decode / inflate                 %.3f  (target >= 0.5)\n",
              Ratio(r.deflate.decode_seconds, v[kFast].decode_seconds));
}

// Adds files into a folder's total and then folders into the grand total. A single file's zip is
// still empty, so zip times and sizes come in only with the folders.
void AccumulateResult(FolderResult& total, const FolderResult& r) {
  Accumulate(total.deflate, r.deflate);
  total.deflate_blocks += r.deflate_blocks;
  for (int row = 0; row < kRows; ++row) {
    for (int l = 0; l < kLevelCount; ++l) Accumulate(total.vyn[row][l], r.vyn[row][l]);
  }
  total.zip.seconds += r.zip.seconds;
  total.zip.archive += r.zip.archive;
  total.zip.ok = r.zip.ok;
}

FolderResult MeasureFolder(const Options& o, EncoderStates& states, const CorpusFolder& folder) {
  FolderResult total;
  for (const CorpusFile& file : folder.files) {
    FolderResult r;
    r.deflate = MeasureDeflate(file);
    r.deflate_blocks = DeflateBlocks(file);
    for (int row = 0; row < kRows; ++row) {
      if (!Measured(o, row)) continue;
      for (int l = 0; l < kLevelCount; ++l)
        r.vyn[row][l] = MeasureVyn(states, file, RowMethod(row), kLevels[l]);
    }
    PrintFile(o, file, r);
    // Shows each file's lines at once even when stdout goes to a pipe or a file, where it is
    // buffered.
    std::fflush(stdout);
    AccumulateResult(total, r);
  }
  // zip archives the folder in one run, outside the loop. It has to come after the loop, since
  // AccumulateResult copies zip.ok from each file's empty result and would overwrite a value set
  // earlier.
  total.zip = MeasureZip(folder.files);
  return total;
}

void PrintPeakMemory(const EncoderStates& states) {
  // The peak covers the process up to this call, so main prints it after all folders are measured.
  // states must hold at least one state, which ParseOptions ensures by making jobs at least 1.
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf(
      "\n== peak memory: process %ld KB (corpus files, zlib and encoders), encoder state %zu KB "
      "each\n",
      usage.ru_maxrss, codec::EncoderStateBytes(*states[0]) / 1024);
}

std::vector<std::string> SplitNames(const std::string& list) {
  std::vector<std::string> names;
  std::stringstream in(list);
  // Empty pieces are skipped: a,,b gives a and b. A list of commas alone gives no names, which
  // LoadCorpus takes as every file.
  for (std::string name; std::getline(in, name, ',');) {
    if (!name.empty()) names.push_back(name);
  }
  return names;
}

Options ParseOptions(int argc, char** argv) {
  Options o;
  // Later arguments overwrite earlier ones, so --quick followed by --folder X measures X.
  for (int i = 1; i < argc; ++i) {
    const bool has_value = i + 1 < argc;
    if (std::strcmp(argv[i], "--quick") == 0) {
      o.folder = "canterbury";
    } else if (std::strcmp(argv[i], "--folder") == 0 && has_value) {
      o.folder = argv[++i];
    } else if (std::strcmp(argv[i], "--only") == 0 && has_value) {
      o.names = SplitNames(argv[++i]);
    } else if (std::strcmp(argv[i], "--auto-only") == 0) {
      o.auto_only = true;
    } else if (std::strcmp(argv[i], "--jobs") == 0 && has_value) {
      o.jobs = static_cast<unsigned>(std::atoi(argv[++i]));
    } else {
      o.root = argv[i];
    }
  }
  // 0 stands for all cores, be it the default or what atoi makes of a word. hardware_concurrency
  // may itself return 0 when it cannot tell, hence the floor of 1.
  if (o.jobs == 0) o.jobs = std::max(1u, std::thread::hardware_concurrency());
  return o;
}

}  // namespace
}  // namespace vyn::bench

int main(int argc, char** argv) {
  using namespace vyn::bench;
  const Options options = ParseOptions(argc, argv);
  const auto folders = LoadCorpus(options.root, options.folder, options.names);
  if (folders.empty()) {
    std::fprintf(stderr, "vyn_bench: error: no corpus folders in %s\n", options.root.c_str());
    return 1;
  }
  EncoderStates states;
  // One state per job, made once and reused for every file, so encode times leave out the making
  // of them.
  for (unsigned t = 0; t < options.jobs; ++t) states.push_back(vyn::codec::MakeEncoderState());
  FolderResult grand;
  for (const CorpusFolder& folder : folders) {
    const FolderResult r = MeasureFolder(options, states, folder);
    PrintTotals(options, folder.name, r);
    PrintTargets(options, folder.name, r);
    std::printf("\n");
    AccumulateResult(grand, r);
  }
  // With a single folder the grand total would only repeat its tables.
  if (folders.size() > 1) {
    PrintTotals(options, "all folders", grand);
    PrintTargets(options, "all folders", grand);
  }
  PrintPeakMemory(states);
  return 0;
}
