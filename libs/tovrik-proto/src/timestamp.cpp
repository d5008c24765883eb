/*
 * Formats an instant as text with a fixed-width date and time, an optional fraction, and either Z
 * or a numeric offset. format_ts first forces each field into a range that fits its digit count
 * and then writes into a buffer sized for the longest result. now_ts splits the system clock into
 * those fields and hands them over.
 */
#include <time.h>

#include <algorithm>
#include <chrono>

#include "tovrik_proto/timestamp.hpp"

namespace tovrik_proto {
namespace {

// Longest text: "9999-12-31T23:59:59.999999999+14:00".
constexpr std::size_t kMaxTsLength = 35;

// Fills the digits from the right with leading zeros, so 7 in width 2 is "07", and returns the
// position after them. Digits beyond width are dropped, which is why callers clamp first.
char* put_digits(char* p, unsigned value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    p[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  return p + width;
}

// Magnitude of a clamped offset part; clamping first keeps INT_MIN from being negated.
unsigned offset_magnitude(int part, int limit) {
  const int clamped = std::clamp(part, -limit, limit);
  return static_cast<unsigned>(clamped < 0 ? -clamped : clamped);
}

}  // namespace

std::string format_ts(const Instant& t) {
  const auto year = static_cast<unsigned>(std::clamp(t.year, 0, 9999));
  const unsigned month = std::clamp(t.month, 1u, 12u);
  const unsigned day = std::clamp(t.day, 1u, 31u);
  const unsigned hour = std::min(t.hour, 23u);
  const unsigned minute = std::min(t.minute, 59u);
  // 60 is kept, since a leap second carries that number.
  const unsigned second = std::min(t.second, 60u);
  const std::uint32_t nanosecond = std::min<std::uint32_t>(t.nanosecond, 999'999'999);
  const unsigned offset_hours = offset_magnitude(t.offset_hours, 23);
  const unsigned offset_minutes = offset_magnitude(t.offset_minutes, 59);
  // One negative part makes the whole offset negative: hours 0 with minutes -30 gives "-00:30", a
  // sign the hour alone could not carry.
  const bool west = t.offset_hours < 0 || t.offset_minutes < 0;

  std::string out;
  out.resize_and_overwrite(kMaxTsLength, [&](char* const begin, std::size_t) {
    char* p = put_digits(begin, year, 4);
    *p++ = '-';
    p = put_digits(p, month, 2);
    *p++ = '-';
    p = put_digits(p, day, 2);
    *p++ = 'T';
    p = put_digits(p, hour, 2);
    *p++ = ':';
    p = put_digits(p, minute, 2);
    *p++ = ':';
    p = put_digits(p, second, 2);
    if (nanosecond != 0) {
      *p++ = '.';
      // Writes all nine digits and then cuts the zeros at the end: 120000000 becomes ".120000000"
      // and then ".12".
      p = put_digits(p, nanosecond, 9);
      while (p[-1] == '0')
        --p;  // stops at the last non-zero digit, since nanosecond != 0
    }
    if (offset_hours == 0 && offset_minutes == 0) {
      *p++ = 'Z';
    } else {
      *p++ = west ? '-' : '+';
      p = put_digits(p, offset_hours, 2);
      *p++ = ':';
      p = put_digits(p, offset_minutes, 2);
    }
    return static_cast<std::size_t>(p - begin);
  });
  return out;
}

std::string now_ts() {
  using namespace std::chrono;
  timespec ts{};
  // CLOCK_REALTIME always exists and ts is valid, so this cannot fail.
  clock_gettime(CLOCK_REALTIME, &ts);
  const sys_seconds secs{seconds{ts.tv_sec}};
  // floor rounds towards the past, so the time of day stays non-negative before 1970: -1 s gives
  // 1969-12-31 and 23:59:59.
  const sys_days date = floor<days>(secs);
  const year_month_day ymd{date};
  const hh_mm_ss time{secs - date};
  return format_ts(Instant{
      .year = static_cast<int>(ymd.year()),
      .month = static_cast<unsigned>(ymd.month()),
      .day = static_cast<unsigned>(ymd.day()),
      .hour = static_cast<unsigned>(time.hours().count()),
      .minute = static_cast<unsigned>(time.minutes().count()),
      .second = static_cast<unsigned>(time.seconds().count()),
      .nanosecond = static_cast<std::uint32_t>(ts.tv_nsec),
  });
}

}  // namespace tovrik_proto
