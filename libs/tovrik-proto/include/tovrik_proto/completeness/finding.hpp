/*
 * Holds the result of a completeness scan and its JSON form. A Finding says which secret has a
 * problem, which rule saw it and how sure that is, and carries a Fix, a variant whose active
 * alternative holds the data for that repair. The codec half describes these types in tables:
 * enumerations and Fix are mapped by position, records by rows of key, member and presence. A
 * change to a type therefore needs the matching change in its table.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::completeness {

// The rule that produced a finding; the order is the scan's second sort key.
enum class Detector : std::uint8_t {
  IdentityInPurpose,
  PiiInPurpose,
  OrphanPair,
  KindMismatch,
  TemplateGap,
};

enum class Confidence : std::uint8_t { Low, High };

// Bytes of a UTF-8 purpose text, end exclusive.
struct ByteRange {
  // Offsets count bytes, not characters: start 4 and end 9 cover bytes 4 to 8, and equal offsets
  // cover nothing.
  std::uint64_t start = 0;
  std::uint64_t end = 0;

  friend bool operator==(const ByteRange&, const ByteRange&) = default;
};

// The repairs a finding names, one per detector.
namespace fix {

// Move the address out of the purpose into a field, then maybe retype.
struct ExtractIdentity {
  std::string field;  // always "username"
  ByteRange span;
  std::optional<std::string> purpose_after;  // none: nothing is left
  std::optional<SecretKind> retype_to;

  friend bool operator==(const ExtractIdentity&, const ExtractIdentity&) = default;
};

// Names the receiving secret; the other side of the merge is the finding's own secret.
struct MergeInto {
  std::string target;
  std::string field;
  FieldKind field_kind = FieldKind::Text;

  friend bool operator==(const MergeInto&, const MergeInto&) = default;
};

// Unlike ExtractIdentity, this names no field to receive the text in `span`.
struct RedactPurpose {
  ByteRange span;
  std::optional<std::string> purpose_after;

  friend bool operator==(const RedactPurpose&, const RedactPurpose&) = default;
};

struct Retype {
  SecretKind to = SecretKind::ApiKey;

  friend bool operator==(const Retype&, const Retype&) = default;
};

struct CollectField {
  std::string field;
  FieldKind field_kind = FieldKind::Text;
  std::string label;

  friend bool operator==(const CollectField&, const CollectField&) = default;
};

}  // namespace fix

using Fix = std::variant<fix::ExtractIdentity, fix::MergeInto, fix::RedactPurpose, fix::Retype,
                         fix::CollectField>;

// One problem of one secret, with the repair that would mend it. Equal when
// every field is: the apply command finds a finding again by this equality.
struct Finding {
  std::string secret;
  // The defaults are a starting state for decoding: every row of the Finding table is Required, so
  // a successful read replaces them.
  Detector detector = Detector::IdentityInPurpose;
  Confidence confidence = Confidence::Low;
  std::string detail;
  Fix fix;

  // This takes in `detail` and the byte offsets inside `fix`, so rewording a detail or shifting a
  // span by one byte stops an older finding from matching.
  friend bool operator==(const Finding&, const Finding&) = default;
};

}  // namespace tovrik_proto::completeness

namespace tovrik_proto::codec {

template <>
struct EnumTraits<completeness::Detector> {
  // The position is the enumerator value: KindMismatch is 3 and is written as names[3],
  // "kind_mismatch"; reading that name casts 3 back.
  static constexpr std::array<std::string_view, 5> names = {
      "identity_in_purpose", "pii_in_purpose", "orphan_pair", "kind_mismatch", "template_gap"};
};

template <>
struct EnumTraits<completeness::Confidence> {
  static constexpr std::array<std::string_view, 2> names = {"low", "high"};
};

template <>
struct RecordTraits<completeness::ByteRange> {
  using R = completeness::ByteRange;
  // CountCodec is named because the default codec for this C++ type would say "u64" in range and
  // type errors, where "usize" is meant.
  static constexpr FieldDesc fields[] = {
      field<&R::start, CountCodec>("start", Presence::Required),
      field<&R::end, CountCodec>("end", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct Range", fields};
};

// `purpose_after` and `retype_to` are always written (null for none) and read
// as none when missing.
template <>
struct RecordTraits<completeness::fix::ExtractIdentity> {
  using R = completeness::fix::ExtractIdentity;
  // In the array form both optional elements must still be there, as in ["extract_identity",
  // "username", [0, 5], null, null].
  static constexpr FieldDesc fields[] = {
      field<&R::field>("field", Presence::Required),
      field<&R::span>("span", Presence::Required),
      field<&R::purpose_after>("purpose_after", Presence::Optional),
      field<&R::retype_to>("retype_to", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct variant Fix::ExtractIdentity", fields};
};

template <>
struct RecordTraits<completeness::fix::MergeInto> {
  using R = completeness::fix::MergeInto;
  static constexpr FieldDesc fields[] = {
      field<&R::target>("target", Presence::Required),
      field<&R::field>("field", Presence::Required),
      field<&R::field_kind>("field_kind", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Fix::MergeInto", fields};
};

template <>
struct RecordTraits<completeness::fix::RedactPurpose> {
  using R = completeness::fix::RedactPurpose;
  static constexpr FieldDesc fields[] = {
      field<&R::span>("span", Presence::Required),
      field<&R::purpose_after>("purpose_after", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct variant Fix::RedactPurpose", fields};
};

template <>
struct RecordTraits<completeness::fix::Retype> {
  using R = completeness::fix::Retype;
  // Read from {"fix": "retype", "to": "password"} or from ["retype", "password"], where the fields
  // start after the tag.
  static constexpr FieldDesc fields[] = {field<&R::to>("to", Presence::Required)};
  static constexpr RecordDesc desc{"struct variant Fix::Retype", fields};
};

template <>
struct RecordTraits<completeness::fix::CollectField> {
  using R = completeness::fix::CollectField;
  // An empty label is accepted, but null is a wrong type, since the string codec takes strings
  // alone.
  static constexpr FieldDesc fields[] = {
      field<&R::field>("field", Presence::Required),
      field<&R::field_kind>("field_kind", Presence::Required),
      field<&R::label>("label", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct variant Fix::CollectField", fields};
};

template <>
struct TaggedTraits<completeness::Fix> {
  static constexpr std::string_view tag = "fix";
  static constexpr std::string_view expected = "internally tagged enum Fix";
  // Must follow the order of the alternatives in Fix. The codec's static_assert compares the
  // counts, so two swapped names would still compile and select the wrong alternative.
  static constexpr std::array<std::string_view, 5> names = {
      "extract_identity", "merge_into", "redact_purpose", "retype", "collect_field"};
};

template <>
struct RecordTraits<completeness::Finding> {
  using R = completeness::Finding;
  // Row order is also the element order of the array form. The key "fix" holds an object whose own
  // tag is "fix" too: {"fix": {"fix": "retype", "to": "token"}}.
  static constexpr FieldDesc fields[] = {
      field<&R::secret>("secret", Presence::Required),
      field<&R::detector>("detector", Presence::Required),
      field<&R::confidence>("confidence", Presence::Required),
      field<&R::detail>("detail", Presence::Required),
      field<&R::fix>("fix", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct Finding", fields};
};

}  // namespace tovrik_proto::codec
