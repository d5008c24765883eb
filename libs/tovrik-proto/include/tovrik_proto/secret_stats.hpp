#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto {

// One window's access outcomes.
struct UsageBucket {
  std::uint32_t ok = 0;
  std::uint32_t denied = 0;
  std::uint32_t error = 0;

  friend bool operator==(const UsageBucket&, const UsageBucket&) = default;
};

// One tool's accesses in the last 30 days, named as the daemon names it.
struct ToolCount {
  std::string tool;
  std::uint32_t count = 0;

  friend bool operator==(const ToolCount&, const ToolCount&) = default;
};

// A secret's usage summary as the daemon keeps it; carried, never computed.
// The default (zeros, no tools, no times) stands in for whatever is absent.
struct SecretStats {
  UsageBucket last_7d;
  UsageBucket last_30d;
  std::vector<ToolCount> by_tool_30d;  // the daemon's order, duplicates kept
  std::optional<std::string> last_resolved_at;
  std::optional<std::string> last_revealed_at;

  friend bool operator==(const SecretStats&, const SecretStats&) = default;
};

// One earlier value of a secret; the value itself never travels. `index` is
// the handle that later restores it.
struct SecretHistoryEntry {
  std::uint32_t index = 0;
  std::string replaced_at;
  std::uint32_t length = 0;

  friend bool operator==(const SecretHistoryEntry&, const SecretHistoryEntry&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct RecordTraits<UsageBucket> {
  using R = UsageBucket;
  static constexpr FieldDesc fields[] = {
      field<&R::ok>("ok", Presence::Required),
      field<&R::denied>("denied", Presence::Required),
      field<&R::error>("error", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct UsageBucket", fields};
};

template <>
struct RecordTraits<ToolCount> {
  using R = ToolCount;
  static constexpr FieldDesc fields[] = {
      field<&R::tool>("tool", Presence::Required),
      field<&R::count>("count", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct ToolCount", fields};
};

// Every key may be absent; every key is written, the times as null when none.
template <>
struct RecordTraits<SecretStats> {
  using R = SecretStats;
  static constexpr FieldDesc fields[] = {
      field<&R::last_7d>("last_7d", Presence::Defaulted),
      field<&R::last_30d>("last_30d", Presence::Defaulted),
      field<&R::by_tool_30d>("by_tool_30d", Presence::Defaulted),
      field<&R::last_resolved_at>("last_resolved_at", Presence::Defaulted),
      field<&R::last_revealed_at>("last_revealed_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SecretStats", fields};
};

template <>
struct RecordTraits<SecretHistoryEntry> {
  using R = SecretHistoryEntry;
  static constexpr FieldDesc fields[] = {
      field<&R::index>("index", Presence::Required),
      field<&R::replaced_at>("replaced_at", Presence::Required),
      field<&R::length>("length", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct SecretHistoryEntry", fields};
};

}  // namespace tovrik_proto::codec
