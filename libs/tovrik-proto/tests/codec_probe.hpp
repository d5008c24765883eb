/*
 * Gives the codec tests a record and a two-way tagged variant, and describes both through trait
 * specialisations. The structs hold the data, while the traits give the key names, the presence
 * rules and the type names used in error messages.
 */
#pragma once

// A small record exercising every rule of the generic codec once.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace probe {

using tovrik_proto::ApprovalMode;
using tovrik_proto::SecretEnv;

// The tests fill this by position as well as by name, so a change in member order also changes
// what those initialisers mean.
struct Probe {
  std::string name;                          // required
  std::optional<std::string> note;           // optional
  std::uint32_t count = 0;                   // defaulted
  std::vector<std::string> tags;             // defaulted, left out when empty
  ApprovalMode mode = ApprovalMode::Always;  // defaulted
  std::optional<SecretEnv> env;              // optional
  std::int64_t delta = 0;                    // required
  std::uint64_t total = 0;                   // defaulted, a count

  friend bool operator==(const Probe&, const Probe&) = default;
};

struct ProbeA {
  std::string id;
  friend bool operator==(const ProbeA&, const ProbeA&) = default;
};
// Has no fields, so the tag is all that is written for it.
struct ProbeB {
  friend bool operator==(const ProbeB&, const ProbeB&) = default;
};
using ProbeTagged = std::variant<ProbeA, ProbeB>;

}  // namespace probe

namespace tovrik_proto::codec {

template <>
struct RecordTraits<probe::Probe> {
  using P = probe::Probe;
  // The order here is the order of the keys when written and of the positions in the array form.
  // The presence values decide what a missing entry does: with name or delta absent the read
  // fails, while an absent count becomes 0.
  static constexpr FieldDesc fields[] = {
      field<&P::name>("name", Presence::Required),
      field<&P::note>("note", Presence::Optional),
      field<&P::count>("count", Presence::Defaulted),
      field<&P::tags, skip_if_empty>("tags", Presence::Defaulted),
      field<&P::mode>("mode", Presence::Defaulted),
      field<&P::env>("env", Presence::Optional),
      field<&P::delta>("delta", Presence::Required),
      field<&P::total, CountCodec>("total", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct Probe", fields};
};

template <>
struct RecordTraits<probe::ProbeA> {
  static constexpr FieldDesc fields[] = {
      field<&probe::ProbeA::id>("id", Presence::Required),
  };
  // This name is quoted in errors about the content of the variant, such as a wrong array length.
  static constexpr RecordDesc desc{"struct variant ProbeTagged::A", fields};
};

template <>
struct RecordTraits<probe::ProbeB> {
  static constexpr RecordDesc desc{"struct variant ProbeTagged::B", {}};
};

template <>
struct TaggedTraits<probe::ProbeTagged> {
  static constexpr std::string_view tag = "kind";
  static constexpr std::string_view expected = "internally tagged enum ProbeTagged";
  // Positions match the alternatives of ProbeTagged: index 0 is "a" and ProbeA, index 1 is "b" and
  // ProbeB.
  static constexpr std::array<std::string_view, 2> names = {"a", "b"};
};

}  // namespace tovrik_proto::codec
