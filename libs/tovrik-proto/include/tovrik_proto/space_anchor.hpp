#pragma once

#include <array>
#include <string>
#include <string_view>
#include <variant>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/ipc/list_filter.hpp"

namespace tovrik_proto {

// What a space follows. The daemon works out the members; the program only
// carries the anchor, and checks neither that an id exists nor what a filter
// matches.

// Secrets picked by hand only (the space's `include`).
struct SpaceAnchorManual {
  friend bool operator==(const SpaceAnchorManual&, const SpaceAnchorManual&) = default;
};

// Every secret linked to one party.
struct SpaceAnchorParty {
  std::string party_id;
  friend bool operator==(const SpaceAnchorParty&, const SpaceAnchorParty&) = default;
};

// Every secret linked to one project.
struct SpaceAnchorProject {
  std::string project_id;
  friend bool operator==(const SpaceAnchorProject&, const SpaceAnchorProject&) = default;
};

// Every secret the same filter selects in the secret list.
struct SpaceAnchorFilter {
  ipc::ListFilter rule;
  friend bool operator==(const SpaceAnchorFilter&, const SpaceAnchorFilter&) = default;
};

// Tagged by `kind`; the alternative order is the variant index a reply may
// give instead of the name. Default-constructs to the manual anchor.
using SpaceAnchor =
    std::variant<SpaceAnchorManual, SpaceAnchorParty, SpaceAnchorProject, SpaceAnchorFilter>;

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct RecordTraits<SpaceAnchorManual> {
  static constexpr RecordDesc desc{"struct variant SpaceAnchor::Manual", {}};
};

template <>
struct RecordTraits<SpaceAnchorParty> {
  static constexpr FieldDesc fields[] = {
      field<&SpaceAnchorParty::party_id>("party_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant SpaceAnchor::Party", fields};
};

template <>
struct RecordTraits<SpaceAnchorProject> {
  static constexpr FieldDesc fields[] = {
      field<&SpaceAnchorProject::project_id>("project_id", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant SpaceAnchor::Project", fields};
};

template <>
struct RecordTraits<SpaceAnchorFilter> {
  static constexpr FieldDesc fields[] = {
      field<&SpaceAnchorFilter::rule>("rule", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant SpaceAnchor::Filter", fields};
};

template <>
struct TaggedTraits<SpaceAnchor> {
  static constexpr std::string_view tag = "kind";
  static constexpr std::string_view expected = "internally tagged enum SpaceAnchor";
  static constexpr std::array<std::string_view, 4> names = {"manual", "party", "project", "filter"};
};

}  // namespace tovrik_proto::codec
