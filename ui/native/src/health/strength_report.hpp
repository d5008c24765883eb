/*
 * Holds the strength report in the form the page receives, together with the record descriptions
 * that tie each member to its key. strength_report fills the structs from the daemon's reply, and
 * the codec reads the descriptions to encode them.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"

namespace wenvara_ui_lib::health {

// One rated value as the page gets it: `field` and `reuse_group` are left
// out, not null, when absent.
struct StrengthRow {
  std::string name;
  std::optional<std::string> field;
  tovrik_proto::ipc::StrengthBucket bucket = tovrik_proto::ipc::StrengthBucket::Weak;
  std::uint32_t entropy_bits = 0;
  std::optional<std::string> reuse_group;
  std::uint32_t length = 0;
};

// `checked` is the daemon's own number and is carried apart from the rows; nothing here ties it to
// the size of `entries`.
struct StrengthReport {
  std::uint64_t checked = 0;
  std::vector<StrengthRow> entries;
};

// The daemon's strength report, relayed in the daemon's order.
asio::awaitable<std::expected<StrengthReport, ipc::UiIpcError>> strength_report(
    const ipc::Endpoint& daemon);

}  // namespace wenvara_ui_lib::health

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::health::StrengthRow> {
  using R = wenvara_ui_lib::health::StrengthRow;
  // skip_if_none leaves a key out when its optional is empty, so a row with neither optional has
  // four keys: name, bucket, entropy_bits and length.
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::field, skip_if_none>("field", Presence::Defaulted),
      field<&R::bucket>("bucket", Presence::Required),
      field<&R::entropy_bits>("entropy_bits", Presence::Required),
      field<&R::reuse_group, skip_if_none>("reuse_group", Presence::Defaulted),
      field<&R::length>("length", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct StrengthEntry", fields};
};

// Stays below the row's description, since `entries` is a list of those rows.
template <>
struct RecordTraits<wenvara_ui_lib::health::StrengthReport> {
  using R = wenvara_ui_lib::health::StrengthReport;
  static constexpr FieldDesc fields[] = {
      field<&R::checked>("checked", Presence::Required),
      field<&R::entries>("entries", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct StrengthReport", fields};
};

}  // namespace tovrik_proto::codec
