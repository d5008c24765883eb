#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <asio/awaitable.hpp>

#include "core/services.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/record.hpp"

// Writing the user's import plan to the vault: one row after the other, one
// request at a time, nothing rolled back; every row succeeds or fails alone.

namespace wenvara_ui_lib::import {

// One choice of the user, for the item at `index` of the preview.
struct PlanRow {
  std::uint64_t index = 0;
  std::string action;  // "add", "update" or "skip"
  std::optional<std::string> name_override;
  std::optional<std::string> space_id;
};

struct CommitFailure {
  std::string name;
  std::string code;
  friend bool operator==(const CommitFailure&, const CommitFailure&) = default;
};

struct CommitResult {
  std::uint64_t added = 0;
  std::uint64_t updated = 0;
  std::uint64_t skipped = 0;
  std::vector<CommitFailure> failed;
  std::string tag;
};

void fail(CommitResult& result, std::string_view name, std::string_view code);

// `import_commit`: reads the previewed file again as `format`, checks that it
// is the file the preview read, unchanged, with `expected_count` items, then
// works through the plan.
asio::awaitable<std::expected<CommitResult, ipc::UiIpcError>> commit(core::Services& svc,
                                                                     std::string path,
                                                                     std::string format,
                                                                     std::uint64_t expected_count,
                                                                     std::vector<PlanRow> plan);

}  // namespace wenvara_ui_lib::import

namespace tovrik_proto::codec {
// A row is an object or an array of two to four elements in this order.
template <>
struct RecordTraits<wenvara_ui_lib::import::PlanRow> {
  using R = wenvara_ui_lib::import::PlanRow;
  static constexpr FieldDesc fields[] = {
      field<&R::index>("index", Presence::Required),
      field<&R::action>("action", Presence::Required),
      field<&R::name_override>("name_override", Presence::Defaulted),
      field<&R::space_id>("space_id", Presence::Defaulted),
  };
  static constexpr RecordDesc desc{"struct PlanRow", fields};
};
template <>
struct RecordTraits<wenvara_ui_lib::import::CommitFailure> {
  using R = wenvara_ui_lib::import::CommitFailure;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::code>("code", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct CommitFailure", fields};
};
template <>
struct RecordTraits<wenvara_ui_lib::import::CommitResult> {
  using R = wenvara_ui_lib::import::CommitResult;
  static constexpr FieldDesc fields[] = {
      field<&R::added>("added", Presence::Required),
      field<&R::updated>("updated", Presence::Required),
      field<&R::skipped>("skipped", Presence::Required),
      field<&R::failed>("failed", Presence::Required),
      field<&R::tag>("tag", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct CommitResult", fields};
};
}  // namespace tovrik_proto::codec
