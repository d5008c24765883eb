/*
 * Builds the requests that store an imported item: adding it whole, replacing its value, setting
 * its fields one by one, or tagging it. Each is addressed to the target the caller gives, and
 * values travel as base64. Both ways of sending fields draw on field_specs(), where the note is
 * one more field. Previews list the same fields in the same order, without their values.
 */
#include <algorithm>
#include <string>
#include <type_traits>

#include "tovrik_import/item.hpp"
#include "tovrik_proto/text/base64.hpp"

namespace tovrik_import {

namespace m = tovrik_proto::ipc::method;
using tovrik_proto::FieldSpec;
using tovrik_proto::text::encode_base64;

std::string_view skip_reason_name(SkipReason r) noexcept {
  switch (r) {
    case SkipReason::NoValue:
      return "no_value";
    case SkipReason::Unsupported:
      return "unsupported";
    case SkipReason::Archived:
      return "archived";
  }
  return "";
}

std::vector<FieldSpec> ImportItem::field_specs() const {
  std::vector<FieldSpec> specs;
  specs.reserve(fields.size() + 1);
  for (const ImportField& f : fields) {
    // The URLs are passed along because a field made from a URL holds an index into them and no
    // text; reordering them would change its value.
    specs.push_back(FieldSpec{.slug = f.name,
                              .kind = f.kind,
                              .label = f.label,
                              .value_b64 = encode_base64(value_of(f, urls))});
  }
  // The name is free, since the Builder renames a field called `notes` to `notes_field`.
  if (note) {
    specs.push_back(FieldSpec{.slug = "notes",
                              .kind = FieldKind::Note,
                              .label = std::nullopt,
                              .value_b64 = encode_base64(note->view())});
  }
  return specs;
}

namespace {

// The fields' lines, then the note's; copied from a kept item, moved from one used up.
template <class Item>
std::vector<PreviewField> preview_fields_of(Item& item) {
  std::vector<PreviewField> out;
  out.reserve(item.fields.size() + (item.note ? 1 : 0));
  for (auto& f : item.fields) {
    // Item is deduced as const from the const& overload, which chooses the copy.
    if constexpr (std::is_const_v<Item>) {
      out.push_back({f.name, f.label, f.kind});
    } else {
      out.push_back({std::move(f.name), std::move(f.label), f.kind});
    }
  }
  if (item.note) out.push_back({"notes", std::nullopt, FieldKind::Note});
  return out;
}

}  // namespace

std::vector<PreviewField> ImportItem::preview_fields() const& {
  return preview_fields_of(*this);
}

// Inside this method *this is still an lvalue, but not a const one, and that selects the moving
// branch. Field names and labels are moved from afterwards, so the item can no longer build its
// field requests.
std::vector<PreviewField> ImportItem::preview_fields() && {
  return preview_fields_of(*this);
}

// The note goes in with the fields, but tags are not part of this request and need tag_method().
tovrik_proto::ipc::Method ImportItem::add_method(std::string_view target) const {
  return m::AddWithFields{.name = std::string(target),
                          .kind = kind,
                          .scope = std::nullopt,
                          .purpose = purpose,
                          .value_b64 = encode_base64(value.view()),
                          .fields = field_specs()};
}

// Replaces the value alone; fields and note need set_field_methods().
tovrik_proto::ipc::Method ImportItem::update_method(std::string_view target) const {
  return m::Update{.name = std::string(target), .value_b64 = encode_base64(value.view())};
}

std::vector<tovrik_proto::ipc::Method> ImportItem::set_field_methods(
    std::string_view target, tovrik_proto::ipc::CallerRole role) const {
  std::vector<tovrik_proto::ipc::Method> out;
  // The specs are a temporary that lives as long as the loop, so their strings can be moved into
  // the requests. The note comes last; an item with neither fields nor note gives an empty list.
  for (FieldSpec& field : field_specs()) {
    out.emplace_back(m::SecretSetField{.name = std::string(target),
                                       .field = std::move(field.slug),
                                       .kind = field.kind,
                                       .label = std::move(field.label),
                                       .value_b64 = std::move(field.value_b64),
                                       .role = role});
  }
  return out;
}

tovrik_proto::ipc::Method ImportItem::tag_method(std::string_view target,
                                                 const std::vector<std::string>& extra_tags) const {
  std::vector<std::string> add = tags;
  for (const std::string& t : extra_tags) {
    // The search covers what was just added, so repeats among the extra tags go too: `a, b` with
    // the extras `b, c, c` gives `a, b, c`.
    if (std::find(add.begin(), add.end(), t) == add.end()) add.push_back(t);
  }
  // Tags go in as the command-line tool would add them.
  return m::UpdateMetadata{.name = std::string(target),
                           .add_tags = std::move(add),
                           .role = tovrik_proto::ipc::CallerRole::Cli};
}

}  // namespace tovrik_import
