#include "import/preview.hpp"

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
  return tovrik_proto::codec::EnumTraits<tovrik_proto::FieldKind>::names[static_cast<std::size_t>(
      kind)];
}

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
std::unordered_set<std::string> names_of(std::vector<tovrik_proto::SecretMeta>& secrets) {
  std::unordered_set<std::string> names;
  names.reserve(secrets.size());
  for (auto& s : secrets)
    names.insert(std::move(s.name));
  return names;
}

}  // namespace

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

ImportPreview build_preview(const tovrik_import::ImportBatch& batch,
                            const std::unordered_set<std::string>& live,
                            const std::unordered_set<std::string>& trashed, std::string today) {
  ImportPreview p;
  p.format = batch.format;
  p.items.reserve(batch.items.size());
  for (std::size_t i = 0; i < batch.items.size(); ++i) {
    const tovrik_import::ImportItem& item = batch.items[i];
    std::string conflict = live.contains(item.name)      ? "exists"
                           : trashed.contains(item.name) ? "trashed"
                                                         : "none";
    if (conflict != "none") ++p.counts.conflicts;
    ++p.counts.by_kind[std::string(kind_str(item.kind))];
    p.items.push_back(PreviewItem{.index = i,
                                  .name = item.name,
                                  .title = item.title,
                                  .kind = item.kind,
                                  .fields = item.preview_fields(),
                                  .tags = item.tags,
                                  .urls = item.urls,
                                  .folder = item.folder,
                                  .conflict = std::move(conflict)});
  }
  p.skipped = batch.skipped;
  p.counts.total = batch.items.size();
  p.counts.unsupported = batch.skipped.size();
  p.import_tag = tovrik_import::date_tag(today);
  return p;
}

asio::awaitable<std::expected<ImportPreview, UiIpcError>> preview(
    core::Services& svc, std::string path, std::optional<std::string> format) {
  auto canonical_path = canonical(path);
  if (!canonical_path) co_return std::unexpected(std::move(canonical_path.error()));
  auto chosen = parse_format(format);
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));

  std::string parse_path = *canonical_path;
  auto batch = co_await parse(svc, std::move(parse_path), *chosen);
  if (!batch) co_return std::unexpected(std::move(batch.error()));

  auto live_list = co_await ipc::list(svc.daemon, std::nullopt);
  if (!live_list) co_return std::unexpected(std::move(live_list.error()));
  const std::unordered_set<std::string> live = names_of(*live_list);

  // The trash only sharpens the conflicts; without it the preview goes on.
  std::unordered_set<std::string> trashed;
  tovrik_proto::ipc::method::ListDeleted deleted_request;
  auto deleted = co_await ipc::call(svc.daemon, std::move(deleted_request));
  if (deleted) {
    if (auto* list = std::get_if<tovrik_proto::ipc::reply::List>(&*deleted)) {
      trashed = names_of(list->secrets);
    }
  }

  remember(svc, *canonical_path, batch->file);
  co_return build_preview(*batch, live, trashed, tovrik_import::today_utc());
}

}  // namespace wenvara_ui_lib::import
