// DOS stamps to file times: the fields carried over into a day count (the civil-calendar
// day number of the proleptic Gregorian calendar), the local time then placed by
// TzSpecificLocalTimeToSystemTime, which applies the rules of that day.
#include "platform/windows/dos_stamp.h"

namespace vyn::platform {
namespace {

constexpr int64_t kTicksPerSecond = 10000000;
constexpr int64_t kDaysFrom1601To1970 = 134774;

// Days from 1970-01-01 to the given day of the proleptic Gregorian calendar (month 1-12).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t of_era = year - era * 400;
  const int64_t of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t of_cycle = of_era * 365 + of_era / 4 - of_era / 100 + of_year;
  return era * 146097 + of_cycle - 719468;
}

// The local time as Windows counts it, 100 ns since 1601-01-01, of the carried fields.
int64_t LocalTicksOfDosStamp(uint16_t time, uint16_t date) {
  int64_t year = 1980 + (date >> 9);
  int64_t month = ((date >> 5) & 0x0F) - 1;  // 0-11 when in range, as mktime counts
  year += month >= 0 ? month / 12 : (month - 11) / 12;
  month = ((month % 12) + 12) % 12;
  const int64_t days = DaysFromCivil(year, month + 1, 1) + (date & 0x1F) - 1;
  const int64_t seconds = (time >> 11) * 3600 + ((time >> 5) & 0x3F) * 60 + (time & 0x1F) * 2;
  return ((days + kDaysFrom1601To1970) * 86400 + seconds) * kTicksPerSecond;
}

}  // namespace

bool FileTimeOfDosStamp(uint16_t time, uint16_t date, FILETIME& stamp) {
  const auto ticks = static_cast<uint64_t>(LocalTicksOfDosStamp(time, date));
  const FILETIME local_ticks = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME local, universal;
  return FileTimeToSystemTime(&local_ticks, &local) &&
         TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) &&
         SystemTimeToFileTime(&universal, &stamp);
}

}  // namespace vyn::platform
