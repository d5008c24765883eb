#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_import/error.hpp"
#include "tovrik_import/item.hpp"
#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/seeded_hash.hpp"

// What an export would import, against the vault's names. Names, titles,
// kinds, field names, tags, URLs and folders only: never a value, a note or
// a purpose.

namespace wenvara_ui_lib::import {

struct PreviewItem {
  std::uint64_t index = 0;
  std::string name;
  std::string title;
  tovrik_proto::SecretKind kind = tovrik_proto::SecretKind::Generic;
  std::vector<tovrik_import::PreviewField> fields;
  std::vector<std::string> tags;
  std::vector<std::string> urls;
  std::optional<std::string> folder;
  std::string conflict;  // "exists", "trashed" or "none"
};

struct PreviewCounts {
  std::uint64_t total = 0;
  std::uint64_t conflicts = 0;
  std::uint64_t unsupported = 0;
  std::map<std::string, std::uint64_t> by_kind;  // byte order of the names
};

struct ImportPreview {
  tovrik_import::Format format = tovrik_import::Format::BitwardenJson;
  std::vector<PreviewItem> items;
  std::vector<tovrik_import::SkippedItem> skipped;
  PreviewCounts counts;
  std::string import_tag;
  // reply_bytes() of the batch it was made of (0 when not known).
  std::size_t reply_bytes = 0;
};

// The room its reply text takes, so that the text is written into one block.
[[nodiscard]] inline std::size_t reply_size_hint(const ImportPreview& p) {
  return p.reply_bytes;
}

// The preview of a parsed batch against the live and trashed names. The
// batch is used up: its texts move into the preview and the rest of each item
// is wiped and freed as the preview grows.
[[nodiscard]] ImportPreview build_preview(tovrik_import::ImportBatch&& batch,
                                          const tovrik_proto::SeededSet<std::string>& live,
                                          const tovrik_proto::SeededSet<std::string>& trashed,
                                          std::string today);

// The same, refused as too large before anything is built when its reply
// would pass max_reply_bytes().
[[nodiscard]] std::expected<ImportPreview, tovrik_import::ImportError> preview_of(
    tovrik_import::ImportBatch&& batch, const tovrik_proto::SeededSet<std::string>& live,
    const tovrik_proto::SeededSet<std::string>& trashed, std::string today);

// `import_preview`: reads the file, asks the daemon for its names, remembers
// the file and returns the preview.
asio::awaitable<std::expected<ImportPreview, ipc::UiIpcError>> preview(
    core::Services& svc, std::string path, std::optional<std::string> format);

void write_preview(tovrik_proto::json::Writer& w, const ImportPreview& p);

// The most reply text the preview of `batch` may take. A real export's
// preview takes up to about 1.1 KB an entry, less than the entry takes in the
// file; a text that the reply's escapes make several times longer could take
// far more. As the reply grows its old block and the copy in the new one are
// both in memory, so it may take up to the bytes read, 16 MiB, half a
// kibibyte an entry and 64 bytes a field or URL the items keep: with the
// preview beside it, within what reading the file may take.
[[nodiscard]] std::size_t max_reply_bytes(const tovrik_import::ImportBatch& batch);
// The length, or a few bytes more, of the text write_preview makes of the
// preview of `batch`, without making either.
[[nodiscard]] std::size_t reply_bytes(const tovrik_import::ImportBatch& batch,
                                      const tovrik_proto::SeededSet<std::string>& live,
                                      const tovrik_proto::SeededSet<std::string>& trashed,
                                      std::string_view import_tag);

}  // namespace wenvara_ui_lib::import

namespace tovrik_proto::codec {
template <>
struct Codec<wenvara_ui_lib::import::ImportPreview> {
  static void write(Writer& w, const wenvara_ui_lib::import::ImportPreview& v) {
    wenvara_ui_lib::import::write_preview(w, v);
  }
};
}  // namespace tovrik_proto::codec
