#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "tovrik_proto/json/document.hpp"

namespace tovrik_proto::json {

// Arrays and objects nest at most this many levels.
inline constexpr int kMaxDepth = 127;

struct SyntaxError {
  std::string message;  // the reader's own words, without a position
  std::uint32_t offset = 0;
  Position position;

  // "{message} at line {L} column {C}"
  [[nodiscard]] std::string text() const;
};

// Strict RFC 8259 reader: UTF-8 validated, surrogates checked, nothing but
// white space after the value. Objects keep every entry in document order.
[[nodiscard]] std::expected<Document, SyntaxError> parse(std::string_view text);

// Reorders every object of the document so each key stands once (its last
// occurrence) in ascending byte-wise order: the page-argument view.
void canonicalize(Document& doc);

// parse followed by canonicalize.
[[nodiscard]] std::expected<Document, SyntaxError> parse_page_argument(std::string_view text);

}  // namespace tovrik_proto::json
