// DOS date/time stamps of file records, as scripts write them and as files carry them.
//
//   time word  hours 15-11, minutes 10-5, seconds / 2 4-0
//   date word  year - 1980 15-9, month 8-5, day 4-0
//
// A script writes "YYYY-MM-DD HH:MM:SS" (seconds truncated to DOS's 2). Any value that fits
// the fields is accepted, so that every stamp found in a package can be written back.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "extract/file_record_layout.h"

namespace vyn::pack {

using extract::DosDateTime;

inline constexpr int kDosFirstYear = 1980;
inline constexpr int kDosLastYear = 2107;

struct StampFields {
  int year, month, day, hours, minutes, seconds;
};

StampFields SplitStamp(DosDateTime stamp);
// Empty when a field does not fit its bits.
std::optional<DosDateTime> JoinStamp(const StampFields& fields);
// True when the fields name a real moment of the calendar.
bool IsCalendarStamp(const StampFields& fields);

// "YYYY-MM-DD HH:MM:SS", or "YYYY-MM-DD" for midnight; empty for any other text.
std::optional<StampFields> ParseStampText(const std::string& text);
std::string FormatStamp(DosDateTime stamp);

// The stamp a source gets by default: its modification time, capped by SOURCE_DATE_EPOCH
// when that is set, in local time, truncated to 2 seconds and clamped to 1980..2107.
DosDateTime DefaultStamp(time_t modified);
// The same moment back as seconds since the epoch, read as local time.
time_t StampToTime(DosDateTime stamp);

}  // namespace vyn::pack
