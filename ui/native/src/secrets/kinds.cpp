/*
 * Maps secret kind names to the enum and compares a kind's template with the field names a secret
 * already has. Both template functions walk the same template in its order and match names through
 * one exact comparison, so a required field listed as missing is also one marked not present. The
 * views own copies of their strings and do not refer to the caller's span.
 */
#include "secrets/kinds.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "tovrik_proto/templates.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

bool has_name(std::span<const std::string> names, std::string_view slug) {
  return std::ranges::find(names, slug) != names.end();
}

}  // namespace

std::expected<tovrik_proto::SecretKind, ipc::UiIpcError> parse_secret_kind(std::string_view text) {
  const auto& names = tovrik_proto::codec::EnumTraits<tovrik_proto::SecretKind>::names;
  const auto it = std::ranges::find(names, text);
  if (it == names.end()) {
    return std::unexpected(
        ipc::UiIpcError::Daemon{"invalid_kind", fmt::format("unknown secret kind: {}", text)});
  }
  // The offset in the names table is taken as the enumerator's value, so the table must keep enum
  // order: a match on the third name gives value 2.
  return static_cast<tovrik_proto::SecretKind>(it - names.begin());
}

std::vector<std::string> missing_required_fields(tovrik_proto::SecretKind kind,
                                                 std::span<const std::string> names) {
  std::vector<std::string> missing;
  for (const tovrik_proto::TemplateField& f : tovrik_proto::template_for(kind).fields) {
    // Optional fields are skipped even when absent: with a and b required, c optional and names
    // {b}, only a is reported.
    if (!f.optional && !has_name(names, f.slug)) missing.emplace_back(f.slug);
  }
  return missing;
}

FieldTemplateView field_template_view(tovrik_proto::SecretKind kind,
                                      std::span<const std::string> have) {
  const tovrik_proto::KindTemplate& t = tovrik_proto::template_for(kind);
  FieldTemplateView view{.primary_label_key = std::string(t.primary_label_key),
                         .primary_multiline = t.primary_multiline,
                         .fields = {},
                         .missing_required = missing_required_fields(kind, have)};
  view.fields.reserve(t.fields.size());
  for (const tovrik_proto::TemplateField& f : t.fields) {
    view.fields.push_back({.slug = std::string(f.slug),
                           .kind = f.kind,
                           .label = std::string(f.label),
                           .label_key = std::string(f.label_key),
                           .optional = f.optional,
                           .present = has_name(have, f.slug)});
  }
  return view;
}

}  // namespace wenvara_ui_lib::secrets
