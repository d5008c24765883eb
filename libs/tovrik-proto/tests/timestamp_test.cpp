/*
 * Tests the RFC 3339 text that format_ts writes and now_ts returns. Named cases compare exact
 * output for ordinary and out-of-range instants, and a sweep over combined values checks shape and
 * length. The clock test converts a system time to an Instant, formats it and parses it back,
 * which proves the two helpers before they judge now_ts.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <regex>
#include <string>

#include "tovrik_proto/timestamp.hpp"

namespace tovrik_proto {
namespace {

using std::chrono::system_clock;

// Date, time, optional fraction without trailing zeros, then Z or a ±hh:mm offset.
const std::regex kRfc3339(
    R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d{0,8}[1-9])?(Z|[+-]\d{2}:\d{2}))");

// The Instant initialisers list year, month, day, hour, minute, second, nanoseconds, then the
// offset's hours, minutes and seconds. The name becomes part of the test's name.
struct FormatCase {
  const char* name;
  Instant instant;
  const char* expected;
};

class FormatTs : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTs, WritesExpectedText) {
  EXPECT_EQ(format_ts(GetParam().instant), GetParam().expected);
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique
// within an instantiation, hence the run-together words.
std::string case_name(const testing::TestParamInfo<FormatCase>& info) {
  return info.param.name;
}

// WestUnderAnHour has zero offset hours, so the minus sign must come from the minutes: {0, -30}
// gives "-00:30". The fraction cases fix both ends: 100 ns keeps its leading zeros as ".0000001",
// and 120'000'000 ns shrinks to ".12".
INSTANTIATE_TEST_SUITE_P(
    Timestamp, FormatTs,
    testing::Values(
        FormatCase{"LeapDay", {2024, 2, 29, 23, 59, 59, 0, 0, 0, 0}, "2024-02-29T23:59:59Z"},
        FormatCase{
            "HalfSecond", {2023, 3, 1, 0, 0, 0, 500'000'000, 0, 0, 0}, "2023-03-01T00:00:00.5Z"},
        FormatCase{"Longest",
                   {9999, 12, 31, 23, 59, 59, 999'999'999, 14, 0, 0},
                   "9999-12-31T23:59:59.999999999+14:00"},
        FormatCase{"YearZero", {0, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "0000-01-01T00:00:00Z"},
        FormatCase{"YearPadded", {5, 6, 7, 8, 9, 10, 0, 0, 0, 0}, "0005-06-07T08:09:10Z"},
        FormatCase{
            "WestUnderAnHour", {2024, 1, 2, 3, 4, 5, 0, 0, -30, 0}, "2024-01-02T03:04:05-00:30"},
        FormatCase{"EastHalfHour", {2024, 1, 2, 3, 4, 5, 0, 5, 30, 0}, "2024-01-02T03:04:05+05:30"},
        FormatCase{"West", {2024, 1, 2, 3, 4, 5, 0, -8, 0, 0}, "2024-01-02T03:04:05-08:00"},
        FormatCase{"LeadingZerosKept",
                   {2024, 1, 2, 3, 4, 5, 100, 0, 0, 0},
                   "2024-01-02T03:04:05.0000001Z"},
        FormatCase{
            "OneNanosecond", {2024, 1, 2, 3, 4, 5, 1, 0, 0, 0}, "2024-01-02T03:04:05.000000001Z"},
        FormatCase{"TrailingZerosDropped",
                   {2024, 1, 2, 3, 4, 5, 120'000'000, 0, 0, 0},
                   "2024-01-02T03:04:05.12Z"},
        FormatCase{"AllNineDigits",
                   {2024, 1, 2, 3, 4, 5, 123'456'789, 0, 0, 0},
                   "2024-01-02T03:04:05.123456789Z"},
        FormatCase{"LeapSecond", {2016, 12, 31, 23, 59, 60, 0, 0, 0, 0}, "2016-12-31T23:59:60Z"}),
    case_name);

// Inputs callers never pass are clamped, so the text stays well-formed and within bounds.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, FormatTs,
    testing::Values(
        FormatCase{"NegativeYear", {-1, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "0000-01-01T00:00:00Z"},
        FormatCase{"LowestYear", {INT_MIN, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "0000-01-01T00:00:00Z"},
        FormatCase{"FiveDigitYear", {10000, 1, 1, 0, 0, 0, 0, 0, 0, 0}, "9999-01-01T00:00:00Z"},
        FormatCase{"ZeroMonthAndDay", {2024, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "2024-01-01T00:00:00Z"},
        FormatCase{"FieldsTooLarge",
                   {2024, 13, 32, 24, 60, 61, 1'000'000'000, 0, 0, 0},
                   "2024-12-31T23:59:60.999999999Z"},
        FormatCase{"OffsetOfADay", {2024, 1, 1, 0, 0, 0, 0, 24, 0, 0}, "2024-01-01T00:00:00+23:00"},
        FormatCase{"LowestOffset",
                   {2024, 1, 1, 0, 0, 0, 0, INT_MIN, INT_MIN, INT_MIN},
                   "2024-01-01T00:00:00-23:59"},
        FormatCase{"OffsetSecondsDropped",
                   {2024, 1, 1, 0, 0, 0, 0, 1, 0, 30},
                   "2024-01-01T00:00:00+01:00"},
        FormatCase{
            "OnlyOffsetSeconds", {2024, 1, 1, 0, 0, 0, 0, 0, 0, -30}, "2024-01-01T00:00:00Z"},
        FormatCase{
            "MixedOffsetSigns", {2024, 1, 1, 0, 0, 0, 0, 1, -30, 0}, "2024-01-01T00:00:00-01:30"}),
    case_name);

TEST(Timestamp, EveryCombinationIsWellFormedAndBounded) {
  const int years[] = {0, 5, 1970, 9999};
  // The values vary the fraction's printed width: 0 omits it, 500'000'000 needs one digit,
  // 999'999'990 eight and 1 all nine.
  const std::uint32_t nanoseconds[] = {0, 1, 10, 100, 500'000'000, 999'999'990, 999'999'999};
  const int offsets[][2] = {{0, 0}, {0, -30}, {5, 30}, {-8, 0}, {14, 0}, {-23, -59}};
  for (const int year : years) {
    for (const std::uint32_t ns : nanoseconds) {
      for (const auto& [hours, minutes] : offsets) {
        const std::string text = format_ts({year, 12, 31, 23, 59, 59, ns, hours, minutes, 0});
        EXPECT_TRUE(std::regex_match(text, kRfc3339)) << text;
        // The shortest form is a 10-character date, 'T', an 8-character time and 'Z', which makes
        // 20.
        EXPECT_GE(text.size(), 20u) << text;
        // The longest has 19 characters up to the seconds, 10 for the point and nine digits, and 6
        // for the offset, which makes 35.
        EXPECT_LE(text.size(), 35u) << text;
      }
    }
  }
}

// Reads back the UTC text now_ts writes.
system_clock::time_point parse_utc(const std::string& text) {
  using namespace std::chrono;
  // Reads by fixed position, which works because the year is padded to four digits and the other
  // fields to two.
  const auto field = [&](std::size_t pos, std::size_t len) {
    return std::stoi(text.substr(pos, len));
  };
  const sys_days date{year{field(0, 4)} / field(5, 2) / field(8, 2)};
  nanoseconds fraction{0};
  // Index 19 follows the seconds and holds either the point or the closing 'Z'.
  if (text[19] == '.') {
    // Subtracting 21 leaves out the 20 characters through the point and the final 'Z'.
    // "2024-01-02T03:04:05.12Z" has 23 characters, so two digits remain; padding on the right
    // turns "12" into 120000000 nanoseconds, whereas reading it directly would give 12.
    std::string digits = text.substr(20, text.size() - 21);
    digits.resize(9, '0');
    fraction = nanoseconds{std::stoll(digits)};
  }
  return date + hours{field(11, 2)} + minutes{field(14, 2)} + seconds{field(17, 2)} + fraction;
}

Instant utc_instant(system_clock::time_point tp) {
  using namespace std::chrono;
  // floor rounds towards the past, so the time of day stays non-negative even for instants before
  // 1970.
  const sys_days date = floor<days>(tp);
  const year_month_day ymd{date};
  const hh_mm_ss time{floor<nanoseconds>(tp - date)};
  return {static_cast<int>(ymd.year()),
          static_cast<unsigned>(ymd.month()),
          static_cast<unsigned>(ymd.day()),
          static_cast<unsigned>(time.hours().count()),
          static_cast<unsigned>(time.minutes().count()),
          static_cast<unsigned>(time.seconds().count()),
          static_cast<std::uint32_t>(time.subseconds().count()),
          0,
          0,
          0};
}

TEST(Timestamp, NowIsUtcAndMatchesSystemClock) {
  const system_clock::time_point reference = system_clock::now();
  const std::string reference_text = format_ts(utc_instant(reference));
  // Fatal, because the drift below means nothing unless formatting and parsing return the
  // reference exactly.
  ASSERT_EQ(parse_utc(reference_text), reference) << reference_text;

  const std::string text = now_ts();
  ASSERT_TRUE(std::regex_match(text, kRfc3339)) << text;
  // The pattern also admits numeric offsets, which parse_utc would ignore, so UTC is asserted
  // separately.
  ASSERT_EQ(text.back(), 'Z') << text;
  const auto drift = parse_utc(text) - reference;
  // The clock is read twice and may be adjusted in between, so the difference is bounded in both
  // directions rather than expected to be zero.
  EXPECT_LT(std::chrono::abs(drift), std::chrono::seconds{5}) << text << " vs " << reference_text;
}

}  // namespace
}  // namespace tovrik_proto
