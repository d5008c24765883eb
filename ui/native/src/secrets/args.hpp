#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/secret_string.hpp"

// Structured values the page sends to the secret commands, read in the
// page-argument setting.

namespace wenvara_ui_lib::secrets {

// One extra field of a new secret, as the creation form sends it.
struct NewFieldInput {
  std::string slug;
  tovrik_proto::FieldKind kind = tovrik_proto::FieldKind::Text;
  std::optional<std::string> label;
  tovrik_proto::SecretString value;  // the field's plaintext

  friend bool operator==(const NewFieldInput&, const NewFieldInput&) = default;
};

// Optional metadata of a new secret; every key may be left out.
struct CreateMetadata {
  std::vector<std::string> tags;
  std::optional<std::string> notes;
  std::optional<tovrik_proto::SecretEnv> env;
  std::optional<tovrik_proto::SecretTier> tier;
  std::optional<std::string> provider;
  std::optional<std::string> client;
  std::optional<std::string> project;
  std::optional<std::uint32_t> rotation_days;
  std::optional<std::string> space_id;

  friend bool operator==(const CreateMetadata&, const CreateMetadata&) = default;
};

// Settings of the value generator. Unset settings take the generator's
// defaults; the generator, not the reader, checks `style` and the counts.
struct GenerateSpec {
  std::optional<std::string> style;
  std::optional<std::uint32_t> length;
  std::optional<bool> lowercase;
  std::optional<bool> uppercase;
  std::optional<bool> digits;
  std::optional<bool> symbols;
  std::optional<std::uint32_t> words;

  friend bool operator==(const GenerateSpec&, const GenerateSpec&) = default;
};

}  // namespace wenvara_ui_lib::secrets

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::secrets::NewFieldInput> {
  using R = wenvara_ui_lib::secrets::NewFieldInput;
  static constexpr FieldDesc fields[] = {
      field<&R::slug>("slug", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label>("label", Presence::Optional),
      field<&R::value>("value", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct NewFieldInput", fields};
};

template <>
struct RecordTraits<wenvara_ui_lib::secrets::CreateMetadata> {
  using R = wenvara_ui_lib::secrets::CreateMetadata;
  static constexpr FieldDesc fields[] = {
      field<&R::tags>("tags", Presence::Defaulted),
      field<&R::notes>("notes", Presence::Defaulted),
      field<&R::env>("env", Presence::Defaulted),
      field<&R::tier>("tier", Presence::Defaulted),
      field<&R::provider>("provider", Presence::Defaulted),
      field<&R::client>("client", Presence::Defaulted),
      field<&R::project>("project", Presence::Defaulted),
      field<&R::rotation_days>("rotation_days", Presence::Defaulted),
      field<&R::space_id>("space_id", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct CreateMetadata", fields};
};

template <>
struct RecordTraits<wenvara_ui_lib::secrets::GenerateSpec> {
  using R = wenvara_ui_lib::secrets::GenerateSpec;
  static constexpr FieldDesc fields[] = {
      field<&R::style>("style", Presence::Defaulted),
      field<&R::length>("length", Presence::Defaulted),
      field<&R::lowercase>("lowercase", Presence::Defaulted),
      field<&R::uppercase>("uppercase", Presence::Defaulted),
      field<&R::digits>("digits", Presence::Defaulted),
      field<&R::symbols>("symbols", Presence::Defaulted),
      field<&R::words>("words", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct GenerateSpec", fields};
};

}  // namespace tovrik_proto::codec
