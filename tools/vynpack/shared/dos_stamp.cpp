// DOS stamps: packing and unpacking the two words, the script's text form, and the
// default taken from a source's modification time.
#include "shared/dos_stamp.h"

#include <cstdio>
#include <cstdlib>

namespace vyn::pack {
namespace {

// Converts between DOS stamps, script text and time_t, with StampFields as the form in between.
// The checks are split: ParseStampText looks at the shape of the text, JoinStamp at whether the
// fields fit their bits, and IsCalendarStamp at the calendar ranges. So "2024-13-01" parses and
// joins, but fails IsCalendarStamp.
constexpr int kDaysInMonth[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool Fits(int value, int low, int high) {
  return value >= low && value <= high;
}

}  // namespace

StampFields SplitStamp(DosDateTime stamp) {
  // The date word 0x5A21 holds 45, 1 and 1, which is 2025-01-01; the time word 0x6DAF holds 13, 45
  // and 15, which is 13:45:30.
  return StampFields{kDosFirstYear + (stamp.date >> 9),
                     (stamp.date >> 5) & 0xF,
                     stamp.date & 0x1F,
                     stamp.time >> 11,
                     (stamp.time >> 5) & 0x3F,
                     (stamp.time & 0x1F) * 2};
}

std::optional<DosDateTime> JoinStamp(const StampFields& f) {
  if (!Fits(f.year, kDosFirstYear, kDosLastYear) || !Fits(f.month, 0, 15) || !Fits(f.day, 0, 31) ||
      !Fits(f.hours, 0, 31) || !Fits(f.minutes, 0, 63) || !Fits(f.seconds, 0, 63)) {
    return std::nullopt;
  }
  DosDateTime stamp;
  stamp.time = static_cast<uint16_t>((f.hours << 11) | (f.minutes << 5) | (f.seconds / 2));
  stamp.date = static_cast<uint16_t>(((f.year - kDosFirstYear) << 9) | (f.month << 5) | f.day);
  return stamp;
}

bool IsCalendarStamp(const StampFields& f) {
  // The month is tested first, so that the index into kDaysInMonth stays within 0 to 11.
  return Fits(f.month, 1, 12) && Fits(f.day, 1, kDaysInMonth[f.month - 1]) &&
         Fits(f.hours, 0, 23) && Fits(f.minutes, 0, 59) && Fits(f.seconds, 0, 59);
}

std::optional<StampFields> ParseStampText(const std::string& text) {
  StampFields f{0, 0, 0, 0, 0, 0};
  int used = 0;
  // %n stores how many characters were read and does not count towards the 6; comparing it with
  // the size refuses text left over at the end.
  if (sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &f.year, &f.month, &f.day, &f.hours,
             &f.minutes, &f.seconds, &used) == 6 &&
      static_cast<size_t>(used) == text.size()) {
    return f;
  }
  f = StampFields{0, 0, 0, 0, 0, 0};
  if (sscanf(text.c_str(), "%4d-%2d-%2d%n", &f.year, &f.month, &f.day, &used) == 3 &&
      static_cast<size_t>(used) == text.size()) {
    return f;
  }
  return std::nullopt;
}

std::string FormatStamp(DosDateTime stamp) {
  const StampFields f = SplitStamp(stamp);
  char text[48];
  snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", f.year, f.month, f.day, f.hours,
           f.minutes, f.seconds);
  return text;
}

DosDateTime DefaultStamp(time_t modified) {
  if (const char* epoch = getenv("SOURCE_DATE_EPOCH"); epoch != nullptr && *epoch != '\0') {
    char* end = nullptr;
    const long long cap = strtoll(epoch, &end, 10);
    // The variable can only lower the time; a value with other text behind its number is ignored.
    if (*end == '\0' && cap < modified) modified = static_cast<time_t>(cap);
  }
  struct tm local {};
  localtime_r(&modified, &local);
  StampFields f{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                local.tm_hour,        local.tm_min,     local.tm_sec};
  if (f.year < kDosFirstYear) f = StampFields{kDosFirstYear, 1, 1, 0, 0, 0};
  if (f.year > kDosLastYear) f = StampFields{kDosLastYear, 12, 31, 23, 59, 58};
  // Second 60 would be stored as 30 and read back as 60.
  if (f.seconds > 58) f.seconds = 58;  // a leap second
  // The clamps above leave the fields within JoinStamp's ranges, so there is a value to take.
  return *JoinStamp(f);
}

time_t StampToTime(DosDateTime stamp) {
  const StampFields f = SplitStamp(stamp);
  struct tm local {};
  local.tm_year = f.year - 1900;
  local.tm_mon = f.month - 1;
  local.tm_mday = f.day;
  local.tm_hour = f.hours;
  local.tm_min = f.minutes;
  local.tm_sec = f.seconds;
  // With -1 mktime works out itself whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return mktime(&local);
}

}  // namespace vyn::pack
