#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "json_buffers.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::json {
namespace {

bool all_zero(const char* data, std::size_t n) {
  return std::all_of(data, data + n, [](char c) { return c == '\0'; });
}

// A later, shorter reply read into the storage an earlier one left behind
// finds nothing of it there: neither in the escaped-string arena nor in the
// document's copy of the text.
TEST(JsonReaderBuffers, ReusedStorageHoldsNothingOfAnEarlierReply) {
  const std::string marker(4096, 'S');
  const std::string earlier = R"({"value":")" + marker + R"(\n"})";
  {
    auto doc = parse(earlier);
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->root().member(0).value.str(), marker + "\n");
  }

  SecretString arena = detail::take_arena();
  SecretString source = detail::take_source();
  ASSERT_GE(arena.capacity(), marker.size());
  ASSERT_GE(source.capacity(), earlier.size());
  // What was written is wiped; room never written is left as it is.
  const std::size_t decoded = marker.size() + 1;
  EXPECT_TRUE(all_zero(arena.data(), decoded));
  EXPECT_TRUE(all_zero(source.data(), earlier.size()));
  const char* kept_arena = arena.data();
  const std::size_t arena_capacity = arena.capacity();
  detail::give_back_arena(std::move(arena));
  detail::give_back_source(std::move(source));

  auto later = parse(R"({"v":"a\tb"})");
  ASSERT_TRUE(later);
  const std::string_view value = later->root().member(0).value.str();
  EXPECT_EQ(value, "a\tb");
  // The same storage serves again, and past the new text what the earlier
  // one wrote is blank.
  ASSERT_EQ(value.data(), kept_arena);
  ASSERT_GE(arena_capacity, decoded);
  EXPECT_TRUE(all_zero(kept_arena + value.size(), decoded - value.size()));
}

TEST(JsonReaderBuffers, ADocumentMovedOverAnotherKeepsItsOwnText) {
  auto first = parse(R"(["one\u0041", "two"])");
  auto second = parse(R"({"k":"three\u0042"})");
  ASSERT_TRUE(first && second);
  *first = std::move(*second);
  EXPECT_EQ(first->root().member(0).value.str(), "threeB");
}

}  // namespace
}  // namespace tovrik_proto::json
