// What the campaign's parts share: its options, the installers it damages, the plan of
// damage, and the runs on Linux, in DOSBox and under Wine that both kinds of damage (cut or
// flipped, and flipped then sealed again) take.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "campaign_tally.h"
#include "installer_run.h"

namespace vyn::campaign {

struct Options {
  int flips = 10000, dos_cuts = -1, dos_flips = 10000;  // -1: every cut length
  int windows_cuts = 1000, windows_flips = 4000;        // Wine runs take 0.1 s or more
  int resealed = 1000;                                  // resealed runs on each platform
  int jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  unsigned seed = 1;
  std::string save;  // a folder for the resealed installers whose runs were unsound
  bool linux_runs = true, dos_runs = true, windows_runs = true, resealed_runs = true;
};

// The installer vynpack builds of `script` for `target`, written to `dir`/`name`.
std::string BuildInstaller(const std::string& dir, const std::string& script, const char* target,
                           const std::string& name);

std::string Damaged(const std::string& installer, const Damage& damage);

// Every cut length (every `inside_step`th below `first`), or `cuts` random ones; then
// `flips` random flips.
std::vector<Damage> Plan(size_t size, size_t first, size_t inside_step, long cuts, size_t flips,
                         std::mt19937_64& random);

// One Linux run of `program` in `folder` with standard input empty and standard error
// into `err`, killed after 10 s.
Ending RunLinux(const std::string& program, const std::string& folder,
                const std::vector<std::string>& args, const std::vector<std::string>& env,
                std::string& err);

// A DOS batch: the programs, each C:\Snnnnnnn.EXE with its command tail, their outputs on D:.
struct DosRun {
  size_t index;
  std::string bytes;
  std::string tail;
};
std::string DosName(size_t index);
void PlaceDosBatch(const std::string& root, const std::vector<DosRun>& runs);
// Runs DOSBox over the batch; false when it was killed for a run that did not end.
bool RunDosBatch(const std::string& root, const std::vector<DosRun>& runs);
// The ending of a run from its code file, empty when it has none.
std::optional<Ending> DosEnding(const std::string& root, size_t index, std::string& err,
                                int& exit_code);

// How a run under Wine ended, Wine's own ends told apart: an exception no handler took, an
// image its loader refused.
Ending WineEnding(const testing::RunResult& result);

// Up to `most` runs from the end of `queue` for a worker, counted in `busy` until the
// worker calls DoneBatch; waits while the queue is empty but a busy worker may still give
// runs back (those behind a hang); empty when every run is done.
template <typename T>
std::vector<T> TakeBatch(std::vector<T>& queue, size_t most, int& busy, std::mutex& lock) {
  for (;;) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (!queue.empty()) {
        const long take = static_cast<long>(std::min(most, queue.size()));
        std::vector<T> runs(std::make_move_iterator(queue.end() - take),
                            std::make_move_iterator(queue.end()));
        queue.resize(queue.size() - static_cast<size_t>(take));
        ++busy;
        return runs;
      }
      if (busy == 0) return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
}

inline void DoneBatch(int& busy, std::mutex& lock) {
  std::lock_guard<std::mutex> hold(lock);
  --busy;
}

void CampaignWindows(const Options& options, const std::string& dir, Tally& tally);
// Damage behind each stub sealed again: returns false when a run was unsound.
bool CampaignResealed(const Options& options, const std::string& dir);

}  // namespace vyn::campaign
