/*
 * Turns an export file into the preview the page shows: the file is parsed on the blocking pool,
 * the vault's live and trashed names are fetched, and each item is marked by whether its name is
 * taken. The length of the JSON reply is counted from the parsed batch first, so that an oversized
 * one is refused before the preview is built. Building empties the batch, so the counting has to
 * come before it. The *_bytes functions mirror the write functions key by key, and a change to one
 * side needs the same change on the other.
 */
#include "import/preview.hpp"

#include <malloc.h>

#include <map>
#include <utility>

#include "import/import.hpp"
#include "ipc/call.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/ipc/reply_secrets.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace wenvara_ui_lib::import {
namespace {

using ipc::UiIpcError;
using tovrik_proto::json::Writer;

void write_strings(Writer& w, const std::vector<std::string>& list) {
  w.begin_array();
  for (const std::string& s : list)
    w.string(s);
  w.end_array();
}

void write_optional(Writer& w, const std::optional<std::string>& s) {
  if (s) {
    w.string(*s);
  } else {
    w.null();
  }
}

std::string_view field_kind_str(tovrik_proto::FieldKind kind) {
  // Indexed by the enumerator's value without a check, as in kind_str().
  return tovrik_proto::codec::EnumTraits<tovrik_proto::FieldKind>::names[static_cast<std::size_t>(
      kind)];
}

// item_bytes() counts this same object from the unparsed side of the move, so a key added here has
// to be added there too.
void write_item(Writer& w, const PreviewItem& item) {
  w.begin_object();
  w.key("index");
  w.uint(item.index);
  w.key("name");
  w.string(item.name);
  w.key("title");
  w.string(item.title);
  w.key("kind");
  w.string(kind_str(item.kind));
  w.key("fields");
  w.begin_array();
  for (const auto& f : item.fields) {
    w.begin_object();
    w.key("slug");
    w.string(f.name);
    w.key("kind");
    w.string(field_kind_str(f.kind));
    w.key("label");
    write_optional(w, f.label);
    w.end_object();
  }
  w.end_array();
  w.key("tags");
  write_strings(w, item.tags);
  w.key("urls");
  write_strings(w, item.urls);
  w.key("folder");
  write_optional(w, item.folder);
  w.key("conflict");
  w.string(item.conflict);
  w.end_object();
}

// The names of a `list` reply's secrets.
tovrik_proto::SeededSet<std::string> names_of(std::vector<tovrik_proto::SecretMeta>& secrets) {
  tovrik_proto::SeededSet<std::string> names;
  // One reservation for the whole list avoids rehashing as it fills. The names are moved out, so
  // the caller's secrets no longer hold them afterwards.
  names.reserve(secrets.size());
  for (auto& s : secrets)
    names.insert(std::move(s.name));
  return names;
}

// The length of a string as the writer escapes it, quotes included.
std::size_t string_bytes(std::string_view s) {
  std::size_t n = 2;
  for (const char ch : s) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed and would count
    // as control characters. As it is, a two-byte UTF-8 letter adds 2.
    const auto c = static_cast<unsigned char>(ch);
    // These have a two-character escape: a"b counts 2 + 1 + 2 + 1 = 6.
    if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
      n += 2;
    } else if (c < 0x20) {
      n += 6;
    } else {
      n += 1;
    }
  }
  return n;
}

std::size_t uint_bytes(std::uint64_t v) {
  // Starts at one so that 0 counts as a digit; 1234 is divided three times and gives 4.
  std::size_t n = 1;
  for (; v >= 10; v /= 10)
    ++n;
  return n;
}

std::size_t optional_bytes(const std::optional<std::string>& s) {
  // An absent string is written as null, four characters without quotes.
  return s ? string_bytes(*s) : 4;
}

// A key with its colon, and the comma or bracket that goes with each entry.
std::size_t key_bytes(std::string_view k) {
  // For "tags" this is 6 with its quotes, plus 2, so 8.
  return string_bytes(k) + 2;
}

std::size_t strings_bytes(const std::vector<std::string>& list) {
  // The two brackets, which are all an empty list takes. A list of "ab" and "c" gives 2 + 5 + 4 =
  // 11, one more than its text, since the last entry has no comma.
  std::size_t n = 2;
  for (const std::string& s : list)
    n += string_bytes(s) + 1;
  return n;
}

std::size_t field_bytes(std::string_view name, tovrik_proto::FieldKind kind,
                        const std::optional<std::string>& label) {
  // The 3 is for the two braces and the comma after the object.
  return 3 + key_bytes("slug") + string_bytes(name) + key_bytes("kind") +
         string_bytes(field_kind_str(kind)) + key_bytes("label") + optional_bytes(label);
}

std::size_t item_bytes(const tovrik_import::ImportItem& item, std::size_t index,
                       std::string_view conflict) {
  // The first 2 is for the item's braces, the last for the brackets of its field list.
  std::size_t n = 2 + key_bytes("index") + uint_bytes(index) + key_bytes("name") +
                  string_bytes(item.name) + key_bytes("title") + string_bytes(item.title) +
                  key_bytes("kind") + string_bytes(kind_str(item.kind)) + key_bytes("fields") + 2;
  for (const auto& f : item.fields)
    n += field_bytes(f.name, f.kind, f.label);
  // The note counts as one more field called "notes" with a null label, though its text is not
  // counted. This holds as long as preview_fields() lists a note in that form.
  if (item.note) n += field_bytes("notes", tovrik_proto::FieldKind::Note, std::nullopt);
  return n + key_bytes("tags") + strings_bytes(item.tags) + key_bytes("urls") +
         strings_bytes(item.urls) + key_bytes("folder") + optional_bytes(item.folder) +
         key_bytes("conflict") + string_bytes(conflict);
}

std::string_view conflict_of(const std::string& name,
                             const tovrik_proto::SeededSet<std::string>& live,
                             const tovrik_proto::SeededSet<std::string>& trashed) {
  // A live name wins over a trashed one, so a name found in both sets gives "exists".
  return live.contains(name) ? "exists" : trashed.contains(name) ? "trashed" : "none";
}

// The preview's line of an item, its texts moved out of the item; the rest
// of the item (its value, field values and note) is wiped and freed at once,
// so the batch shrinks as the preview grows.
PreviewItem take_item(tovrik_import::ImportItem& item, std::size_t index,
                      std::string_view conflict) {
  // The initialisers run in the order written, so preview_fields() is called when the name and
  // title have already left the item and cannot rely on them.
  PreviewItem out{.index = index,
                  .name = std::move(item.name),
                  .title = std::move(item.title),
                  .kind = item.kind,
                  .fields = std::move(item).preview_fields(),
                  .tags = std::move(item.tags),
                  .urls = std::move(item.urls),
                  .folder = std::move(item.folder),
                  .conflict = std::string(conflict)};
  // Assigning an empty item releases what is left in this slot now, rather than when the whole
  // batch goes.
  item = tovrik_import::ImportItem{};
  return out;
}

}  // namespace

std::size_t reply_bytes(const tovrik_import::ImportBatch& batch,
                        const tovrik_proto::SeededSet<std::string>& live,
                        const tovrik_proto::SeededSet<std::string>& trashed,
                        std::string_view import_tag) {
  // Entries are counted with a comma each, so the total may run a few bytes long.
  std::size_t n = 256 + string_bytes(import_tag);
  std::map<std::string_view, std::uint64_t> by_kind;
  for (std::size_t i = 0; i < batch.items.size(); ++i) {
    const tovrik_import::ImportItem& item = batch.items[i];
    // The index has to be the one build_preview() gives the item, since its digits are counted;
    // the 1 is the comma between items.
    n += item_bytes(item, i, conflict_of(item.name, live, trashed)) + 1;
    ++by_kind[kind_str(item.kind)];
  }
  for (const auto& s : batch.skipped) {
    n += 3 + key_bytes("title") + string_bytes(s.title) + key_bytes("reason") +
         string_bytes(tovrik_import::skip_reason_name(s.reason));
  }
  // Each kind is written once with its total, so its length can only be added after all the items
  // have been seen.
  for (const auto& [kind, count] : by_kind)
    n += key_bytes(kind) + uint_bytes(count);
  return n;
}

std::size_t max_reply_bytes(const tovrik_import::ImportBatch& batch) {
  constexpr std::size_t kFixed = std::size_t{16} << 20;
  constexpr std::size_t kEntry = 512;
  constexpr std::size_t kField = 64;
  // Skipped entries get the flat room too, as they are listed in the reply. With 1000 entries,
  // 3000 fields and URLs and 2,000,000 bytes read, the limit is 16,777,216 + 2,000,000 + 512,000 +
  // 192,000 = 19,481,216.
  const std::size_t entries = batch.items.size() + batch.skipped.size();
  // Counted on the items, so only what the batch keeps buys room.
  std::size_t fields = 0;
  for (const tovrik_import::ImportItem& item : batch.items)
    fields += item.fields.size() + item.urls.size();
  return kFixed + static_cast<std::size_t>(batch.bytes_read) + kEntry * entries + kField * fields;
}

void write_preview(Writer& w, const ImportPreview& p) {
  w.begin_object();
  w.key("format_detected");
  w.string(tovrik_import::format_name(p.format));
  w.key("source");
  w.string(tovrik_import::source_name(p.format));
  w.key("items");
  w.begin_array();
  for (const PreviewItem& item : p.items)
    write_item(w, item);
  w.end_array();
  w.key("skipped");
  w.begin_array();
  for (const auto& s : p.skipped) {
    w.begin_object();
    w.key("title");
    w.string(s.title);
    w.key("reason");
    w.string(tovrik_import::skip_reason_name(s.reason));
    w.end_object();
  }
  w.end_array();
  // The kinds are nested inside the counts, so two objects are closed after the loop. They come
  // out in the map's order, which keeps the text the same for the same preview.
  w.key("counts");
  w.begin_object();
  w.key("total");
  w.uint(p.counts.total);
  w.key("conflicts");
  w.uint(p.counts.conflicts);
  w.key("unsupported");
  w.uint(p.counts.unsupported);
  w.key("by_kind");
  w.begin_object();
  for (const auto& [kind, count] : p.counts.by_kind) {
    w.key(kind);
    w.uint(count);
  }
  w.end_object();
  w.end_object();
  w.key("import_tag");
  w.string(p.import_tag);
  w.end_object();
}

ImportPreview build_preview(tovrik_import::ImportBatch&& batch,
                            const tovrik_proto::SeededSet<std::string>& live,
                            const tovrik_proto::SeededSet<std::string>& trashed,
                            std::string today) {
  ImportPreview p;
  p.format = batch.format;
  p.items.reserve(batch.items.size());
  for (std::size_t i = 0; i < batch.items.size(); ++i) {
    tovrik_import::ImportItem& item = batch.items[i];
    // Worked out before take_item(), which moves the name away.
    const std::string_view conflict = conflict_of(item.name, live, trashed);
    if (conflict != "none") ++p.counts.conflicts;
    ++p.counts.by_kind[std::string(kind_str(item.kind))];
    p.items.push_back(take_item(item, i, conflict));
  }
  // Skipped entries are not part of the total: 10 items and 2 skipped give a total of 10 and 2
  // unsupported. The kinds add up to the total.
  p.counts.total = batch.items.size();
  p.counts.unsupported = batch.skipped.size();
  p.skipped = std::move(batch.skipped);
  p.import_tag = tovrik_import::date_tag(today);
  return p;
}

std::expected<ImportPreview, tovrik_import::ImportError> preview_of(
    tovrik_import::ImportBatch&& batch, const tovrik_proto::SeededSet<std::string>& live,
    const tovrik_proto::SeededSet<std::string>& trashed, std::string today) {
  // The tag is made from the same date as in build_preview(), so its counted length matches the
  // one written.
  const std::size_t bytes = reply_bytes(batch, live, trashed, tovrik_import::date_tag(today));
  // Refused rather than built and sent: the page could not take it in.
  if (bytes > max_reply_bytes(batch)) {
    return std::unexpected(
        tovrik_import::ImportError{tovrik_import::ImportError::Kind::TooLarge, {}});
  }
  ImportPreview p = build_preview(std::move(batch), live, trashed, std::move(today));
  // Kept for reply_size_hint(), so the reply's buffer can be sized without counting again.
  p.reply_bytes = bytes;
  return p;
}

asio::awaitable<std::expected<ImportPreview, UiIpcError>> preview(
    core::Services& svc, std::string path, std::optional<std::string> format) {
  // The path and the format are settled before the file is read, so a bad argument costs no
  // parsing.
  auto canonical_path = canonical(path);
  if (!canonical_path) co_return std::unexpected(std::move(canonical_path.error()));
  auto chosen = parse_format(format);
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));

  // A copy for the parse; the canonical path itself is needed again to remember the file.
  std::string parse_path = *canonical_path;
  auto batch = co_await parse(svc, std::move(parse_path), *chosen);
  if (!batch) co_return std::unexpected(std::move(batch.error()));

  auto live_list = co_await ipc::list(svc.daemon, std::nullopt);
  // Without the live names no conflict could be told, so this failure ends the preview, unlike
  // that of the trash below.
  if (!live_list) co_return std::unexpected(std::move(live_list.error()));
  const tovrik_proto::SeededSet<std::string> live = names_of(*live_list);

  // The trash only sharpens the conflicts; without it the preview goes on.
  tovrik_proto::SeededSet<std::string> trashed;
  tovrik_proto::ipc::method::ListDeleted deleted_request;
  auto deleted = co_await ipc::call(svc.daemon, std::move(deleted_request));
  if (deleted) {
    // On a failed call or another kind of reply the set stays empty, and a name that is only in
    // the trash is shown as "none".
    if (auto* list = std::get_if<tovrik_proto::ipc::reply::List>(&*deleted)) {
      trashed = names_of(list->secrets);
    }
  }

  // Copied out now, because the next step gives the batch away.
  const std::optional<tovrik_import::FileReading> file = batch->file;
  auto p = preview_of(std::move(*batch), live, trashed, tovrik_import::today_utc());
  // The batch, wiped and freed as the preview was made, goes back to the
  // system rather than staying in this thread's arena beside the reply.
  ::malloc_trim(0);
  if (!p) co_return std::unexpected(to_ui_error(p.error()));
  // Reached only when the preview succeeded, so one refused as too large adds no entry for its
  // file.
  remember(svc, *canonical_path, file);
  co_return std::move(*p);
}

}  // namespace wenvara_ui_lib::import
