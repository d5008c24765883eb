#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/args.hpp"
#include "core/invocation.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_test {

template <class T>
struct Holder {
  T value{};
};

// One argument read as a command's record reads it: the value written back
// as JSON ("none" when an optional argument is absent), or the error's text.
template <class T>
std::string read_required(const wenvara_ui_lib::core::Invocation& inv, std::string_view key) {
  Holder<T> h;
  const auto f =
      tovrik_proto::codec::field<&Holder<T>::value>(key, tovrik_proto::codec::Presence::Required);
  auto read = wenvara_ui_lib::core::read_arg_field(inv, f, &h);
  return read ? tovrik_proto::codec::to_json(h.value) : read.error().text;
}

template <class T>
std::string read_optional(const wenvara_ui_lib::core::Invocation& inv, std::string_view key) {
  Holder<std::optional<T>> h;
  const auto f = tovrik_proto::codec::field<&Holder<std::optional<T>>::value>(
      key, tovrik_proto::codec::Presence::Optional);
  auto read = wenvara_ui_lib::core::read_arg_field(inv, f, &h);
  if (!read) return read.error().text;
  return h.value ? tovrik_proto::codec::to_json(*h.value) : "none";
}

}  // namespace wenvara_test
