#pragma once

#include <string>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto {

// The daemon's account of merging parties or projects into a survivor. Read
// only: the program never sends a merge, so it never writes a plan either.
// What the lists hold (names, aliases, ids, field keys) is the daemon's
// business; they are carried as received.
struct MergePlan {
  std::string survivor_id;
  std::string survivor_name;
  std::vector<std::string> absorbed_ids;
  std::vector<std::string> absorbed_names;
  std::vector<std::string> affected_secrets;
  std::vector<std::string> kept_aliases;
  std::vector<std::string> already_merged;
  std::vector<std::string> discarded_fields;

  friend bool operator==(const MergePlan&, const MergePlan&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct RecordTraits<MergePlan> {
  using R = MergePlan;
  static constexpr FieldDesc fields[] = {
      field<&R::survivor_id>("survivor_id", Presence::Required),
      field<&R::survivor_name>("survivor_name", Presence::Required),
      field<&R::absorbed_ids>("absorbed_ids", Presence::Required),
      field<&R::absorbed_names>("absorbed_names", Presence::Required),
      field<&R::affected_secrets>("affected_secrets", Presence::Required),
      field<&R::kept_aliases>("kept_aliases", Presence::Required),
      field<&R::already_merged>("already_merged", Presence::Required),
      field<&R::discarded_fields>("discarded_fields", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct MergePlan", fields};
};

}  // namespace tovrik_proto::codec
