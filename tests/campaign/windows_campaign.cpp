// The cut-and-flip campaign under Wine: the demo installer for Windows, each damaged copy
// run as C:\SETUP.EXE of a worker's own drive from the Wine prefix pool. Its first part is
// not one stretch of the file: the PE headers, the import table the loader reads, and the
// code and data of the seal checker and of the entry that calls it, as the stub's link map
// places them; a cut is inside when it leaves any of that out. Every cut length behind it
// is run, a sample of those inside (--windows-cuts N, 1,000 by default) and 4,000 random
// flips (--windows-flips N): a Wine run takes about 0.1 s.
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "campaign_runs.h"
#include "installer_run.h"
#include "wine_run.h"

namespace vyn::campaign {
namespace {

using Ranges = std::vector<std::pair<size_t, size_t>>;  // file offsets, end excluded

constexpr int kWineSeconds = 10;
constexpr int kTimedOut = 124;  // timeout(1)'s exit

uint64_t Word(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i)
    value |= uint64_t{static_cast<uint8_t>(bytes.at(at + i))} << (8 * i);
  return value;
}

struct PeSection {
  uint64_t address, raw_size, raw_offset;
};

std::vector<PeSection> Sections(const std::string& pe, uint64_t& image_base, size_t& headers) {
  const size_t nt = Word(pe, 0x3C, 4), optional = nt + 24;
  const size_t count = Word(pe, nt + 6, 2), table = optional + Word(pe, nt + 20, 2);
  image_base = Word(pe, optional + 24, 8);
  headers = Word(pe, optional + 60, 4);
  std::vector<PeSection> sections;
  for (size_t i = 0; i < count; ++i) {
    const size_t h = table + 40 * i;
    sections.push_back(
        {image_base + Word(pe, h + 12, 4), Word(pe, h + 16, 4), Word(pe, h + 20, 4)});
  }
  return sections;
}

// The file bytes of the image's addresses [start, start + size).
void AddFileRange(const std::vector<PeSection>& sections, uint64_t start, uint64_t size,
                  Ranges& out) {
  for (const PeSection& s : sections) {
    if (start >= s.address && start - s.address < s.raw_size) {
      const uint64_t into = start - s.address;
      out.push_back({s.raw_offset + into, s.raw_offset + std::min(into + size, s.raw_size)});
    }
  }
}

// The map's input sections that the check needs: those of the seal checker's object and of
// the stack probe, the entry's, and the whole import section.
Ranges FirstPart(const std::string& pe, const std::string& map_path) {
  uint64_t base = 0;
  size_t headers = 0;
  const std::vector<PeSection> sections = Sections(pe, base, headers);
  Ranges ranges = {{0, headers}};
  std::ifstream map(map_path);
  if (!map) throw std::runtime_error("no link map " + map_path);
  std::string line, name;
  while (std::getline(map, line)) {
    std::istringstream words(line);
    std::string first;
    words >> first;
    if (first.empty()) continue;
    if (first[0] == '.' && line[0] == '.' && first == ".idata") {
      uint64_t address = 0, size = 0;
      words >> std::hex >> address >> size;
      AddFileRange(sections, address, size, ranges);
      continue;
    }
    if (first[0] == '.') {
      name = first;
      if (!(words >> first)) continue;  // the address stands on the next line
    }
    std::string size_text, object;
    words >> size_text >> object;
    if (first.rfind("0x", 0) != 0 || size_text.rfind("0x", 0) != 0) continue;
    const uint64_t address = std::stoull(first, nullptr, 16),
                   size = std::stoull(size_text, nullptr, 16);
    const bool needed = object.find("seal_entry.cpp.obj") != std::string::npos ||
                        object.find("_chkstk_ms.o") != std::string::npos ||
                        name == ".text$vyn_windows_entry";
    if (needed && address != 0 && size != 0) AddFileRange(sections, address, size, ranges);
  }
  return ranges;
}

bool Inside(const Ranges& ranges, const Damage& d) {
  for (const auto& [start, end] : ranges) {
    if (d.cut ? d.at < end : d.at >= start && d.at < end) return true;
  }
  return false;
}

size_t Bytes(const Ranges& ranges) {
  size_t total = 0;
  for (const auto& [start, end] : ranges) total += end - start;
  return total;
}

// Every cut length behind the first part's last byte, `cuts` random ones before it (every
// one of those leaves the import table out, which Wine refuses, or reaches the checker);
// then `flips` random flips over the whole file.
std::vector<Damage> WindowsPlan(size_t size, size_t first_end, int cuts, int flips,
                                std::mt19937_64& random) {
  std::vector<Damage> plan;
  for (size_t length = first_end; length < size; ++length) plan.push_back({true, length, 0});
  for (int i = 0; i < cuts; ++i) plan.push_back({true, random() % first_end, 0});
  for (int i = 0; i < flips; ++i)
    plan.push_back({false, random() % size, static_cast<int>(random() % 8)});
  return plan;
}

}  // namespace

// "wine: Unhandled page fault ..." for an exception; exit 1 with "wine: failed to start" or
// (a file too short for a PE header) Wine's "Application could not be started" for an image
// its loader refused (the installer never exits 1).
Ending WineEnding(const testing::RunResult& r) {
  if (r.err.rfind("wine: Unhandled", 0) == 0 ||
      r.err.find("\nwine: Unhandled") != std::string::npos)
    return Ending::kCrash;
  if (r.exit_code == kTimedOut) return Ending::kHang;
  if (r.exit_code == 1 && (r.err.find("wine: failed to start") != std::string::npos ||
                           r.out.rfind("Application could not be started", 0) == 0))
    return Ending::kNotStarted;
  if (r.exit_code == 0) return Ending::kExit0;
  return r.exit_code == 255 ? Ending::kExit255 : Ending::kOther;
}

void CampaignWindows(const Options& o, const std::string& dir, Tally& tally) {
  if (testing::FindWine().empty() || !testing::Exists(VYN_WINDOWS_STUB_MAP)) {
    printf("Windows: left out (no Wine, or the Windows stub was not built)\n");
    return;
  }
  const std::string installer = BuildInstaller(
      dir, std::string(VYN_SOURCE_DIR) + "/examples/demo/demo.vyn", "windows", "SETUP-windows");
  const Ranges first = FirstPart(installer, VYN_WINDOWS_STUB_MAP);
  size_t first_end = 0;
  for (const auto& range : first) first_end = std::max(first_end, range.second);
  std::mt19937_64 random(o.seed + 2);
  const std::vector<Damage> plan =
      WindowsPlan(installer.size(), first_end, o.windows_cuts, o.windows_flips, random);
  tally.Begin("Windows", installer.size(), Bytes(first), plan.size());
  std::atomic<size_t> next{0};
  std::mutex lock;
  long run_again = 0;
  std::vector<std::thread> workers;
  for (int w = 0; w < o.jobs; ++w) {
    workers.emplace_back([&, w] {
      const std::string folder = dir + "/windows-" + std::to_string(w);
      std::filesystem::create_directories(folder);
      testing::WriteFileBytes(folder + "/GOOD.EXE", installer);
      testing::WineRunOptions run;
      run.c_folder = folder;
      run.args = {"/V"};
      run.env = {"VYN_THREADS=1"};
      run.timeout_seconds = kWineSeconds;
      run.warm_up_program = "GOOD.EXE";
      for (size_t i = next++; i < plan.size(); i = next++) {
        testing::WriteFileBytes(folder + "/SETUP.EXE", Damaged(installer, plan[i]));
        testing::RunResult r = testing::RunInWine(run);
        Ending ending = WineEnding(r);
        // Under load Wine itself now and then ends a run early with nothing written (a
        // damaged copy that ended so ended the same when run alone): a run that did not
        // end as it must behind the first part goes once more, and its second ending counts.
        const bool inside = Inside(first, plan[i]);
        const bool again =
            !inside && (ending != Ending::kExit255 || !Expected(installer, plan[i], r.err));
        if (again) {
          r = testing::RunInWine(run);
          ending = WineEnding(r);
        }
        std::lock_guard<std::mutex> hold(lock);
        run_again += again;
        tally.Add(plan[i], inside, ending, Expected(installer, plan[i], r.err), r.err);
      }
    });
  }
  for (std::thread& t : workers) t.join();
  tally.Report();
  printf("  %ld runs that did not end as they must at first were run again\n", run_again);
}

}  // namespace vyn::campaign
