#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto::codec {

// How a field behaves on read.
enum class Presence : std::uint8_t {
  Required,   // key must be present; array element must be present
  Optional,   // optional type: absent or null is none; array element must be present
  Defaulted,  // absent key (or cut-off array element) keeps the record's default
  WriteOnly,  // never read: the type has no reader (see write_only_field)
};

// One row of a record's field table, type-erased so that one engine serves
// every record.
struct FieldDesc {
  std::string_view key;
  Presence presence;
  Status (*read)(void* record, Value v, Setting s);
  void (*write)(const void* record, Writer& w);
  bool (*skip)(const void* record);  // nullptr: always written
};

struct RecordDesc {
  std::string_view expected;  // "struct Party"
  std::span<const FieldDesc> fields;
};

// A record type gets its table by specialising RecordTraits with
//   static constexpr FieldDesc fields[] = {...};
//   static constexpr RecordDesc desc{expected, fields};
// The record's default constructor holds the defaults of its defaulted fields.
template <class R>
struct RecordTraits;

template <class R>
concept Record = requires {
  RecordTraits<R>::desc;
};

namespace detail {

template <class M>
struct member_pointer;
template <class R, class T>
struct member_pointer<T R::*> {
  using record = R;
  using type = T;
};

template <auto M>
using record_of = typename member_pointer<decltype(M)>::record;
template <auto M>
using member_type = typename member_pointer<decltype(M)>::type;

template <auto M, class C>
Status read_field(void* record, Value v, Setting s) {
  return C::read(v, s, static_cast<record_of<M>*>(record)->*M);
}

template <auto M, class C>
void write_field(const void* record, Writer& w) {
  C::write(w, static_cast<const record_of<M>*>(record)->*M);
}

template <auto M, auto Skip>
bool skip_field(const void* record) {
  return Skip(static_cast<const record_of<M>*>(record)->*M);
}

}  // namespace detail

// A field always written.
template <auto M, class C = Codec<detail::member_type<M>>>
constexpr FieldDesc field(std::string_view key, Presence presence) {
  return {key, presence, &detail::read_field<M, C>, &detail::write_field<M, C>, nullptr};
}

// A field left out on write when Skip(value) holds.
template <auto M, auto Skip, class C = Codec<detail::member_type<M>>>
constexpr FieldDesc field(std::string_view key, Presence presence) {
  return {key, presence, &detail::read_field<M, C>, &detail::write_field<M, C>,
          &detail::skip_field<M, Skip>};
}

// A field that is only ever written: its type has no reader (a new secret's
// field carrying its value). The read thunk is never made; a record holding
// such a field has no reader itself (see readable).
template <auto M, class C = Codec<detail::member_type<M>>>
constexpr FieldDesc write_only_field(std::string_view key) {
  return {key, Presence::WriteOnly, nullptr, &detail::write_field<M, C>, nullptr};
}

// Whether every field of a table can be read.
constexpr bool readable(const RecordDesc& desc) {
  for (const FieldDesc& f : desc.fields) {
    if (f.presence == Presence::WriteOnly) return false;
  }
  return true;
}

// Common skip rules.
inline constexpr auto skip_if_none = [](const auto& v) { return !v.has_value(); };
inline constexpr auto skip_if_empty = [](const auto& v) {
  if constexpr (requires { v.is_empty(); }) {
    return v.is_empty();
  } else {
    return v.empty();
  }
};
inline constexpr auto skip_if_false = [](bool v) { return !v; };

inline constexpr std::uint32_t kNoMember = 0xFFFFFFFF;

// Object form; `skip_member` is a member already consumed (an internal tag).
Status decode_object(const RecordDesc& desc, void* record, Value object, Setting s,
                     std::uint32_t skip_member = kNoMember);
// Object form over entries a caller gathered one by one (an envelope read
// member by member).
Status decode_members(const RecordDesc& desc, void* record, std::span<const json::Member> members,
                      Setting s, std::uint32_t skip_member = kNoMember);
// Array form, from element `first` on (1 after an internal tag). Elements
// beyond the fields are counted "in sequence" in a reply, and also wherever
// `in_sequence` is set.
Status decode_array(const RecordDesc& desc, void* record, Value array, Setting s,
                    std::uint32_t first = 0, bool in_sequence = false);
// Object or array form; any other JSON type is a wrong type.
Status decode_record(const RecordDesc& desc, void* record, Value v, Setting s);

// Writes the entries (key and value) without the braces.
void encode_fields(const RecordDesc& desc, const void* record, Writer& w);
void encode_record(const RecordDesc& desc, const void* record, Writer& w);

template <Record R>
struct Codec<R> {
  static constexpr std::string_view expected = RecordTraits<R>::desc.expected;
  static Status read(Value v, Setting s, R& out) requires(readable(RecordTraits<R>::desc)) {
    return decode_record(RecordTraits<R>::desc, &out, v, s);
  }
  static void write(Writer& w, const R& v) { encode_record(RecordTraits<R>::desc, &v, w); }
};

}  // namespace tovrik_proto::codec
