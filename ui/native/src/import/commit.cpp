/*
 * Carries out an import plan. commit first makes sure that the file was previewed and still reads
 * the same, then commit_row sends each row's requests in turn, and last each chosen space gets its
 * new names. Up to the first row a problem is returned as an error; after that it is recorded with
 * fail and the work goes on. Progress carries the result, the tags and the names between these
 * stages, and needs no lock because each row is awaited before the next.
 */
#include "import/commit.hpp"

#include <map>
#include <utility>

#include "import/import.hpp"
#include "ipc/call.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_import/names.hpp"
#include "tovrik_proto/seeded_hash.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::import {
namespace {

using ipc::UiIpcError;
using tovrik_import::ImportItem;
using tovrik_proto::ipc::CallerRole;
using tovrik_proto::ipc::Method;

// What one commit keeps while it runs.
struct Progress {
  CommitResult result;
  std::vector<std::string> import_tags;
  // Item indexes already met in the plan, skipped rows included.
  tovrik_proto::SeededSet<std::uint64_t> used_rows;
  // Final names, after any override; a name stays claimed even if its request fails.
  tovrik_proto::SeededSet<std::string> claimed_names;
  std::map<std::string, std::vector<std::string>> spaces;  // Space id → names in row order
};

// The value, then every field; a failing field does not stop the others.
asio::awaitable<std::expected<void, std::string>> update_secret(core::Services& svc,
                                                                const ImportItem& item,
                                                                const std::string& target,
                                                                CommitResult& result) {
  Method value = item.update_method(target);
  auto replaced = co_await ipc::call(svc.daemon, std::move(value));
  // Without the new value no field is sent, and the secret does not count as updated.
  if (!replaced) co_return std::unexpected(replaced.error().code());
  ++result.updated;
  bool partial = false;
  std::vector<Method> fields = item.set_field_methods(target, CallerRole::Ui);
  for (Method& field : fields) {
    auto set = co_await ipc::call(svc.daemon, std::move(field));
    partial = partial || !set;
  }
  // Three failing fields still make one entry. The secret has been counted as updated, and the
  // success returned below lets the caller go on to tag it.
  if (partial) fail(result, target, "fields_partial");
  co_return std::expected<void, std::string>{};
}

asio::awaitable<void> commit_row(core::Services& svc, const std::vector<ImportItem>& items,
                                 const PlanRow& row, Progress& p) {
  CommitResult& result = p.result;
  // The index comes from the plan: with three items 0 to 2 are valid, and 3 is reported as "#3"
  // because there is no item to take a name from.
  if (row.index >= items.size()) {
    fail(result, "#" + std::to_string(row.index), "bad_index");
    co_return;
  }
  const ImportItem& item = items[row.index];
  // Runs before the action is looked at, so a skip of item 2 followed by an add of item 2 gives
  // "duplicate_row".
  if (!p.used_rows.insert(row.index).second) {
    fail(result, item.name, "duplicate_row");
    co_return;
  }
  std::string target = item.name;
  // An override of "  db " gives "db"; one of white space alone keeps the item's own name.
  if (row.name_override) {
    const std::string_view trimmed = tovrik_proto::text::trim_white_space(*row.name_override);
    if (!trimmed.empty()) target = std::string(trimmed);
  }
  // Placed before the name checks, so a skipped row may have an invalid name and claims none.
  if (row.action == "skip") {
    ++result.skipped;
    co_return;
  }
  if (!tovrik_import::validate_name(target)) {
    fail(result, target, "invalid_name");
    co_return;
  }
  // Two rows that end up at the same name would write to one secret, so the second is refused.
  if (!p.claimed_names.insert(target).second) {
    fail(result, target, "duplicate_name");
    co_return;
  }

  // Each request is awaited before the next is built; the values it carries
  // are wiped when it goes.
  if (row.action == "add") {
    Method add = item.add_method(target);
    auto added = co_await ipc::call(svc.daemon, std::move(add));
    if (!added) {
      fail(result, target, added.error().code());
      co_return;
    }
    ++result.added;
  } else if (row.action == "update") {
    auto updated = co_await update_secret(svc, item, target, result);
    if (!updated) {
      fail(result, target, updated.error());
      co_return;
    }
  } else {
    fail(result, target, "bad_action");
    co_return;
  }

  // Reached only after an add or update went through. A failed tag is recorded but undoes nothing,
  // so a row can count as added and also stand among the failed.
  Method tag = item.tag_method(target, p.import_tags);
  auto tagged = co_await ipc::call(svc.daemon, std::move(tag));
  if (!tagged) fail(result, target, "tag_failed");

  if (row.space_id && !tovrik_proto::text::trim_white_space(*row.space_id).empty()) {
    // The last use of `target`, so it can be moved.
    p.spaces[*row.space_id].push_back(std::move(target));
  }
}

}  // namespace

// Appends without looking for an earlier entry, so one name can appear twice, as with "tag_failed"
// and then "space_failed".
void fail(CommitResult& result, std::string_view name, std::string_view code) {
  result.failed.push_back({std::string(name), std::string(code)});
}

asio::awaitable<std::expected<CommitResult, UiIpcError>> commit(core::Services& svc,
                                                                std::string path,
                                                                std::string format,
                                                                std::uint64_t expected_count,
                                                                std::vector<PlanRow> plan) {
  // Nothing reaches the daemon before all of these passed.
  auto canonical_path = canonical(path);
  if (!canonical_path) co_return std::unexpected(std::move(canonical_path.error()));
  if (auto known = require_previewed(svc, *canonical_path); !known) {
    co_return std::unexpected(std::move(known.error()));
  }
  // The result has two layers: an error for a format that is refused, and an empty optional where
  // none was named. Hence the double dereference further down.
  auto chosen = parse_format(format);
  if (!chosen) co_return std::unexpected(std::move(chosen.error()));
  // The commit reads the file as the preview reported it; it never detects.
  if (!*chosen) {
    co_return std::unexpected(UiIpcError::local("bad_argument", "import format is required"));
  }
  // parse takes over this copy, as the canonical path is needed again to look up the preview's
  // reading.
  std::string parse_path = *canonical_path;
  auto batch = co_await parse(svc, std::move(parse_path), *chosen);
  if (!batch) co_return std::unexpected(std::move(batch.error()));
  // Another file, or the same one rewritten or touched, may hold as many items
  // as the preview showed, but not the ones the plan's rows refer to.
  const auto seen = previewed(svc).reading(*canonical_path);
  // The count alone is not enough: 12 items where 12 were expected are still refused if the two
  // readings differ, or if either is missing.
  if (batch->items.size() != expected_count || !seen || !batch->file || *seen != *batch->file) {
    co_return std::unexpected(UiIpcError::local(
        "import_file_changed", "the file changed since it was previewed; preview it again"));
  }

  // Read once, so that the rows' tags and the result's tag agree even if the day changes during
  // the commit.
  const std::string date = tovrik_import::today_utc();
  Progress p;
  const auto tags = tovrik_import::import_tags(**chosen, date);
  p.import_tags.assign(tags.begin(), tags.end());
  p.result.tag = tovrik_import::date_tag(date);

  for (const PlanRow& row : plan)
    co_await commit_row(svc, batch->items, row, p);

  // Runs after all rows, so five secrets for one space take one request.
  for (auto& [id, names] : p.spaces) {
    tovrik_proto::SpacePatch patch;
    // Copied, not moved, because the names are needed below if the update fails.
    patch.add_include = names;
    std::string space_id = id;
    auto updated = co_await ipc::space_update(svc.daemon, std::move(space_id), std::move(patch));
    if (!updated) {
      for (const std::string& name : names)
        fail(p.result, name, "space_failed");
    }
  }
  // The explicit move is needed because a member, unlike a whole local variable, is not moved
  // implicitly.
  co_return std::move(p.result);
}

}  // namespace wenvara_ui_lib::import
