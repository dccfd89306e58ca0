// The resealed campaign: a package that installs a file of each method, asks, skips, writes
// a text file, takes an INPUT answer and runs a DOS command, built for each stub; in each
// copy 1 to 3 random bits of the package (behind the stub's image) are flipped, the checksum
// of a block they changed and the seal filled in again as vynpack fills them, so that the
// checks pass and the script interpreter and the decoders meet the damage. Each run installs with
// /D=C:\Rn /Y into its own folder of its own drive; it must end with exit 0 or 255, neither crash
// nor hang, and write nothing outside its drive (Linux, Windows: the host folder of its C:, of
// which only the installer and Wine's links are the campaign's; DOS: the batch's C:, where only the
// batch's installers and run folders may stand, and its D: of the harness files).
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "campaign_runs.h"
#include "codec/checksum.h"
#include "dosbox_run.h"
#include "inspect/package_walker.h"
#include "installer_run.h"
#include "package/package_start.h"
#include "platform/common/seal.h"
#include "shared/seal_record.h"
#include "wine_run.h"

namespace vyn::campaign {
namespace {

namespace fs = std::filesystem;
using testing::WriteFileBytes;

constexpr size_t kDosBatch = 100;
constexpr int kMostBits = 3;
constexpr int kWineAgainSeconds = 30;

// A text of words that compresses (every method finds matches) and bytes that hardly do.
void WriteSources(const std::string& dir) {
  std::mt19937_64 random(7);
  const char* const words[] = {"drive", "path", "the ", "installer", "block", "DOS ", "\r\n"};
  std::string text, data;
  while (text.size() < 6000) text += words[random() % 7], text += ' ';
  while (data.size() < 3000) data += static_cast<char>(random() % 40);
  WriteFileBytes(dir + "/text.txt", text);
  WriteFileBytes(dir + "/data.bin", data);
  std::string script = "ASK_DRIVE \"Drive? \"\nASK_PATH \"Directory? \"\nMAKE_DIR\n";
  const char* const methods[] = {"raw", "0", "1", "2", "3", "deflate", "lzma", "auto"};
  for (const char* method : methods) {
    script += "FILE \"M" + std::string(method) + ".TXT\" FROM \"text.txt\" TIME " +
              "\"1994-06-15 12:30:00\" METHOD " + method + "\n";
  }
  script +=
      "FILE \"SUB\\DATA.BIN\" FROM \"data.bin\" TIME \"1994-06-15 12:30:00\"\n"
      "PERFORM \"ECHO Install the extra?\"\nASK_SKIP \"NOEXTRA\"\n"
      "FILE \"EXTRA.TXT\" FROM \"text.txt\" TIME \"1994-06-15 12:30:00\" METHOD 3\n"
      "LABEL \"NOEXTRA\"\nPERFORM \"CREATE %ID_%SETUP.CFG\"\nPERFORM \"WRITE at=%ID%\"\n"
      "PERFORM \"CLOSE\"\nPERFORM \"INPUT NAME,guest\"\nPERFORM \"DOS IF NOT EXIST %ID_%LOGS\\NUL "
      "MD %ID_%LOGS\"\n"
      "PERFORM \"ECHO %NAME%: done\"\nEND\n";
  WriteFileBytes(dir + "/resealed.vyn", script);
}

// Where each block's stored bytes lie, of the undamaged installer.
struct StoredBytes {
  size_t header, start, end;
};

std::vector<StoredBytes> BlocksOf(const std::string& installer) {
  const pack::WalkedPackage walked =
      pack::WalkPackageBytes(std::vector<uint8_t>(installer.begin(), installer.end()));
  std::vector<StoredBytes> blocks;
  for (const pack::WalkedItem& item : walked.items) {
    for (const pack::WalkedBlock& block : item.blocks) {
      const size_t start = static_cast<size_t>(block.offset) + 6;
      blocks.push_back(
          {static_cast<size_t>(block.offset), start, start + block.header.stored_length});
    }
  }
  return blocks;
}

// 1 to 3 random bits behind `start` flipped; each block whose stored bytes they changed
// given its checksum anew (so that its decoder meets them), then the seal filled in as
// vynpack fills it.
std::string Resealed(const std::string& installer, size_t start,
                     const std::vector<StoredBytes>& blocks, std::mt19937_64& random) {
  std::string bytes = installer;
  auto* data = reinterpret_cast<uint8_t*>(bytes.data());
  const int bits = 1 + static_cast<int>(random() % kMostBits);
  for (int i = 0; i < bits; ++i) {
    const size_t at = start + random() % (bytes.size() - start);
    data[at] = static_cast<uint8_t>(data[at] ^ (1 << (random() % 8)));
    for (const StoredBytes& block : blocks) {
      if (at < block.start || at >= block.end) continue;
      const uint16_t sum =
          codec::BlockChecksum(data + block.start, static_cast<uint16_t>(block.end - block.start));
      data[block.header + 4] = static_cast<uint8_t>(sum);
      data[block.header + 5] = static_cast<uint8_t>(sum >> 8);
    }
  }
  const size_t record = *pack::FindFrontRecord(data, bytes.size());
  const size_t fields = record + startup::kSealFieldsOffset;
  std::fill(data + fields, data + fields + startup::kSealFieldsSize, 0);
  const std::vector<uint8_t> sealed =
      pack::SealedFieldBytes(bytes.size(), startup::Crc32(0, data, bytes.size()));
  std::copy(sealed.begin(), sealed.end(), data + fields);
  return bytes;
}

// How the resealed runs of one platform ended.
struct Counts {
  long exit0 = 0, exit255 = 0, other = 0, crash = 0, hang = 0, not_started = 0, outside = 0;
  long in_drive = 0;  // runs that wrote in their drive outside their folder: no fault
  long again = 0;     // Wine runs run a second time
  std::vector<std::string> unsound;   // the first few
  std::map<std::string, long> texts;  // of exit 255, up to the first digit or quote
  void Add(Ending ending, int exit_code, const std::string& what, const std::string& err) {
    long* row = ending == Ending::kExit0        ? &exit0
                : ending == Ending::kExit255    ? &exit255
                : ending == Ending::kCrash      ? &crash
                : ending == Ending::kHang       ? &hang
                : ending == Ending::kNotStarted ? &not_started
                                                : &other;
    ++*row;
    if (ending == Ending::kExit255) ++texts[err.substr(0, err.find_first_of("0123456789'\":"))];
    if (ending != Ending::kExit0 && ending != Ending::kExit255)
      Note(what + ": ending " + std::to_string(static_cast<int>(ending)) + " exit " +
           std::to_string(exit_code) + " \"" + err.substr(0, 80) + "\"");
  }
  void Outside(const std::string& what) {
    ++outside;
    Note(what);
  }
  void Note(const std::string& text) {
    if (unsound.size() < 10) unsound.push_back(text);
  }
  bool Sound() const { return other + crash + hang + not_started + outside == 0; }
  void Report(const char* platform, size_t runs, double seconds) const {
    printf(
        "%s, resealed: %zu runs in %.0f s: exit 0 %ld, exit 255 %ld, another exit %ld, crash "
        "%ld, hang %ld, not started %ld, a file outside its drive %ld (in its drive, outside its "
        "folder: %ld)\n",
        platform, runs, seconds, exit0, exit255, other, crash, hang, not_started, outside,
        in_drive);
    if (again != 0) printf("    %ld runs ended unsoundly at first and were run again\n", again);
    for (const auto& [text, count] : texts)
      printf("    %6ld exit 255 \"%s\"\n", count, text.c_str());
    for (const std::string& text : unsound) printf("    %s\n", text.c_str());
    fflush(stdout);
  }
};

double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The entries of `folder` that are not in `allowed`, by name.
std::vector<std::string> Strays(const std::string& folder, const std::set<std::string>& allowed) {
  std::vector<std::string> strays;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (!allowed.count(name)) strays.push_back(name);
  }
  return strays;
}

// With --save DIR, the installer of a run that ended unsoundly is kept there.
void Save(const Options& o, Ending ending, bool strays, const std::string& name,
          const std::string& bytes) {
  if (!o.save.empty() && (strays || (ending != Ending::kExit0 && ending != Ending::kExit255)))
    WriteFileBytes(o.save + "/" + name, bytes);
}

std::string RunName(size_t i) {
  char text[24];
  snprintf(text, sizeof text, "R%07zu", i);
  return text;
}

// Runs `count` resealed copies on `jobs` workers, each `run(worker, index, bytes)`.
template <typename Run>
void OnWorkers(int jobs, size_t count, Run run) {
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&, w] {
      for (size_t i = next++; i < count; i = next++) run(w, i);
    });
  }
  for (std::thread& t : workers) t.join();
}

bool ResealedLinux(const Options& o, const std::string& dir, const std::string& installer) {
  const size_t start = startup::FindPackageStartInMemory(
      reinterpret_cast<const uint8_t*>(installer.data()), installer.size());
  const std::vector<StoredBytes> blocks = BlocksOf(installer);
  Counts counts;
  std::mutex lock;
  const double began = Now();
  OnWorkers(o.jobs, static_cast<size_t>(o.resealed), [&](int w, size_t i) {
    std::mt19937_64 random(o.seed * 1000003 + i);
    const std::string folder = dir + "/resealed-linux-" + std::to_string(w);
    fs::remove_all(folder);
    fs::create_directories(folder + "/c");
    const std::string program = folder + "/SETUP";
    const std::string bytes = Resealed(installer, start, blocks, random);
    WriteFileBytes(program, bytes);
    chmod(program.c_str(), 0755);
    std::string err;
    const Ending ending =
        RunLinux(program, folder + "/c", {"/D=C:\\" + RunName(i), "/Y"},
                 {"PATH=/usr/bin:/bin", "VYN_THREADS=1", "VYN_DRIVE_C=" + folder + "/c"}, err);
    const std::vector<std::string> strays = Strays(folder, {"SETUP", "c"});
    const bool in_drive = !Strays(folder + "/c", {RunName(i)}).empty();
    std::lock_guard<std::mutex> hold(lock);
    counts.Add(ending, ending == Ending::kExit0 ? 0 : 255, "run " + std::to_string(i), err);
    if (!strays.empty()) counts.Outside("run " + std::to_string(i) + " wrote " + strays[0]);
    counts.in_drive += in_drive;
    Save(o, ending, !strays.empty(), "linux-" + std::to_string(i), bytes);
  });
  counts.Report("Linux", static_cast<size_t>(o.resealed), Now() - began);
  return counts.Sound();
}

bool ResealedWindows(const Options& o, const std::string& dir, const std::string& installer) {
  const size_t start = startup::FindPackageStartInMemory(
      reinterpret_cast<const uint8_t*>(installer.data()), installer.size());
  const std::vector<StoredBytes> blocks = BlocksOf(installer);
  Counts counts;
  std::mutex lock;
  const double began = Now();
  OnWorkers(o.jobs, static_cast<size_t>(o.resealed), [&](int w, size_t i) {
    std::mt19937_64 random(o.seed * 1000003 + i);
    const std::string folder = dir + "/resealed-windows-" + std::to_string(w);
    fs::remove_all(folder);
    fs::create_directories(folder + "/c");
    WriteFileBytes(folder + "/c/GOOD.EXE", installer);
    const std::string bytes = Resealed(installer, start, blocks, random);
    WriteFileBytes(folder + "/c/SETUP.EXE", bytes);
    testing::WineRunOptions run;
    run.c_folder = folder + "/c";
    run.args = {"/D=C:\\" + RunName(i), "/Y"};
    run.env = {"VYN_THREADS=1"};
    run.timeout_seconds = 10;
    run.warm_up_program = "GOOD.EXE";
    testing::RunResult r = testing::RunInWine(run);
    Ending ending = WineEnding(r);
    // Wine's own start-up under load (a prefix's first command processor, a client the
    // server refused) can outlast the timeout or end a run early: such a run goes once more,
    // with time to spare, and its second ending counts.
    const bool again = ending != Ending::kExit0 && ending != Ending::kExit255;
    if (again) {
      run.timeout_seconds = kWineAgainSeconds;
      r = testing::RunInWine(run);
      ending = WineEnding(r);
    }
    const std::vector<std::string> strays = Strays(folder, {"c"});
    const bool in_drive =
        !Strays(folder + "/c", {"SETUP.EXE", "GOOD.EXE", "windows", "users", RunName(i)}).empty();
    std::lock_guard<std::mutex> hold(lock);
    counts.Add(ending, r.exit_code, "run " + std::to_string(i), r.err);
    counts.again += again;
    if (!strays.empty()) counts.Outside("run " + std::to_string(i) + " wrote " + strays[0]);
    counts.in_drive += in_drive;
    Save(o, ending, !strays.empty(), "windows-" + std::to_string(i) + ".exe", bytes);
  });
  counts.Report("Windows", static_cast<size_t>(o.resealed), Now() - began);
  return counts.Sound();
}

// The batch's D: holds the harness files alone; its C: (`in_drive`) the batch's installers
// and run folders.
std::vector<std::string> DosStrays(const std::string& root, const std::vector<DosRun>& runs,
                                   bool& in_drive) {
  std::set<std::string> c, d = {"RUNNER.EXE", "IN", "RUN.BAT", "PLACE"};
  for (const DosRun& run : runs) {
    c.insert(DosName(run.index) + ".EXE");
    c.insert(RunName(run.index));
    for (const char* kind : {".RUN", ".OUT", ".ERR", ".COD"}) d.insert(DosName(run.index) + kind);
  }
  in_drive = !Strays(root + "/c", c).empty();
  return Strays(root + "/d", d);
}

// One batch; the runs left after a hang or a crash of DOSBox go back to `queue`.
void ResealedDosBatch(const std::string& root, std::vector<DosRun> runs, std::vector<DosRun>& queue,
                      Counts& counts, std::mutex& lock) {
  PlaceDosBatch(root, runs);
  const bool ended = RunDosBatch(root, runs);
  bool in_drive = false;
  const std::vector<std::string> strays = DosStrays(root, runs, in_drive);
  std::lock_guard<std::mutex> hold(lock);
  if (!strays.empty())
    counts.Outside("a batch from run " + std::to_string(runs[0].index) + " wrote D:\\" + strays[0]);
  counts.in_drive += in_drive;  // a batch: one or more of its runs
  for (size_t k = 0; k < runs.size(); ++k) {
    std::string err;
    int code = -1;
    const std::optional<Ending> has_code = DosEnding(root, runs[k].index, err, code);
    const Ending ending = has_code ? *has_code : ended ? Ending::kCrash : Ending::kHang;
    counts.Add(ending, code, "run " + std::to_string(runs[k].index), err);
    if (!has_code) {
      queue.insert(queue.end(), runs.begin() + static_cast<long>(k) + 1, runs.end());
      return;
    }
  }
}

bool ResealedDos(const Options& o, const std::string& dir, const std::string& installer) {
  const size_t start = startup::FindPackageStartInMemory(
      reinterpret_cast<const uint8_t*>(installer.data()), installer.size());
  const std::vector<StoredBytes> blocks = BlocksOf(installer);
  std::vector<DosRun> queue;
  for (size_t i = 0; i < static_cast<size_t>(o.resealed); ++i) {
    std::mt19937_64 random(o.seed * 1000003 + i);
    queue.push_back(
        {i, Resealed(installer, start, blocks, random), " /D=C:\\" + RunName(i) + " /Y"});
  }
  Counts counts;
  std::mutex lock;
  int busy = 0;
  const double began = Now();
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&, w] {
      const std::string root = dir + "/resealed-dos-" + std::to_string(w);
      for (;;) {
        std::vector<DosRun> runs = TakeBatch(queue, kDosBatch, busy, lock);
        if (runs.empty()) return;
        ResealedDosBatch(root, std::move(runs), queue, counts, lock);
        DoneBatch(busy, lock);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  counts.Report("DOS", static_cast<size_t>(o.resealed), Now() - began);
  return counts.Sound();
}

}  // namespace

bool CampaignResealed(const Options& o, const std::string& dir) {
  const std::string sources = dir + "/resealed";
  fs::create_directories(sources);
  WriteSources(sources);
  const std::string script = sources + "/resealed.vyn";
  bool sound = true;
  sound = ResealedLinux(o, dir, BuildInstaller(sources, script, "linux", "SETUP-linux")) && sound;
  if (!testing::FindDosBox().empty() && !testing::DosProgramPath("RUNNER.EXE").empty())
    sound = ResealedDos(o, dir, BuildInstaller(sources, script, "dos", "SETUP-dos")) && sound;
  else
    printf("DOS, resealed: left out (no dosbox, or the DOS programs were not built)\n");
  if (!testing::FindWine().empty() && testing::Exists(VYN_WINDOWS_STUB_MAP))
    sound = ResealedWindows(o, dir, BuildInstaller(sources, script, "windows", "SETUP-windows")) &&
            sound;
  else
    printf("Windows, resealed: left out (no Wine, or the Windows stub was not built)\n");
  return sound;
}

}  // namespace vyn::campaign
