#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/space_anchor.hpp"

namespace tovrik_proto {

// Spaces are named groupings of secrets the daemon keeps; it works out their
// members, the program never builds a space itself.

enum class SpaceIcon : std::uint8_t { Box, Building, Person, Code, Server, Wallet, Flask, Moon };

enum class SpaceColor : std::uint8_t { Neutral, Sky, Moss, Amber, Rust, Iris };

// The full record: read from replies, written to the page. Timestamps are
// carried as received.
struct Space {
  std::string id;
  std::string name;
  std::string slug;
  SpaceIcon icon = SpaceIcon::Box;
  SpaceColor color = SpaceColor::Neutral;
  std::uint32_t order = 0;  // the page reorders by exchanging two spaces' values
  SpaceAnchor anchor;
  std::vector<std::string> include;  // secrets added by hand
  bool confidential = false;         // agents may use the space but not see its name
  std::string created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> device_id;
  std::optional<std::string> deleted_at;

  friend bool operator==(const Space&, const Space&) = default;
};

// The compact form the daemon sends; read only. The daemon may leave the name out.
struct SpaceView {
  std::string id;
  std::optional<std::string> name;
  std::uint32_t order = 0;
  bool confidential = false;

  friend bool operator==(const SpaceView&, const SpaceView&) = default;
};

// A space with the names of its member secrets, in the daemon's order.
struct SpaceWithMembers {
  Space space;
  std::vector<std::string> members;

  friend bool operator==(const SpaceWithMembers&, const SpaceWithMembers&) = default;
};

// Read only, like SpaceView.
struct SpaceViewWithMembers {
  SpaceView space;
  std::vector<std::string> members;

  friend bool operator==(const SpaceViewWithMembers&, const SpaceViewWithMembers&) = default;
};

// A space to create. Order, hand-picked secrets and the confidential flag are
// set afterwards through a patch.
struct SpaceDraft {
  std::string name;
  SpaceIcon icon = SpaceIcon::Box;
  SpaceColor color = SpaceColor::Neutral;
  SpaceAnchor anchor;

  friend bool operator==(const SpaceDraft&, const SpaceDraft&) = default;
};

// A change to a space: none or an empty list leaves that part unchanged.
// Every settable field always exists on a space, so there are no clear flags;
// `include` is edited by adding and removing names.
struct SpacePatch {
  std::optional<std::string> name;
  std::optional<SpaceIcon> icon;
  std::optional<SpaceColor> color;
  std::optional<std::uint32_t> order;
  std::optional<SpaceAnchor> anchor;
  std::vector<std::string> add_include;
  std::vector<std::string> remove_include;
  std::optional<bool> confidential;

  friend bool operator==(const SpacePatch&, const SpacePatch&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct EnumTraits<SpaceIcon> {
  static constexpr std::array<std::string_view, 8> names = {"box",    "building", "person", "code",
                                                            "server", "wallet",   "flask",  "moon"};
};

template <>
struct EnumTraits<SpaceColor> {
  static constexpr std::array<std::string_view, 6> names = {"neutral", "sky",  "moss",
                                                            "amber",   "rust", "iris"};
};

template <>
struct RecordTraits<Space> {
  using R = Space;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::slug>("slug", Presence::Required),
      field<&R::icon>("icon", Presence::Defaulted),
      field<&R::color>("color", Presence::Defaulted),
      field<&R::order>("order", Presence::Defaulted),
      field<&R::anchor>("anchor", Presence::Defaulted),
      field<&R::include, skip_if_empty>("include", Presence::Defaulted),
      field<&R::confidential>("confidential", Presence::Defaulted),
      field<&R::created_at>("created_at", Presence::Required),
      field<&R::updated_at, skip_if_none>("updated_at", Presence::Defaulted),
      field<&R::device_id, skip_if_none>("device_id", Presence::Defaulted),
      field<&R::deleted_at, skip_if_none>("deleted_at", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct Space", fields};
};

template <>
struct RecordTraits<SpaceView> {
  using R = SpaceView;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::name>("name", Presence::Defaulted),
      field<&R::order>("order", Presence::Required),
      field<&R::confidential>("confidential", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SpaceView", fields};
};

template <>
struct RecordTraits<SpaceWithMembers> {
  using R = SpaceWithMembers;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
      field<&R::members>("members", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct SpaceWithMembers", fields};
};

template <>
struct RecordTraits<SpaceViewWithMembers> {
  using R = SpaceViewWithMembers;
  static constexpr FieldDesc fields[] = {
      field<&R::space>("space", Presence::Required),
      field<&R::members>("members", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct SpaceViewWithMembers", fields};
};

template <>
struct RecordTraits<SpaceDraft> {
  using R = SpaceDraft;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::icon>("icon", Presence::Defaulted),
      field<&R::color>("color", Presence::Defaulted),
      field<&R::anchor>("anchor", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SpaceDraft", fields};
};

template <>
struct RecordTraits<SpacePatch> {
  using R = SpacePatch;
  static constexpr FieldDesc fields[] = {
      field<&R::name, skip_if_none>("name", Presence::Defaulted),
      field<&R::icon, skip_if_none>("icon", Presence::Defaulted),
      field<&R::color, skip_if_none>("color", Presence::Defaulted),
      field<&R::order, skip_if_none>("order", Presence::Defaulted),
      field<&R::anchor, skip_if_none>("anchor", Presence::Defaulted),
      field<&R::add_include, skip_if_empty>("add_include", Presence::Defaulted),
      field<&R::remove_include, skip_if_empty>("remove_include", Presence::Defaulted),
      field<&R::confidential, skip_if_none>("confidential", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SpacePatch", fields};
};

}  // namespace tovrik_proto::codec
