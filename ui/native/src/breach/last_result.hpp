#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <span>
#include <string>

#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"
#include "tovrik_proto/seeded_hash.hpp"

namespace wenvara_ui_lib::breach {

// What the last breach checks found. Every count is above zero: a name whose
// rows all counted 0 is not in the map.
struct BreachSnapshot {
  std::optional<std::string> checked_at;  // none before the first check
  tovrik_proto::SeededMap<std::string, std::uint64_t> pwned;

  friend bool operator==(const BreachSnapshot&, const BreachSnapshot&) = default;
};

// Folds one check's rows into the snapshot: per name the highest count of the
// run replaces the stored one (0 removes it); names without a row keep theirs.
void merge(BreachSnapshot& snapshot, std::span<const tovrik_proto::ipc::BreachFinding> results,
           std::string checked_at);

// The process-wide last result, kept in memory only. The lock is held for the
// merge, copy or reset alone, never across a daemon call.
class LastResult {
 public:
  void record(std::span<const tovrik_proto::ipc::BreachFinding> results, std::string checked_at);
  void clear();
  [[nodiscard]] BreachSnapshot snapshot() const;

 private:
  mutable std::mutex mutex_;
  BreachSnapshot snapshot_;
};

}  // namespace wenvara_ui_lib::breach

namespace tovrik_proto::codec {

// {"checked_at": text or null, "pwned": {name: count}}; names in the map's
// order. Only ever written.
template <>
struct Codec<wenvara_ui_lib::breach::BreachSnapshot> {
  static void write(Writer& w, const wenvara_ui_lib::breach::BreachSnapshot& s) {
    w.begin_object();
    w.key("checked_at");
    if (s.checked_at) {
      w.string(*s.checked_at);
    } else {
      w.null();
    }
    w.key("pwned");
    w.begin_object();
    for (const auto& [name, count] : s.pwned) {
      w.key(name);
      w.uint(count);
    }
    w.end_object();
    w.end_object();
  }
};

}  // namespace tovrik_proto::codec
