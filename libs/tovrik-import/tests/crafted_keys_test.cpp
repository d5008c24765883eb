// Keys crafted to share one standard-library hash, at every place of an export
// where a key is stored: the readers' tables do about as much work for them as
// for any other keys. Work is counted through the tables' hash and equality,
// never timed (bench/crafted_keys_bench.cpp times it).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "crafted_keys.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_proto/seeded_hash.hpp"

namespace tovrik_import {
namespace {

// Enough keys that a chain through all of them (n * n / 2 comparisons) stands
// far above the one comparison a lookup of a present key costs: 3^4 names
// (four segments of three variants), 16^2 ids. Made once for the whole run,
// since a name's solved block takes millions of tries.
const std::vector<std::string>& colliding_keys(const crafted::KeyShape& shape) {
  if (shape.first == crafted::kNameShape.first) {
    static const auto names = crafted::colliding_keys(81, crafted::kNameShape);
    return names;
  }
  static const auto ids = crafted::colliding_keys(256, crafted::kIdShape);
  return ids;
}

TEST(CraftedKeys, ShareOneStandardHashAndKeepTheirShape) {
  for (const crafted::KeyShape& shape : {crafted::kIdShape, crafted::kNameShape}) {
    const auto& keys = colliding_keys(shape);
    EXPECT_EQ(std::set<std::string>(keys.begin(), keys.end()).size(), keys.size());
    const std::size_t hash = std::hash<std::string_view>{}(keys.front());
    for (const std::string& key : keys) {
      EXPECT_EQ(std::hash<std::string_view>{}(key), hash) << key;
      EXPECT_EQ(key.size(), 16 * shape.segments);
      EXPECT_NE(shape.first.find(key.front()), std::string_view::npos) << key;
      EXPECT_EQ(key.find_first_not_of(std::string(shape.first) + std::string(shape.rest)),
                std::string::npos)
          << key;
    }
  }
}

// What the seeded tables did while it was installed: how often they hashed a
// key with the watched standard hash, and how many pairs of keys they compared.
class TableWork {
 public:
  explicit TableWork(std::size_t watched) {
    watched_ = watched;
    hashed_ = 0;
    compared_ = 0;
    tovrik_proto::seeded_hash_hook::set_observer(&observer_);
  }
  ~TableWork() { tovrik_proto::seeded_hash_hook::set_observer(nullptr); }
  TableWork(const TableWork&) = delete;
  TableWork& operator=(const TableWork&) = delete;

  [[nodiscard]] std::uint64_t hashed() const { return hashed_; }
  [[nodiscard]] std::uint64_t compared() const { return compared_; }

 private:
  static void on_hashed(std::string_view key) {
    if (std::hash<std::string_view>{}(key) == watched_) ++hashed_;
  }
  static void on_compared() { ++compared_; }

  static inline std::size_t watched_ = 0;
  static inline std::uint64_t hashed_ = 0;
  static inline std::uint64_t compared_ = 0;
  static constexpr tovrik_proto::seeded_hash_hook::Observer observer_{on_hashed, on_compared};
};

class CraftedPlace : public testing::TestWithParam<crafted::Place> {};

TEST_P(CraftedPlace, ReadsWithoutWalkingOneChain) {
  const crafted::Place& place = GetParam();
  const auto& keys = colliding_keys(place.shape);
  const std::string file = place.file(keys);
  const TableWork work(std::hash<std::string_view>{}(keys.front()));
  auto batch = parse_bytes(file, place.format);
  ASSERT_TRUE(batch) << batch.error().text();
  EXPECT_EQ(batch->items.size(), keys.size());
  if (place.tabled) {
    EXPECT_GE(work.hashed(), keys.size()) << "the keys went to another table";
  }
  EXPECT_LE(work.compared(), 2 * keys.size());
}

INSTANTIATE_TEST_SUITE_P(EveryPlace, CraftedPlace, testing::ValuesIn(crafted::places()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace tovrik_import
