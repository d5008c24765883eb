/*
 * Checks a store of timed grants, keyed by name and field, and the function that turns a lifetime
 * in seconds into a Unix expiry time. The fixture hands the store a clock that reads one of its
 * own members, so tests grant, move that member forward and query without sleeping. Expired
 * entries can still be held, so size() is checked apart from remaining() to show which calls
 * prune.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

#include "otp_live/grants.hpp"

namespace wenvara_ui_lib::otp_live {
namespace {

using namespace std::chrono_literals;

class GrantStoreTest : public ::testing::Test {
 protected:
  void advance(Clock::duration by) { now_ += by; }

  // Declared before grants_ because members initialise in that order, so the clock lambda can't
  // read an unset time.
  Clock::time_point now_{std::chrono::hours(5)};
  GrantStore grants_{[this] { return now_; }};
};

TEST_F(GrantStoreTest, ZeroTtlRemovesTheGrantAndAddsNone) {
  grants_.grant("a", "otp", 90s);
  // The 90 s grant is still live here, so the empty result proves that a zero lifetime erases it.
  grants_.grant("a", "otp", 0s);
  EXPECT_EQ(grants_.remaining("a", "otp"), std::nullopt);
  EXPECT_EQ(grants_.size(), 0u);
}

TEST_F(GrantStoreTest, NamesAndFieldsCompareByteForByte) {
  grants_.grant("a", "otp", 90s);
  struct Case {
    std::string name;
    std::string field;
    bool live;
  };
  const Case cases[] = {
      {"a", "otp", true},  {"a", "OTP", false},  {"A", "otp", false},
      {"b", "otp", false}, {"a", "otp ", false}, {"", "otp", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + "/" + c.field);
    EXPECT_EQ(grants_.remaining(c.name, c.field).has_value(), c.live);
  }
}

TEST_F(GrantStoreTest, RemainingIsTheExactTimeLeftUntilTheEnd) {
  grants_.grant("a", "otp", 90s);
  // 90 s less 52.4 s leaves 37.6 s; the next step leaves 1 ms, the last moment before the end.
  advance(52400ms);
  EXPECT_EQ(grants_.remaining("a", "otp"), std::optional<Clock::duration>(37600ms));

  advance(37599ms);
  EXPECT_EQ(grants_.remaining("a", "otp"), std::optional<Clock::duration>(1ms));

  // A grant ending exactly now has run out, and is pruned.
  advance(1ms);
  EXPECT_EQ(grants_.remaining("a", "otp"), std::nullopt);
  EXPECT_EQ(grants_.size(), 0u);
}

TEST_F(GrantStoreTest, GrantingAgainReplacesTheEarlierEnd) {
  grants_.grant("a", "otp", 90s);
  advance(50s);
  // The first grant still has 40 s left, so 30 s shows that a shorter grant wins and that
  // lifetimes are not added.
  grants_.grant("a", "otp", 30s);
  EXPECT_EQ(grants_.remaining("a", "otp"), std::optional<Clock::duration>(30s));
  EXPECT_EQ(grants_.size(), 1u);
}

TEST_F(GrantStoreTest, RevokeTouchesOnlyItsPairAndDoesNotPrune) {
  grants_.grant("a", "otp", 10s);
  grants_.grant("b", "otp", 100s);
  grants_.grant("b", "pin", 100s);
  advance(20s);  // ("a", "otp") has expired but is still held

  grants_.revoke("b", "otp");
  EXPECT_EQ(grants_.size(), 2u);
  // Neither lookup names ("a", "otp"), so its removal shows that pruning covers other pairs too.
  EXPECT_EQ(grants_.remaining("b", "otp"), std::nullopt);
  EXPECT_EQ(grants_.remaining("b", "pin"), std::optional<Clock::duration>(80s));
  EXPECT_EQ(grants_.size(), 1u);  // remaining pruned the expired grant
}

TEST_F(GrantStoreTest, GrantPrunesExpiredGrantsOfOtherPairs) {
  grants_.grant("a", "otp", 10s);
  // Lands exactly on the end, which already counts as expired.
  advance(10s);
  grants_.grant("b", "otp", 10s);
  EXPECT_EQ(grants_.size(), 1u);
}

TEST_F(GrantStoreTest, ClearDropsEveryGrant) {
  grants_.grant("a", "otp", 90s);
  grants_.grant("b", "otp", 600s);
  grants_.clear();
  EXPECT_EQ(grants_.remaining("a", "otp"), std::nullopt);
  EXPECT_EQ(grants_.remaining("b", "otp"), std::nullopt);
  EXPECT_EQ(grants_.size(), 0u);

  grants_.clear();  // an empty store stays empty
  EXPECT_EQ(grants_.size(), 0u);
}

TEST(ExpiresAtUnix, AddsToWholeSecondsOfTheWallClock) {
  using std::chrono::system_clock;
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  const auto at = [](std::chrono::milliseconds since_epoch) {
    return system_clock::time_point(
        std::chrono::duration_cast<system_clock::duration>(since_epoch));
  };
  struct Case {
    std::chrono::milliseconds now;
    std::uint64_t seconds;
    std::uint64_t expected;
  };
  // In the last three rows now is 1 s: max + 1 would wrap to 0 and is held at max, max - 1 just
  // reaches max, and max - 2 stays below it.
  const Case cases[] = {
      {1'700'000'000'000ms, 37, 1'700'000'037},
      {1'700'000'000'999ms, 0, 1'700'000'000},  // the fraction is dropped
      {-5'000ms, 90, 90},                       // before 1970 counts as 0
      {1'000ms, max, max},                      // saturates
      {1'000ms, max - 1, max},
      {1'000ms, max - 2, max - 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now.count());
    EXPECT_EQ(expires_at_unix(at(c.now), c.seconds), c.expected);
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::otp_live
