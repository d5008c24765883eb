#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

// The hash of every table keyed by text from outside the program (an import
// file, a daemon reply). The standard library's hash has a fixed seed and can
// be inverted, so a file could hold thousands of keys with one hash and make
// each insert walk one ever longer chain. SipHash-2-4 under a key drawn at
// random once per process leaves nothing to aim at.

namespace tovrik_proto {

struct SeededHash {
  using is_transparent = void;
  // Not noexcept on purpose: the standard tables then keep each node's hash
  // rather than compute it again for every node of a bucket they walk.
  std::size_t operator()(std::string_view key) const;
  std::size_t operator()(std::uint64_t key) const;
};

// Equality with heterogeneous lookup (a std::string key found by a
// std::string_view).
struct SeededEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept;
  bool operator()(std::uint64_t a, std::uint64_t b) const noexcept;
};

template <typename Key, typename Value>
using SeededMap = std::unordered_map<Key, Value, SeededHash, SeededEqual>;
template <typename Key>
using SeededSet = std::unordered_set<Key, SeededHash, SeededEqual>;

#ifdef WENVARA_TEST_HOOKS
// Test builds only: sees each text the tables hash and each pair of keys they
// compare, so a test can count a table's work.
namespace seeded_hash_hook {
struct Observer {
  void (*hashed)(std::string_view key);
  void (*compared)();
};
void set_observer(const Observer* observer) noexcept;
}  // namespace seeded_hash_hook
#endif

}  // namespace tovrik_proto
