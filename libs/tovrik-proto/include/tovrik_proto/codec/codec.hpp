#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::codec {

// Reads a value of T; in the page-argument setting the document must have
// been canonicalised (json::parse_page_argument).
template <class T>
[[nodiscard]] std::expected<T, DecodeError> read(Value v, Setting s) {
  T out{};
  if (auto st = Codec<T>::read(v, s, out); !st) return std::unexpected(std::move(st.error()));
  return out;
}

template <class T>
void write(Writer& w, const T& v) {
  Codec<T>::write(w, v);
}

// The JSON text of a value, compact unless asked otherwise.
template <class T>
[[nodiscard]] std::string to_json(const T& v, json::Style style = json::Style::Compact) {
  SecretString out;
  Writer w(out, style);
  Codec<T>::write(w, v);
  return std::string(out.view());
}

}  // namespace tovrik_proto::codec
