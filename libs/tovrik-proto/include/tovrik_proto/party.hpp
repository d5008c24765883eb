/*
 * Defines four shapes of a party and, for each, the table that ties its members to JSON keys. A
 * draft or patch is read from the page and written into a request, while the full record and the
 * compact view are read from replies. The structs hold plain data with no checks of their own;
 * which keys must be present and which are left out on writing is stated only in the RecordTraits
 * tables. A new member therefore needs a table entry as well, or it is never carried.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto {

// Parties are the vault's organisations and people; secrets, projects and
// spaces refer to them by `id`. The daemon makes ids and timestamps, and the
// program carries them as opaque text.

enum class PartyKind : std::uint8_t { Organization, Person };

// The full record: read from replies, written to the page.
struct Party {
  std::string id;
  // The default is only a starting value: the key is Required in the table, so a record read from
  // a reply does not rely on it.
  PartyKind kind = PartyKind::Organization;
  std::string name;
  std::optional<std::string> legal_name;
  std::optional<std::string> domain;
  std::optional<std::string> title;
  std::optional<std::string> email;
  std::optional<std::string> phone;
  std::string created_at;
  std::optional<std::string> updated_at;
  std::optional<std::string> device_id;
  std::optional<std::string> deleted_at;
  std::vector<std::string> aliases;
  std::optional<std::string> merged_into;
  std::vector<std::string> merged_ids;

  // Compares every member, timestamps as text and lists in order, so two copies of one party that
  // differ only in `updated_at` are unequal.
  friend bool operator==(const Party&, const Party&) = default;
};

// The compact form the daemon sends; read only.
struct PartyView {
  std::string id;
  PartyKind kind = PartyKind::Organization;
  std::string name;
  std::optional<std::string> title;

  friend bool operator==(const PartyView&, const PartyView&) = default;
};

// A party to create: read from the page, written into the request.
struct PartyDraft {
  // A draft built in code without setting this is an Organization; one read from the page must
  // name its kind.
  PartyKind kind = PartyKind::Organization;
  std::string name;
  std::optional<std::string> legal_name;
  std::optional<std::string> domain;
  std::optional<std::string> title;
  std::optional<std::string> email;
  std::optional<std::string> phone;

  friend bool operator==(const PartyDraft&, const PartyDraft&) = default;
};

// A change to a party: none (or a false flag) asks for no change. The name can
// be replaced but not removed, so it has no clear flag.
struct PartyPatch {
  std::optional<std::string> name;
  std::optional<std::string> legal_name;
  // Removal needs its own flag because a none is left out on writing and so cannot ask for it:
  // `legal_name` none with this flag true asks for removal, with it false for no change.
  bool clear_legal_name = false;
  std::optional<std::string> domain;
  bool clear_domain = false;
  std::optional<std::string> title;
  bool clear_title = false;
  std::optional<std::string> email;
  bool clear_email = false;
  std::optional<std::string> phone;
  bool clear_phone = false;

  friend bool operator==(const PartyPatch&, const PartyPatch&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

// The texts stand in enumerator order, Organization (0) first and Person (1) second; a new
// enumerator needs its text at the matching place and a larger array.
template <>
struct EnumTraits<PartyKind> {
  static constexpr std::array<std::string_view, 2> names = {"organization", "person"};
};

template <>
struct RecordTraits<Party> {
  using R = Party;
  // Absent Defaulted keys leave the member none or empty, and those same states are skipped on
  // writing, so the page sees a missing key rather than null or [].
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::legal_name, skip_if_none>("legal_name", Presence::Defaulted),
      field<&R::domain, skip_if_none>("domain", Presence::Defaulted),
      field<&R::title, skip_if_none>("title", Presence::Defaulted),
      field<&R::email, skip_if_none>("email", Presence::Defaulted),
      field<&R::phone, skip_if_none>("phone", Presence::Defaulted),
      field<&R::created_at>("created_at", Presence::Required),
      field<&R::updated_at, skip_if_none>("updated_at", Presence::Defaulted),
      field<&R::device_id, skip_if_none>("device_id", Presence::Defaulted),
      field<&R::deleted_at, skip_if_none>("deleted_at", Presence::Defaulted),
      field<&R::aliases, skip_if_empty>("aliases", Presence::Defaulted),
      field<&R::merged_into, skip_if_none>("merged_into", Presence::Defaulted),
      field<&R::merged_ids, skip_if_empty>("merged_ids", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct Party", fields};
};

// `title` has no skip rule, unlike in Party: such a rule matters only when writing, and the view
// is only read.
template <>
struct RecordTraits<PartyView> {
  using R = PartyView;
  static constexpr FieldDesc fields[] = {
      field<&R::id>("id", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::title>("title", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct PartyView", fields};
};

// A draft with just a kind and a name is written as those two keys alone.
template <>
struct RecordTraits<PartyDraft> {
  using R = PartyDraft;
  static constexpr FieldDesc fields[] = {
      field<&R::kind>("kind", Presence::Required),
      field<&R::name>("name", Presence::Required),
      field<&R::legal_name, skip_if_none>("legal_name", Presence::Defaulted),
      field<&R::domain, skip_if_none>("domain", Presence::Defaulted),
      field<&R::title, skip_if_none>("title", Presence::Defaulted),
      field<&R::email, skip_if_none>("email", Presence::Defaulted),
      field<&R::phone, skip_if_none>("phone", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct PartyDraft", fields};
};

// No key is Required, so an empty object reads as a patch that changes nothing. The clear flags
// have no skip rule and are written even when false: a patch that only renames carries `name` and
// five false flags.
template <>
struct RecordTraits<PartyPatch> {
  using R = PartyPatch;
  static constexpr FieldDesc fields[] = {
      field<&R::name, skip_if_none>("name", Presence::Defaulted),
      field<&R::legal_name, skip_if_none>("legal_name", Presence::Defaulted),
      field<&R::clear_legal_name>("clear_legal_name", Presence::Defaulted),
      field<&R::domain, skip_if_none>("domain", Presence::Defaulted),
      field<&R::clear_domain>("clear_domain", Presence::Defaulted),
      field<&R::title, skip_if_none>("title", Presence::Defaulted),
      field<&R::clear_title>("clear_title", Presence::Defaulted),
      field<&R::email, skip_if_none>("email", Presence::Defaulted),
      field<&R::clear_email>("clear_email", Presence::Defaulted),
      field<&R::phone, skip_if_none>("phone", Presence::Defaulted),
      field<&R::clear_phone>("clear_phone", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct PartyPatch", fields};
};

}  // namespace tovrik_proto::codec
