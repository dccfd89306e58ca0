// The progress line of a build on a terminal's standard error, redrawn in place at most a
// few times a second (files, bytes of the total, percentage, ratio, speed, time left), and
// the summary line at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace vyn::pack {

struct BuildCounts {
  uint32_t files_done = 0;
  uint32_t files_total = 0;
  uint64_t bytes_total = 0;  // file bytes of all sources, known before the first block
  uint64_t bytes_in = 0;     // file bytes taken in so far
  uint64_t bytes_out = 0;    // stored block bytes written so far
};

class Progress {
 public:
  explicit Progress(bool enabled);
  void Update(const BuildCounts& counts);
  void Finish(const BuildCounts& counts, const std::string& output, uint64_t package_size,
              uint64_t stub_size);

 private:
  std::string Line(const BuildCounts& counts) const;
  double Seconds() const;

  bool enabled_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point last_draw_;
};

}  // namespace vyn::pack
