#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_import/format.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_import {

using tovrik_proto::FieldKind;
using tovrik_proto::SecretKind;
using tovrik_proto::SecretString;

// One extra field of an item; its value is wiped on release. A field made
// for one of the item's URLs keeps no copy of it: `url` is the URL's position
// in the item's list, and `value` stays empty (see value_of).
struct ImportField {
  std::string name;
  SecretString value;
  std::optional<std::string> label;
  FieldKind kind = FieldKind::Text;
  std::optional<std::uint8_t> url;
};

// A field's value: its own, or the item's URL it stands for.
[[nodiscard]] inline std::string_view value_of(const ImportField& field,
                                               const std::vector<std::string>& urls) {
  return field.url ? std::string_view(urls[*field.url]) : field.value.view();
}

// What a reader builds for one entry (see Builder).
struct ItemDraft {
  std::string title;
  std::optional<SecretString> value;
  std::vector<ImportField> fields;
  std::vector<std::string> tags;
  std::vector<std::string> urls;
  std::optional<SecretString> note;
  std::optional<std::string> folder;
  SecretKind kind = SecretKind::Generic;
};

enum class SkipReason : std::uint8_t { NoValue, Unsupported, Archived };
// "no_value", "unsupported", "archived".
[[nodiscard]] std::string_view skip_reason_name(SkipReason r) noexcept;

struct SkippedItem {
  std::string title;
  SkipReason reason = SkipReason::NoValue;
  friend bool operator==(const SkippedItem&, const SkippedItem&) = default;
};

struct PreviewField {
  std::string name;
  std::optional<std::string> label;
  FieldKind kind = FieldKind::Text;
  friend bool operator==(const PreviewField&, const PreviewField&) = default;
};

// One importable secret.
struct ImportItem {
  std::string name;
  std::string title;
  SecretString value;
  std::vector<ImportField> fields;
  std::vector<std::string> tags;
  std::vector<std::string> urls;
  std::optional<std::string> purpose;
  std::optional<SecretString> note;
  std::optional<std::string> folder;
  SecretKind kind = SecretKind::Generic;

  // The fields, then the note as a field named "notes", with Base64 values.
  [[nodiscard]] std::vector<tovrik_proto::FieldSpec> field_specs() const;
  [[nodiscard]] std::vector<PreviewField> preview_fields() const&;
  // The same, the field names and labels moved out of the item.
  [[nodiscard]] std::vector<PreviewField> preview_fields() &&;
  [[nodiscard]] tovrik_proto::ipc::Method add_method(std::string_view target) const;
  // Replaces only the value.
  [[nodiscard]] tovrik_proto::ipc::Method update_method(std::string_view target) const;
  [[nodiscard]] std::vector<tovrik_proto::ipc::Method> set_field_methods(
      std::string_view target, tovrik_proto::ipc::CallerRole role) const;
  // The item's tags and then the extra ones it lacks; sent with role cli.
  [[nodiscard]] tovrik_proto::ipc::Method tag_method(
      std::string_view target, const std::vector<std::string>& extra_tags) const;
};

// The file a batch was read from, as the descriptor that read it saw it.
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// One reading of a file: which file, its size and modification time as the
// descriptor saw them, and the SHA-256 of the bytes read. Two readings that
// differ in any of these may have read different contents.
struct FileReading {
  FileIdentity identity;
  std::uint64_t size = 0;
  std::int64_t modified_sec = 0;
  std::int64_t modified_nsec = 0;
  std::array<unsigned char, 32> digest{};
  friend bool operator==(const FileReading&, const FileReading&) = default;
};

struct ImportBatch {
  std::vector<ImportItem> items;
  std::vector<SkippedItem> skipped;
  Format format = Format::BitwardenJson;
  // The bytes read: the file's, and for 1PUX its inflated member's too.
  std::uint64_t bytes_read = 0;
  // Set by parse_path.
  std::optional<FileReading> file;
};

// What a reader hands to batch assembly.
struct Drafts {
  std::vector<ItemDraft> items;
  std::vector<SkippedItem> skipped;
  std::uint64_t inflated = 0;  // the bytes of a 1PUX archive's member
};

}  // namespace tovrik_import
