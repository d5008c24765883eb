#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <variant>

#include "tovrik_proto/codec/record.hpp"

namespace tovrik_proto::codec {

// Internally tagged types are std::variant of record alternatives, one per
// name. Specialise for the variant type with
//   static constexpr std::string_view tag = "kind";
//   static constexpr std::string_view expected = "internally tagged enum X";
//   static constexpr std::array<std::string_view, N> names = {...};  // alternative order
// (detail::KindTags gives them when each alternative carries its `tag`).
template <class V>
struct TaggedTraits;

namespace detail {

// The names of a variant whose alternatives each carry their `tag`.
template <class V>
struct KindTags;
template <class... Kinds>
struct KindTags<std::variant<Kinds...>> {
  static constexpr std::array<std::string_view, sizeof...(Kinds)> names = {Kinds::tag...};
};

template <std::size_t N>
consteval bool all_distinct(const std::array<std::string_view, N>& names) {
  for (std::size_t i = 0; i < N; ++i) {
    for (std::size_t j = i + 1; j < N; ++j) {
      if (names[i] == names[j]) return false;
    }
  }
  return true;
}

}  // namespace detail

template <class V>
concept Tagged = requires {
  TaggedTraits<V>::tag;
};

// The value of a tag: a name or, inside a reply only, a variant index.
Status read_tag(Value v, Setting s, std::span<const std::string_view> names, std::size_t& index);

struct FoundTag {
  std::size_t index = 0;             // the variant
  std::uint32_t member = kNoMember;  // the tag's entry in the object
};

// Walks an object's entries: the first entry named `tag` selects the variant
// at once; a later one is a duplicate; none is a missing field.
std::expected<FoundTag, DecodeError> find_tag(Value object, Setting s, std::string_view tag,
                                              std::span<const std::string_view> names);
std::expected<FoundTag, DecodeError> find_tag(std::span<const json::Member> members, Setting s,
                                              std::string_view tag,
                                              std::span<const std::string_view> names);

template <class... Alts>
requires Tagged<std::variant<Alts...>>
struct Codec<std::variant<Alts...>> {
  using V = std::variant<Alts...>;
  using Traits = TaggedTraits<V>;
  static_assert(sizeof...(Alts) == Traits::names.size());
  static constexpr std::string_view expected = Traits::expected;

  // Only when every alternative can be read.
  static Status read(Value v, Setting s,
                     V& out) requires(readable(RecordTraits<Alts>::desc) && ...) {
    if (v.is_object()) {
      auto found = find_tag(v, s, Traits::tag, Traits::names);
      if (!found) return std::unexpected(std::move(found.error()));
      return read_alternative(found->index, out, [&](const RecordDesc& d, void* rec) {
        return decode_object(d, rec, v, s, found->member);
      });
    }
    if (v.is_array()) {
      if (v.size() == 0) return missing_field(Traits::tag);
      std::size_t index = 0;
      if (auto st = read_tag(v.element(0), s, Traits::names, index); !st) return st;
      return read_alternative(index, out, [&](const RecordDesc& d, void* rec) {
        // A tagged value's fields are buffered before they are read, so an
        // overlong array is counted "in sequence" in either setting.
        return decode_array(d, rec, v, s, 1, true);
      });
    }
    return invalid_type(v, expected);
  }

  static void write(Writer& w, const V& v) {
    w.begin_object();
    w.key(Traits::tag);
    w.string(Traits::names[v.index()]);
    std::visit(
        [&](const auto& alt) {
          encode_fields(RecordTraits<std::decay_t<decltype(alt)>>::desc, &alt, w);
        },
        v);
    w.end_object();
  }

 private:
  template <class F>
  static Status read_alternative(std::size_t index, V& out, F&& decode) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      Status st;
      ((I == index ? (st = decode(RecordTraits<Alts>::desc, &out.template emplace<I>()), 0) : 0),
       ...);
      return st;
    }
    (std::index_sequence_for<Alts...>{});
  }
};

}  // namespace tovrik_proto::codec
