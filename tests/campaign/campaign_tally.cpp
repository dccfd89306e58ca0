// The campaign's expected messages and its table of endings.
#include "campaign_tally.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "platform/common/seal.h"
#include "seal_fixture.h"

namespace vyn::campaign {
namespace {

// Seconds on the steady clock, whose zero is arbitrary: only differences between two calls mean
// anything.
double Now() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Little-endian, lowest byte first. The cast to uint8_t keeps a byte of 0x80 or more from being
// sign-extended over the higher bits. The index is not checked, so the field must lie within
// `bytes`.
uint64_t Get(const std::string& bytes, size_t at, int width) {
  uint64_t value = 0;
  for (int i = 0; i < width; ++i) value |= uint64_t{static_cast<uint8_t>(bytes[at + i])} << (8 * i);
  return value;
}

std::string Incomplete(uint64_t present, uint64_t sealed) {
  return "The installer is damaged or incomplete: " + std::to_string(present) + " of " +
         std::to_string(sealed) + " bytes are there";
}

}  // namespace

// The match is exact, so added or missing text around the message counts as another text.
bool Expected(const std::string& installer, const Damage& d, const std::string& err) {
  const size_t record = testing::FindSealRecord(installer).value_or(0);
  if (d.cut) return err == Incomplete(d.at, installer.size());
  // For damage in front of the record this unsigned difference wraps to a huge value, fails both
  // range tests below and so falls through to the checksum message.
  const size_t into = d.at - record;
  if (into >= startup::kSealStateOffset && into < startup::kSealLengthOffset)
    return err == "The installer is damaged: its seal record is damaged";
  if (into >= startup::kSealLengthOffset && into < startup::kSealChecksumOffset) {
    // The length the damaged copy claims, computed from the undamaged one: bit 3 of the field's
    // byte 1 is bit 8 * 1 + 3 = 11, so a sealed length of 100000 becomes 102048 and the message
    // reads "100000 of 102048".
    const uint64_t sealed = Get(installer, record + startup::kSealLengthOffset, 8) ^
                            (uint64_t{1} << (8 * (into - startup::kSealLengthOffset) + d.bit));
    return err == Incomplete(installer.size(), sealed);
  }
  return err == "The installer is damaged: it does not match its checksum";
}

bool ReadUntilEnd(int fd, std::string& out, int seconds) {
  const double deadline = Now() + seconds;
  for (;;) {
    const double left = deadline - Now();
    if (left <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    // The added millisecond keeps a remainder below 1 ms from becoming a timeout of 0, which would
    // spin. A timeout or an interrupted poll goes back to the deadline check.
    if (poll(&p, 1, static_cast<int>(left * 1000) + 1) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    // A read error counts as the end too.
    if (n <= 0) return true;
    out.append(buffer, static_cast<size_t>(n));
  }
}

void Tally::Begin(const char* platform, size_t size, size_t first_part, size_t runs) {
  // The verdict over all platforms must outlive the reset of everything else.
  const bool all_sound = all_sound_;
  *this = Tally{};
  all_sound_ = all_sound;
  platform_ = platform;
  size_ = size;
  first_part_ = first_part;
  runs_ = runs;
  started_ = Now();
}

void Tally::Add(const Damage& d, bool inside, Ending ending, bool expected_text,
                const std::string& err) {
  const int column =
      d.cut ? (inside ? kCutsInside : kCutsBehind) : (inside ? kFlipsInside : kFlipsBehind);
  // Exit 0 and kOther stay in this row.
  int row = kOtherExit;
  if (ending == Ending::kExit255) row = expected_text ? kNamed : kWrongText;
  if (ending == Ending::kCrash) row = kCrash;
  if (ending == Ending::kHang) row = kHang;
  if (ending == Ending::kNotStarted) row = kNotStarted;
  ++counts_[row][column];
  // Damage inside the first part is counted but never makes the platform unsound.
  if (inside || row == kNamed) return;
  sound_ = false;
  // Each noted run ends in a newline, so counting them caps the list at ten runs.
  if (std::count(unsound_.begin(), unsound_.end(), '\n') < 10) {
    unsound_ += "    " + std::string(d.cut ? "cut to " : "flip at ") + std::to_string(d.at) +
                (d.cut ? "" : " bit " + std::to_string(d.bit)) + ": ending " +
                std::to_string(static_cast<int>(ending)) + ", \"" + err.substr(0, 80) + "\"\n";
  }
}

void Tally::Report() {
  static const char* const kRowNames[kRows] = {"named (exit 255, its message)",
                                               "exit 255, another text",
                                               "another exit",
                                               "crash (signal)",
                                               "hang (timeout)",
                                               "not started by the system"};
  printf(
      "%s: installer of %zu bytes, first part %zu bytes (%.2f%% of the file); %zu runs "
      "in %.0f s\n",
      platform_.c_str(), size_, first_part_,
      100.0 * static_cast<double>(first_part_) / static_cast<double>(size_), runs_,
      Now() - started_);
  printf("  %-32s %13s %13s %13s %13s\n", "", "cuts behind", "cuts inside", "flips behind",
         "flips inside");
  for (int r = 0; r < kRows; ++r) {
    printf("  %-32s %13ld %13ld %13ld %13ld\n", kRowNames[r], counts_[r][kCutsBehind],
           counts_[r][kCutsInside], counts_[r][kFlipsBehind], counts_[r][kFlipsInside]);
  }
  printf("  %s\n%s",
         sound_ ? "behind the first part: every run named its damage"
                : "behind the first part: NOT every run named its damage, as",
         unsound_.c_str());
  fflush(stdout);
  // Only here does a platform's result reach AllSound(), so Report must run before the next Begin
  // resets `sound_`.
  all_sound_ = all_sound_ && sound_;
}

}  // namespace vyn::campaign
