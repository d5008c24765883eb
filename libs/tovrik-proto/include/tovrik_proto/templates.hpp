#pragma once

#include <array>
#include <span>
#include <string_view>

#include "tovrik_proto/classification.hpp"

namespace tovrik_proto {

// One field a secret of some kind is expected to carry besides its value.
struct TemplateField {
  std::string_view slug;       // stored name of the field; compared byte for byte
  std::string_view label;      // English wording of label_key
  std::string_view label_key;  // "secrets.field." + slug
  FieldKind kind;
  bool optional;  // false: secrets of this kind must carry it
};

// How a secret of one kind is presented and which fields it is expected to carry.
struct KindTemplate {
  SecretKind kind;
  std::string_view label;                 // English display name of the kind
  std::string_view label_key;             // "secrets.add.kind." + the kind's name
  std::string_view primary_label;         // label of the secret's own value
  std::string_view primary_label_key;     // "secrets.field." + a slug naming no field
  std::span<const TemplateField> fields;  // presentation order; may be empty
  bool primary_multiline;
  bool primary_strength;  // true for the kinds whose value is a password
};

inline constexpr std::size_t kKindCount = codec::EnumTraits<SecretKind>::names.size();

// Every kind's template, in presentation order (login first). Constant data:
// no allocation, no start-up work, safe to read from any thread.
extern const std::array<KindTemplate, kKindCount> TEMPLATES;

// The template of `kind`: one index into a table of references into
// TEMPLATES; total over SecretKind, valid for the whole run.
// (Named template_for because `template` is a keyword.)
[[nodiscard]] const KindTemplate& template_for(SecretKind kind) noexcept;

}  // namespace tovrik_proto
