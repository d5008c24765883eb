#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "tovrik_proto/json/document.hpp"

// Member lookup for the JSON readers: a member of the wrong type counts as
// absent, and of repeated keys the last occurrence counts.

namespace tovrik_import::json_members {

using tovrik_proto::json::Type;
using tovrik_proto::json::Value;

inline std::optional<Value> member(const Value& object, std::string_view key) {
  if (!object.is_object()) return std::nullopt;
  for (std::uint32_t i = object.size(); i > 0; --i) {
    const auto m = object.member(i - 1);
    if (m.key == key) return m.value;
  }
  return std::nullopt;
}

inline std::optional<Value> typed_member(const Value& object, std::string_view key, Type type) {
  auto v = member(object, key);
  if (!v || v->type() != type) return std::nullopt;
  return v;
}

inline std::optional<std::string_view> string_member(const Value& object, std::string_view key) {
  auto v = typed_member(object, key, Type::String);
  if (!v) return std::nullopt;
  return v->str();
}

}  // namespace tovrik_import::json_members
