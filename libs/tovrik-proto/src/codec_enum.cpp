/*
 * Finds which entry of a fixed name list a JSON value selects, given either as a bare string or as
 * the key of a one-entry object.
 */
#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::codec {

// A result of names.size() means no match, so callers test for it before using the index.
std::size_t find_name(std::span<const std::string_view> names, std::string_view text) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names[i] == text) return i;
  }
  return names.size();
}

Status read_unit_enum(Value v, Setting s, std::span<const std::string_view> names,
                      std::size_t& index) {
  if (v.is_string()) {
    index = find_name(names, v.str());
    if (index == names.size()) return unknown_variant(v.str(), names);
    return {};
  }
  if (v.is_object()) {
    if (v.size() != 1) return invalid_value("map", "map with a single key");
    const json::Member entry = v.member(0);
    index = find_name(names, entry.key);
    if (index == names.size()) return unknown_variant(entry.key, names);
    // Null is the payload of a unit entry in every setting, while {} passes in replies only:
    // {"box": {}} selects index 0 there and is an invalid type elsewhere.
    const bool unit = entry.value.is_null() ||
                      (s == Setting::Reply && entry.value.is_object() && entry.value.size() == 0);
    if (!unit) return invalid_type(entry.value, "unit");
    return {};
  }
  return invalid_type(v, "string or map");
}

}  // namespace tovrik_proto::codec
