// driver/TCtime.cpp: the system clock as local ticks since 1601, and the calendar
// split of a tick count.
#include "driver/TCtime.h"

#include <time.h>

namespace {

// Reads the system clock, shifts it to local time counted from 1601, and breaks such a count into
// calendar fields by integer arithmetic alone. A capture takes the count first and splits that
// same value, so count and fields describe one moment.
constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kSecondsFrom1601To1970 = 11644473600ull;

uint64_t localTicksNow() {
  struct timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  time_t seconds = now.tv_sec;
  struct tm local;
  // If the local conversion fails, the offset is 0 and the count holds UTC.
  long offset = localtime_r(&seconds, &local) ? local.tm_gmtoff : 0;
  int64_t s = static_cast<int64_t>(now.tv_sec) + offset + static_cast<int64_t>(kSecondsFrom1601To1970);
  // Clamped while still signed: a negative value would wrap to a huge count in the cast below.
  if (s < 0) s = 0;
  return static_cast<uint64_t>(s) * kTicksPerSecond + static_cast<uint64_t>(now.tv_nsec) / 100;
}

}  // namespace

TCtime::TCtime() { capture(); }

void TCtime::capture() {
  ticks_ = localTicksNow();
  fields_ = split(ticks_);
}

TCtime::Fields TCtime::split(uint64_t ticks) {
  Fields f{};
  uint64_t ms = ticks / 10000;
  f.millisecond = static_cast<uint16_t>(ms % 1000);
  uint64_t seconds = ms / 1000;
  f.second = static_cast<uint16_t>(seconds % 60);
  f.minute = static_cast<uint16_t>(seconds / 60 % 60);
  f.hour = static_cast<uint16_t>(seconds / 3600 % 24);
  int64_t days = static_cast<int64_t>(seconds / 86400);
  f.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);
  // Civil date from a day count (days since 0000-03-01 in the proleptic calendar).
  int64_t z = days + 584694;  // 1601-01-01 counted from 0000-03-01
  // Years start on 1 March here, so a leap day comes last. Tick 0 gives z 584694, era 4, doe 306,
  // yoe 0, doy 306, mp 10: day 1, month 1, year 1601.
  int64_t era = z / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  int64_t day = doy - (153 * mp + 2) / 5 + 1;
  int64_t month = mp < 10 ? mp + 3 : mp - 9;
  int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  f.year = static_cast<uint16_t>(year);
  f.month = static_cast<uint16_t>(month);
  f.day = static_cast<uint16_t>(day);
  return f;
}
