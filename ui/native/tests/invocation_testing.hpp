#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bridge/args.hpp"
#include "bridge/invocation.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_ui_lib::bridge::test {

// An invocation as the shell hands it over; `args_json` absent stands for a
// byte body.
inline Invocation invocation(std::string command, std::optional<std::string_view> args_json) {
  Invocation inv{.command = std::move(command)};
  if (args_json) {
    auto doc = tovrik_proto::json::parse_page_argument(*args_json);
    if (!doc) throw std::invalid_argument("bad test JSON: " + doc.error().text());
    inv.args = std::move(*doc);
  }
  return inv;
}

// The value read, written back as JSON ("none" when an optional argument is
// absent), or the argument error's text.
template <class T>
std::string read_required(const Invocation& inv, std::string_view key) {
  auto v = required_arg<T>(inv, key);
  return v ? tovrik_proto::codec::to_json(*v) : v.error().text;
}

template <class T>
std::string read_optional(const Invocation& inv, std::string_view key) {
  auto v = optional_arg<T>(inv, key);
  if (!v) return v.error().text;
  return *v ? tovrik_proto::codec::to_json(**v) : "none";
}

}  // namespace wenvara_ui_lib::bridge::test
