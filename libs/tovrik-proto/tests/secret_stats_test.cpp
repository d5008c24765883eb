/*
 * Checks how SecretStats and SecretHistoryEntry are written as JSON and read back, from keyed
 * objects as well as from arrays. Each type first makes a round trip from a built value, then a
 * table of inputs goes through outcome and is compared with the rewritten JSON or the error text.
 * The two types differ in strictness: SecretStats fills in whatever is left out, while a history
 * entry needs all three of its values.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec_testing.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/secret_stats.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;

// Views are enough here because the cases point at string literals or at kDefault, which outlive
// the loop. An input built at run time would need a std::string.
struct Case {
  std::string_view input;
  std::string_view expected;
};

constexpr std::string_view kDefault =
    R"({"last_7d":{"ok":0,"denied":0,"error":0},"last_30d":{"ok":0,"denied":0,"error":0},"by_tool_30d":[],"last_resolved_at":null,"last_revealed_at":null})";

TEST(SecretStats, WritesEveryKeyAndReadsBack) {
  EXPECT_EQ(codec::to_json(SecretStats{}), kDefault);
  // The bucket numbers all differ, so two swapped counters would show up in the text. 4294967295
  // is the largest u32 and must survive; one more is refused in the Reads table.
  const SecretStats full{{1, 2, 3},
                         {10, 20, 30},
                         {{"cli", 7}, {"mcp", 4294967295}},
                         "2024-01-02T03:04:05Z",
                         "2024-01-03T00:00:00Z"};
  EXPECT_EQ(
      codec::to_json(full),
      R"({"last_7d":{"ok":1,"denied":2,"error":3},"last_30d":{"ok":10,"denied":20,"error":30},)"
      R"("by_tool_30d":[{"tool":"cli","count":7},{"tool":"mcp","count":4294967295}],)"
      R"("last_resolved_at":"2024-01-02T03:04:05Z","last_revealed_at":"2024-01-03T00:00:00Z"})");

  auto back = round_trip(full, R);
  // ASSERT_TRUE leaves the test on failure, so `*back` is not reached when there is no value.
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, full);
}

TEST(SecretStats, Reads) {
  // Leniency stops at the outer level. `{}` and `[]` give the defaults, but a bucket that is
  // present needs ok, denied and error, and null does not stand for an empty one. Array elements
  // are read before the total is checked: six nulls fail on the first element as a bad
  // UsageBucket, while five good elements and a sixth fail with length 6.
  const Case cases[] = {
      {"{}", kDefault},
      {"[]", kDefault},
      {R"({"last_revealed_at":null,"unknown":{}})", kDefault},
      {R"({"last_7d":{"ok":1,"denied":2,"error":3}})",
       R"({"last_7d":{"ok":1,"denied":2,"error":3},"last_30d":{"ok":0,"denied":0,"error":0},"by_tool_30d":[],"last_resolved_at":null,"last_revealed_at":null})"},
      {R"([[4,5,6]])",
       R"({"last_7d":{"ok":4,"denied":5,"error":6},"last_30d":{"ok":0,"denied":0,"error":0},"by_tool_30d":[],"last_resolved_at":null,"last_revealed_at":null})"},
      // Per-tool counts keep the daemon's order, repeats included.
      {R"({"by_tool_30d":[{"tool":"b","count":1},["a",2],{"count":3,"tool":"b"}]})",
       R"({"last_7d":{"ok":0,"denied":0,"error":0},"last_30d":{"ok":0,"denied":0,"error":0},"by_tool_30d":[{"tool":"b","count":1},{"tool":"a","count":2},{"tool":"b","count":3}],"last_resolved_at":null,"last_revealed_at":null})"},
      {R"({"last_7d":null})", "error: invalid type: null, expected struct UsageBucket"},
      {R"({"by_tool_30d":null})", "error: invalid type: null, expected a sequence"},
      {R"({"last_7d":{"ok":1,"error":3}})", "error: missing field `denied`"},
      {R"({"last_30d":{"denied":2}})", "error: missing field `ok`"},
      {R"({"last_7d":[4,5]})",
       "error: invalid length 2, expected struct UsageBucket with 3 elements"},
      {R"({"last_7d":[4,5,6,7]})", "error: invalid length 4, expected 3 elements in sequence"},
      {R"({"by_tool_30d":[{"tool":"cli","count":4294967296}]})",
       "error: invalid value: integer `4294967296`, expected u32"},
      {R"({"by_tool_30d":[{"tool":"cli","count":-1}]})",
       "error: invalid value: integer `-1`, expected u32"},
      {R"({"by_tool_30d":[["cli"]]})",
       "error: invalid length 1, expected struct ToolCount with 2 elements"},
      {R"([null,null,null,null,null,null])",
       "error: invalid type: null, expected struct UsageBucket"},
      {R"([[0,0,0],[0,0,0],[],null,null,null])",
       "error: invalid length 6, expected 5 elements in sequence"},
      {"5", "error: invalid type: integer `5`, expected struct SecretStats"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<SecretStats>(c.input), c.expected) << c.input;
}

TEST(SecretHistoryEntry, ReadsAndWritesInDeclarationOrder) {
  // Both entries carry index 2 on purpose: repeats are kept, in the order given.
  const std::vector<SecretHistoryEntry> entries = {{2, "2024-01-02T03:04:05Z", 32},
                                                   {2, "2024-01-01T00:00:00Z", 0}};
  auto back = round_trip(entries, R);
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, entries);

  // Keys may come in any order, but the array form is positional: `[2,"t",9]` is index,
  // replaced_at, length.
  const Case cases[] = {
      {R"({"length":9,"replaced_at":"t","index":2})",
       R"({"index":2,"replaced_at":"t","length":9})"},
      {R"([2,"t",9])", R"({"index":2,"replaced_at":"t","length":9})"},
      {R"({"index":2,"replaced_at":"t"})", "error: missing field `length`"},
      {R"([2,"t"])", "error: invalid length 2, expected struct SecretHistoryEntry with 3 elements"},
      {"null", "error: invalid type: null, expected struct SecretHistoryEntry"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<SecretHistoryEntry>(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace tovrik_proto
