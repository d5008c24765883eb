#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/invocation.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::core {

// An argument that could not be read: the page gets this text as a JSON
// string, and the command sends nothing.
struct ArgError {
  std::string text;  // "invalid args `{key}` for command `{command}`: {reason}"
};

[[nodiscard]] ArgError arg_error(std::string_view command, std::string_view key,
                                 std::string_view reason);

// The argument's value, or nothing when the key is missing (a byte body
// instead of an object is an error of its own).
[[nodiscard]] std::expected<std::optional<tovrik_proto::json::Value>, ArgError> find_arg(
    const Invocation& inv, std::string_view key);

// Reads one row of an argument record: required keys must be there, optional
// and defaulted ones keep their default when missing or null.
[[nodiscard]] std::expected<void, ArgError> read_arg_field(const Invocation& inv,
                                                           const tovrik_proto::codec::FieldDesc& f,
                                                           void* record);

// A command's argument record, read key by key in its table's order; the
// first failure wins.
template <class Args>
std::expected<Args, ArgError> read_args(const Invocation& inv) {
  Args out{};
  for (const auto& f : tovrik_proto::codec::RecordTraits<Args>::desc.fields) {
    if (auto read = read_arg_field(inv, f, &out); !read) return std::unexpected(read.error());
  }
  return out;
}

// The arguments of a command that takes none.
struct NoArgs {};

}  // namespace wenvara_ui_lib::core

namespace tovrik_proto::codec {
template <>
struct RecordTraits<wenvara_ui_lib::core::NoArgs> {
  static constexpr std::span<const FieldDesc> fields{};
  static constexpr RecordDesc desc{"struct NoArgs", fields};
};
}  // namespace tovrik_proto::codec
