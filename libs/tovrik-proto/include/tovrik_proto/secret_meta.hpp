#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/inventory.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto {

// One named field of a secret, without its value.
struct SecretFieldMeta {
  std::string name;
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> label;
  std::uint32_t order = 0;

  friend bool operator==(const SecretFieldMeta&, const SecretFieldMeta&) = default;
};

// Carried exactly as the daemon computes it; nothing is derived here.
struct RotationSchedule {
  std::uint32_t interval_days = 0;
  std::string last_rotated_at;
  std::string next_due_at;
  std::int64_t days_remaining = 0;  // negative when overdue

  friend bool operator==(const RotationSchedule&, const RotationSchedule&) = default;
};

// Everything known about one secret except its value. Timestamps are texts as
// the daemon sent them (`expires_at` may be a plain date).
struct SecretMeta {
  std::string name;
  SecretKind kind = SecretKind::ApiKey;
  std::optional<std::string> scope;
  std::string created_at;
  std::optional<std::string> last_used_at;
  std::optional<std::string> purpose;
  std::vector<std::string> tags;
  std::optional<std::string> notes;
  std::optional<SecretEnv> env;
  std::optional<SecretTier> tier;
  std::optional<RotationSchedule> rotation;
  std::optional<std::string> deleted_at;
  std::optional<std::string> purge_after;
  bool never_reveal = false;
  ApprovalMode approval = ApprovalMode::Always;
  std::vector<std::string> allowed_paths;
  SecretInventory inventory;
  std::vector<SecretFieldMeta> fields;
  std::optional<std::string> expires_at;
  bool pinned = false;

  friend bool operator==(const SecretMeta&, const SecretMeta&) = default;
};

// A new field with its value, for the request that creates a secret together
// with its fields. Only ever written: the value never comes back in.
struct FieldSpec {
  std::string slug;
  FieldKind kind = FieldKind::Text;
  std::optional<std::string> label;
  SecretString value_b64;

  friend bool operator==(const FieldSpec&, const FieldSpec&) = default;
};

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct RecordTraits<SecretFieldMeta> {
  using R = SecretFieldMeta;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label, skip_if_none>("label", Presence::Defaulted),
      field<&R::order>("order", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SecretFieldMeta", fields};
};

template <>
struct RecordTraits<RotationSchedule> {
  using R = RotationSchedule;
  static constexpr FieldDesc fields[] = {
      field<&R::interval_days>("interval_days", Presence::Required),
      field<&R::last_rotated_at>("last_rotated_at", Presence::Required),
      field<&R::next_due_at>("next_due_at", Presence::Required),
      field<&R::days_remaining>("days_remaining", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct RotationSchedule", fields};
};

// The first sixteen keys are always written (null for none); the tail is left
// out when empty, none or false.
template <>
struct RecordTraits<SecretMeta> {
  using R = SecretMeta;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::scope>("scope", Presence::Optional),
      field<&R::created_at>("created_at", Presence::Required),
      field<&R::last_used_at>("last_used_at", Presence::Optional),
      field<&R::purpose>("purpose", Presence::Optional),
      field<&R::tags>("tags", Presence::Defaulted),
      field<&R::notes>("notes", Presence::Defaulted),
      field<&R::env>("env", Presence::Defaulted),
      field<&R::tier>("tier", Presence::Defaulted),
      field<&R::rotation>("rotation", Presence::Defaulted),
      field<&R::deleted_at>("deleted_at", Presence::Defaulted),
      field<&R::purge_after>("purge_after", Presence::Defaulted),
      field<&R::never_reveal>("never_reveal", Presence::Defaulted),
      field<&R::approval>("approval", Presence::Defaulted),
      field<&R::allowed_paths>("allowed_paths", Presence::Defaulted),
      field<&R::inventory, skip_if_empty>("inventory", Presence::Defaulted),
      field<&R::fields, skip_if_empty>("fields", Presence::Defaulted),
      field<&R::expires_at, skip_if_none>("expires_at", Presence::Defaulted),
      field<&R::pinned, skip_if_false>("pinned", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct SecretMeta", fields};
};

// Write-only on purpose: FieldSpec has no RecordTraits, so no reader exists
// that could pull a secret value in from outside.
template <>
struct Codec<FieldSpec> {
  using R = FieldSpec;
  static constexpr FieldDesc fields[] = {
      field<&R::slug>("slug", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label, skip_if_none>("label", Presence::Defaulted),
      field<&R::value_b64>("value_b64", Presence::Required),
  };
  static constexpr RecordDesc desc{"", fields};  // texts of read messages: none
  static void write(Writer& w, const FieldSpec& v) { encode_record(desc, &v, w); }
};

}  // namespace tovrik_proto::codec
