// driver/TCtime.h: a local time stamp as 100-nanosecond ticks since 1601-01-01
// 00:00:00, split into calendar fields. The driver times a run with two of them.
#ifndef JMOLD_DRIVER_TCTIME_H
#define JMOLD_DRIVER_TCTIME_H

#include <cstdint>

class TCtime {
 public:
  struct Fields {
    uint16_t year, month, day, dayOfWeek, hour, minute, second, millisecond;
  };

  // Captures the current moment.
  TCtime();
  // Captures the current moment again.
  void capture();
  uint64_t ticks() const { return ticks_; }
  const Fields& fields() const { return fields_; }
  // Splits a tick count into calendar fields, counting from 1601-01-01 00:00:00.000
  // (a Monday; day of week 0 is Sunday).
  static Fields split(uint64_t ticks);

 private:
  uint64_t ticks_ = 0;
  Fields fields_{};
};

#endif  // JMOLD_DRIVER_TCTIME_H
