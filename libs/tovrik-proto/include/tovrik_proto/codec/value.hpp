#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tovrik_proto/codec/error.hpp"
#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/json/document.hpp"
#include "tovrik_proto/json/writer.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::codec {

using json::Value;
using json::Writer;

// How one C++ type is read from and written to JSON. Each specialisation has
//   static Status read(Value, Setting, T& out);
//   static void write(Writer&, const T&);
//   static constexpr std::string_view expected;  // text of the wrong-type message
template <class T, class Enable = void>
struct Codec;

template <>
struct Codec<std::string> {
  static constexpr std::string_view expected = "a string";
  static Status read(Value v, Setting, std::string& out) {
    if (!v.is_string()) return invalid_type(v, expected);
    out.assign(v.str());
    return {};
  }
  static void write(Writer& w, const std::string& v) { w.string(v); }
};

// Strings that carry secrets: same JSON form, wiping storage.
template <>
struct Codec<SecretString> {
  static constexpr std::string_view expected = "a string";
  static Status read(Value v, Setting, SecretString& out) {
    if (!v.is_string()) return invalid_type(v, expected);
    out.clear();
    out.append(v.str());
    return {};
  }
  static void write(Writer& w, const SecretString& v) { w.string(v.view()); }
};

template <>
struct Codec<bool> {
  static constexpr std::string_view expected = "a boolean";
  static Status read(Value v, Setting, bool& out) {
    if (v.type() != json::Type::Bool) return invalid_type(v, expected);
    out = v.boolean();
    return {};
  }
  static void write(Writer& w, bool v) { w.boolean(v); }
};

// Integers of a range; Name is the expected text ("u32", "u64", "usize", "i64").
template <class Int, const std::string_view& Name>
struct IntCodec {
  static constexpr std::string_view expected = Name;
  static Status read(Value v, Setting, Int& out) {
    switch (v.type()) {
      case json::Type::UInt:
        if (v.uint() > static_cast<std::uint64_t>(std::numeric_limits<Int>::max())) {
          return out_of_range(v);
        }
        out = static_cast<Int>(v.uint());
        return {};
      case json::Type::NegInt:
        if constexpr (std::numeric_limits<Int>::is_signed) {
          if (v.neg_int() >= static_cast<std::int64_t>(std::numeric_limits<Int>::min())) {
            out = static_cast<Int>(v.neg_int());
            return {};
          }
        }
        return out_of_range(v);
      default:
        return invalid_type(v, expected);
    }
  }
  static void write(Writer& w, Int v) {
    if constexpr (std::numeric_limits<Int>::is_signed) {
      w.int64(v);
    } else {
      w.uint(v);
    }
  }

 private:
  static std::unexpected<DecodeError> out_of_range(Value v) {
    return invalid_value(json::describe(v), expected);
  }
};

inline constexpr std::string_view kU32Name = "u32";
inline constexpr std::string_view kU64Name = "u64";
inline constexpr std::string_view kCountName = "usize";
inline constexpr std::string_view kI64Name = "i64";

template <>
struct Codec<std::uint32_t> : IntCodec<std::uint32_t, kU32Name> {};
template <>
struct Codec<std::uint64_t> : IntCodec<std::uint64_t, kU64Name> {};
template <>
struct Codec<std::int64_t> : IntCodec<std::int64_t, kI64Name> {};
// The count type (a machine-word unsigned count) shares u64's C++ type, so a
// field table names this codec explicitly where the count is meant.
using CountCodec = IntCodec<std::uint64_t, kCountName>;

template <class T>
struct Codec<std::optional<T>> {
  static constexpr std::string_view expected = Codec<T>::expected;
  static Status read(Value v, Setting s, std::optional<T>& out) {
    if (v.is_null()) {
      out.reset();
      return {};
    }
    // Read in place: a large record is not built twice.
    if (auto st = Codec<T>::read(v, s, out.emplace()); !st) {
      out.reset();
      return st;
    }
    return {};
  }
  static void write(Writer& w, const std::optional<T>& v) {
    if (v) {
      Codec<T>::write(w, *v);
    } else {
      w.null();
    }
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static constexpr std::string_view expected = "a sequence";
  static Status read(Value v, Setting s, std::vector<T>& out) {
    if (!v.is_array()) return invalid_type(v, expected);
    out.clear();
    out.reserve(v.size());
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      if (auto st = Codec<T>::read(v.element(i), s, out.emplace_back()); !st) return st;
    }
    return {};
  }
  static void write(Writer& w, const std::vector<T>& v) {
    w.begin_array();
    for (const T& e : v)
      Codec<T>::write(w, e);
    w.end_array();
  }
};

// Unit enumerations: specialise with `static constexpr std::array names` in
// index order; the enumerator values are those indexes.
template <class E>
struct EnumTraits;

template <class E>
concept UnitEnum = requires {
  EnumTraits<E>::names;
};

// Index of a name, or the names' count when it is not one.
std::size_t find_name(std::span<const std::string_view> names, std::string_view text);

// Reads a unit enumeration: a name, or a one-key object whose value is null
// (in a reply also an empty object).
Status read_unit_enum(Value v, Setting s, std::span<const std::string_view> names,
                      std::size_t& index);

template <UnitEnum E>
struct Codec<E> {
  static constexpr std::string_view expected = "string or map";
  static Status read(Value v, Setting s, E& out) {
    std::size_t index = 0;
    if (auto st = read_unit_enum(v, s, EnumTraits<E>::names, index); !st) return st;
    out = static_cast<E>(index);
    return {};
  }
  static void write(Writer& w, E v) { w.string(EnumTraits<E>::names[static_cast<std::size_t>(v)]); }
};

template <UnitEnum E>
[[nodiscard]] constexpr std::string_view name_of(E v) {
  return EnumTraits<E>::names[static_cast<std::size_t>(v)];
}

}  // namespace tovrik_proto::codec
