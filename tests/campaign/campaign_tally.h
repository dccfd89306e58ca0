// What the cut-and-flip campaign counts: how each damaged run ended, against the message
// its damage must give, apart for damage inside the first part of the image (the headers
// and the seal checker) and behind it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vyn::campaign {

// A damaged copy: cut to `at` bytes, or with bit `bit` of byte `at` inverted.
struct Damage {
  bool cut = false;
  size_t at = 0;
  int bit = 0;
};

enum class Ending { kExit255, kExit0, kCrash, kHang, kNotStarted, kOther };

// Whether `err` is the seal's message for `damage` of `installer`: the counts of a cut,
// the checksum for a changed byte, the record's own faults for a changed field.
bool Expected(const std::string& installer, const Damage& damage, const std::string& err);

// Reads `fd` to its end into `out`; false when it has not ended within `seconds`.
bool ReadUntilEnd(int fd, std::string& out, int seconds);

class Tally {
 public:
  void Begin(const char* platform, size_t size, size_t first_part, size_t runs);
  // `inside`: the damage reaches into the first part.
  void Add(const Damage& damage, bool inside, Ending ending, bool expected_text,
           const std::string& err);
  void Report();
  // No crash, hang, failed start or wrong ending behind the first part, on any platform.
  bool AllSound() const { return all_sound_; }

 private:
  enum Row { kNamed, kWrongText, kOtherExit, kCrash, kHang, kNotStarted, kRows };
  enum Column { kCutsBehind, kCutsInside, kFlipsBehind, kFlipsInside, kColumns };
  long counts_[kRows][kColumns] = {};
  bool sound_ = true;      // this platform's runs
  bool all_sound_ = true;  // every platform's
  std::string platform_;
  std::string unsound_;  // the first few runs behind the first part that did not name it
  size_t size_ = 0, first_part_ = 0, runs_ = 0;
  double started_ = 0;
};

}  // namespace vyn::campaign
