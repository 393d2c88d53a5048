// driver/TCtime_test.cpp: the calendar split of a tick count counted from
// 1601-01-01 (which also gives the elapsed time the driver prints), and a capture
// of the current moment.
#include "driver/TCtime.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr uint64_t kTicksPerSecond = 10000000;
constexpr uint64_t kTicksPerMs = 10000;

// "YYYY-MM-DD wD hh:mm:ss.mmm", the day of week counted from Sunday = 0.
std::string show(const TCtime::Fields& f) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d w%d %02d:%02d:%02d.%03d", f.year, f.month, f.day,
                f.dayOfWeek, f.hour, f.minute, f.second, f.millisecond);
  return text;
}

struct SplitCase {
  uint64_t ticks;
  const char* fields;
};
const SplitCase kSplitCases[] = {
    {0, "1601-01-01 w1 00:00:00.000"},  // the epoch is a Monday
    {(3600 + 2 * 60 + 3) * kTicksPerSecond + 4 * kTicksPerMs, "1601-01-01 w1 01:02:03.004"},
    {(2 * 3600 + 59 * 60 + 59) * kTicksPerSecond + 999 * kTicksPerMs, "1601-01-01 w1 02:59:59.999"},
    {kTicksPerMs - 1, "1601-01-01 w1 00:00:00.000"},  // part of a millisecond is dropped
    {kTicksPerMs, "1601-01-01 w1 00:00:00.001"},
    {86400 * kTicksPerSecond, "1601-01-02 w2 00:00:00.000"},
    {364 * 86400 * kTicksPerSecond, "1601-12-31 w1 00:00:00.000"},
    {365 * 86400 * kTicksPerSecond, "1602-01-01 w2 00:00:00.000"},
    {9440496000 * kTicksPerSecond, "1900-02-28 w3 00:00:00.000"},  // 1900 has no Feb 29
    {9440582400 * kTicksPerSecond, "1900-03-01 w4 00:00:00.000"},
    {11644473600 * kTicksPerSecond, "1970-01-01 w4 00:00:00.000"},
    {12596256000 * kTicksPerSecond, "2000-02-29 w2 00:00:00.000"},  // 2000 has one
    {12596342400 * kTicksPerSecond, "2000-03-01 w3 00:00:00.000"},
    {13380163199 * kTicksPerSecond + kTicksPerSecond - 1, "2024-12-31 w2 23:59:59.999"},
};

TEST(TCtimeTest, SplitGivesCalendarFields) {
  for (const SplitCase& c : kSplitCases) {
    SCOPED_TRACE(c.fields);
    EXPECT_EQ(c.fields, show(TCtime::split(c.ticks)));
  }
}

TEST(TCtimeTest, CaptureHoldsLocalNowAndItsSplit) {
  TCtime now;
  EXPECT_EQ(show(TCtime::split(now.ticks())), show(now.fields()));
  // Local time lies within a day of UTC.
  int64_t seconds = static_cast<int64_t>(now.ticks() / kTicksPerSecond) - 11644473600;
  int64_t utc = static_cast<int64_t>(std::time(nullptr));
  EXPECT_LT(seconds - utc < 0 ? utc - seconds : seconds - utc, 86400);
  now.capture();
  EXPECT_EQ(show(TCtime::split(now.ticks())), show(now.fields()));
}

}  // namespace
