#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "tovrik_import/error.hpp"
#include "tovrik_import/item.hpp"
#include "tovrik_proto/json/document.hpp"

// The 1PUX export: a zip archive whose member "export.data" holds the whole
// export as one JSON document.

namespace tovrik_import::onepux {

// Drafts and skipped entries of every item of every vault, in document order.
[[nodiscard]] std::expected<Drafts, ImportError> parse(std::string_view bytes);
// The same from the text of "export.data", once it is out of the archive.
[[nodiscard]] std::expected<Drafts, ImportError> parse_export_data(std::string_view text);

// The secret kind of a category code; none for a category that is not imported.
[[nodiscard]] std::optional<SecretKind> kind_of(std::string_view category);

// What a section field with a given id means within a category.
struct SectionRole {
  enum class Kind { Value, Field, Url, FirstName, LastName, Unassigned };
  Kind kind = Kind::Unassigned;
  std::string_view field_name;  // for Field
  friend bool operator==(const SectionRole&, const SectionRole&) = default;
};
[[nodiscard]] SectionRole role(std::string_view category, std::string_view field_id);

// What a section field carries. A text the document holds is read where it
// is (the document outlives the mapping); one put together here (a date, an
// expiry, an address) is held in wiping storage.
struct SectionValue {
  enum class Kind { Text, Concealed, Totp, Url, Address, SshKey };
  Kind kind = Kind::Text;
  std::string_view in_document;  // the text, when the document holds it
  SecretString made;             // the text, when it was put together
  std::string_view public_key;   // SshKey only; may be empty

  // For SshKey: the private key.
  [[nodiscard]] std::string_view text() const noexcept {
    return made.empty() ? in_document : made.view();
  }
};
// The value of a section field's `value` object; none when it is of an
// unknown type, does not fit its type's rules, or is empty.
[[nodiscard]] std::optional<SectionValue> section_value(const tovrik_proto::json::Value& value);

}  // namespace tovrik_import::onepux
