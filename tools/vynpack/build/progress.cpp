// Progress: "\r" and the line, padded to wipe out a longer earlier one. Time left is the
// time so far scaled by the bytes still to come.
#include "build/progress.h"

#include <cstdio>

namespace vyn::pack {
namespace {

// Update drops calls that come sooner than this after the last drawn line.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);
constexpr double kMebibyte = 1024.0 * 1024.0;
constexpr double kPercent = 100.0;

// Gives out as a percentage of in: 50 bytes stored for 200 read is 25. With nothing read it gives
// 100, which also avoids dividing by zero.
double Ratio(uint64_t out, uint64_t in) {
  return in == 0 ? kPercent : kPercent * static_cast<double>(out) / static_cast<double>(in);
}

}  // namespace

// last_draw_ copies start_, so start_ has to stay declared before it in the class. It also means
// that nothing is drawn in the first 100 ms.
Progress::Progress(bool enabled)
    : enabled_(enabled), start_(std::chrono::steady_clock::now()), last_draw_(start_) {}

double Progress::Seconds() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::string Progress::Line(const BuildCounts& c) const {
  const double seconds = Seconds();
  const double in = static_cast<double>(c.bytes_in);
  const double total = static_cast<double>(c.bytes_total);
  const double speed = seconds > 0 ? in / kMebibyte / seconds : 0;
  // A build without any file bytes counts as 100% done.
  const double percent = total > 0 ? kPercent * in / total : kPercent;
  char left[32] = "";
  // Both bounds matter: bytes_in divides below, and once all bytes are in there is no time left to
  // show. After 10 s with 25 of 100 MiB read, the rest is 10 * 75 / 25 = 30 s, shown as 0:30;
  // adding 0.5 rounds to the nearest second.
  if (c.bytes_in > 0 && c.bytes_in < c.bytes_total) {
    const auto rest = static_cast<long>(seconds * (total - in) / in + 0.5);
    snprintf(left, sizeof left, "  %ld:%02ld left", rest / 60, rest % 60);
  }
  char line[200];
  snprintf(line, sizeof line, "files %u/%u  %.1f/%.1f MiB  %3.0f%%  ratio %.1f%%  %.1f MiB/s%s",
           c.files_done, c.files_total, in / kMebibyte, total / kMebibyte, percent,
           Ratio(c.bytes_out, c.bytes_in), speed, left);
  return line;
}

void Progress::Update(const BuildCounts& counts) {
  if (!enabled_) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_draw_ < kRedrawInterval) return;
  last_draw_ = now;
  // Padding to 79 columns overwrites a longer earlier line and stays short of the last column of
  // an 80-column terminal, where the cursor could wrap. It pads but does not cut.
  fprintf(stderr, "\r%-79s", Line(counts).c_str());
  fflush(stderr);
}

// Blanks the progress line first and returns to column one, so that the summary starts on an empty
// line.
void Progress::Finish(const BuildCounts& c, const std::string& output, uint64_t package_size,
                      uint64_t stub_size) {
  if (!enabled_) return;
  fprintf(stderr, "\r%-79s\r", "");
  fprintf(
      stderr,
      "%s: %u files, %llu bytes stored in %llu (%.1f%%); package %llu bytes, stub %llu; %.2f s\n",
      output.c_str(), c.files_total, static_cast<unsigned long long>(c.bytes_in),
      static_cast<unsigned long long>(c.bytes_out), Ratio(c.bytes_out, c.bytes_in),
      static_cast<unsigned long long>(package_size), static_cast<unsigned long long>(stub_size),
      Seconds());
}

}  // namespace vyn::pack
