/*
 * Determines which alternative of a tagged union an object holds, by locating its tag entry and
 * resolving that to an index into the name list. Both find_tag overloads wrap their source in a
 * lambda and share one scan. The result also carries the tag entry's position, numbered as the
 * `skip_member` of the record decoders is.
 */
#include <fmt/format.h>

#include "tovrik_proto/codec/tagged.hpp"

namespace tovrik_proto::codec {

Status read_tag(Value v, Setting s, std::span<const std::string_view> names, std::size_t& index) {
  if (v.is_string()) {
    index = find_name(names, v.str());
    if (index == names.size()) return unknown_variant(v.str(), names);
    return {};
  }
  if (v.type() == json::Type::UInt && s == Setting::Reply) {
    // The bound is tested before the cast narrows the number. With 4 names, 3 is the last index
    // accepted and 4 is an invalid value.
    if (v.uint() >= names.size()) {
      return invalid_value(json::describe(v),
                           fmt::format("variant index 0 <= i < {}", names.size()));
    }
    index = static_cast<std::size_t>(v.uint());
    return {};
  }
  return invalid_type(v, "variant identifier");
}

namespace {

template <class Entries>
std::expected<FoundTag, DecodeError> find_tag_in(const Entries& entries, std::uint32_t count,
                                                 Setting s, std::string_view tag,
                                                 std::span<const std::string_view> names) {
  FoundTag found;
  // The scan goes on after a match, since the tag may stand anywhere and a second one must be
  // rejected. An unreadable first tag ends it at once, before any duplicate is noticed.
  for (std::uint32_t m = 0; m < count; ++m) {
    const json::Member entry = entries(m);
    if (entry.key != tag) continue;
    // kNoMember doubles as the "not seen yet" mark, here and after the loop.
    if (found.member != kNoMember) return duplicate_field(tag);
    found.member = m;
    if (auto st = read_tag(entry.value, s, names, found.index); !st) {
      return std::unexpected(std::move(st.error()));
    }
  }
  if (found.member == kNoMember) return missing_field(tag);
  return found;
}

}  // namespace

std::expected<FoundTag, DecodeError> find_tag(Value object, Setting s, std::string_view tag,
                                              std::span<const std::string_view> names) {
  return find_tag_in([&](std::uint32_t m) { return object.member(m); }, object.size(), s, tag,
                     names);
}

std::expected<FoundTag, DecodeError> find_tag(std::span<const json::Member> members, Setting s,
                                              std::string_view tag,
                                              std::span<const std::string_view> names) {
  return find_tag_in([&](std::uint32_t m) { return members[m]; },
                     static_cast<std::uint32_t>(members.size()), s, tag, names);
}

}  // namespace tovrik_proto::codec
