#pragma once

#include <cstdint>
#include <string>

namespace tovrik_proto {

// A civil date and time together with the UTC offset it was read in. The offset
// parts share one sign; east of UTC is positive.
struct Instant {
  int year = 0;
  unsigned month = 1;
  unsigned day = 1;
  unsigned hour = 0;
  unsigned minute = 0;
  unsigned second = 0;  // 60 on a leap second
  std::uint32_t nanosecond = 0;
  int offset_hours = 0;
  int offset_minutes = 0;
  int offset_seconds = 0;
};

// RFC 3339 text in the instant's own offset: fraction only when non-zero, without
// trailing zeros; "Z" for a zero offset. At most 35 bytes, one allocation.
// Out-of-range fields are clamped into their RFC 3339 range; offset seconds are dropped.
[[nodiscard]] std::string format_ts(const Instant& instant);

// The wall clock now, in UTC (ends in "Z"), to the clock's finest resolution.
[[nodiscard]] std::string now_ts();

}  // namespace tovrik_proto
