#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"

namespace wenvara_ui_lib::secrets {

// The kind named by `text`, byte for byte (no trimming, no case folding);
// anything else is invalid_kind "unknown secret kind: {text}".
[[nodiscard]] std::expected<tovrik_proto::SecretKind, ipc::UiIpcError> parse_secret_kind(
    std::string_view text);

// The required template fields of `kind` that no entry of `names` equals
// byte for byte, in template order.
[[nodiscard]] std::vector<std::string> missing_required_fields(tovrik_proto::SecretKind kind,
                                                               std::span<const std::string> names);

// One template field as the fields card shows it.
struct TemplateFieldView {
  std::string slug;
  tovrik_proto::FieldKind kind = tovrik_proto::FieldKind::Text;
  std::string label;
  std::string label_key;
  bool optional = false;
  bool present = false;
  friend bool operator==(const TemplateFieldView&, const TemplateFieldView&) = default;
};

// A kind's template measured against the fields a secret already has.
struct FieldTemplateView {
  std::string primary_label_key;
  bool primary_multiline = false;
  std::vector<TemplateFieldView> fields;
  std::vector<std::string> missing_required;
  friend bool operator==(const FieldTemplateView&, const FieldTemplateView&) = default;
};

// `kind`'s template fields, each marked present when some entry of `have`
// equals its name byte for byte; entries that are no template field are
// ignored.
[[nodiscard]] FieldTemplateView field_template_view(tovrik_proto::SecretKind kind,
                                                    std::span<const std::string> have);

}  // namespace wenvara_ui_lib::secrets

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::secrets::TemplateFieldView> {
  using R = wenvara_ui_lib::secrets::TemplateFieldView;
  static constexpr FieldDesc fields[] = {
      field<&R::slug>("slug", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::label>("label", Presence::Required),
      field<&R::label_key>("label_key", Presence::Required),
      field<&R::optional>("optional", Presence::Required),
      field<&R::present>("present", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct TemplateFieldView", fields};
};

template <>
struct RecordTraits<wenvara_ui_lib::secrets::FieldTemplateView> {
  using R = wenvara_ui_lib::secrets::FieldTemplateView;
  static constexpr FieldDesc fields[] = {
      field<&R::primary_label_key>("primary_label_key", Presence::Required),
      field<&R::primary_multiline>("primary_multiline", Presence::Required),
      field<&R::fields>("fields", Presence::Required),
      field<&R::missing_required>("missing_required", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct FieldTemplateView", fields};
};

}  // namespace tovrik_proto::codec
