#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "bridge/invocation.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::bridge {

// An argument that could not be read: the reply is this text as a JSON string.
struct ArgError {
  std::string text;  // "invalid args `{key}` for command `{command}`: {reason}"
};

[[nodiscard]] ArgError arg_error(const Invocation& inv, std::string_view key,
                                 std::string_view reason);

// The argument's value, or nothing when the key is missing (or the payload
// was a byte body, reported as such).
[[nodiscard]] std::expected<std::optional<tovrik_proto::json::Value>, ArgError> find_arg(
    const Invocation& inv, std::string_view key);

// A required argument of the page.
template <class T>
std::expected<T, ArgError> required_arg(const Invocation& inv, std::string_view key) {
  auto found = find_arg(inv, key);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found) {
    return std::unexpected(
        arg_error(inv, key, fmt::format("command {} missing required key {}", inv.command, key)));
  }
  auto value = tovrik_proto::codec::read<T>(**found, tovrik_proto::codec::Setting::PageArgument);
  if (!value) return std::unexpected(arg_error(inv, key, value.error().message));
  return std::move(*value);
}

// An optional argument: a missing key and null both give none.
template <class T>
std::expected<std::optional<T>, ArgError> optional_arg(const Invocation& inv,
                                                       std::string_view key) {
  auto found = find_arg(inv, key);
  if (!found) return std::unexpected(std::move(found.error()));
  if (!*found || (*found)->is_null()) return std::optional<T>{};
  auto value = tovrik_proto::codec::read<T>(**found, tovrik_proto::codec::Setting::PageArgument);
  if (!value) return std::unexpected(arg_error(inv, key, value.error().message));
  return std::optional<T>(std::move(*value));
}

}  // namespace wenvara_ui_lib::bridge
