#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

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

// The most nodes a parse of `text` can make (exact enough to size the node
// table, and to refuse text that packs more values into its bytes than a
// caller allows).
[[nodiscard]] std::size_t node_bound(std::string_view text);

// Reads JSON text value by value, for readers that walk an outer object
// themselves and must stop at the first fault in reading order. Every value
// read lands in the one document the reader owns; the reader must not move
// while handles to its values are in use.
class StreamReader {
 public:
  enum class Source {
    Copy,    // the document keeps its own copy of the text
    Borrow,  // the caller's bytes outlive the reader and every value read
  };
  explicit StreamReader(std::string_view text, Source source = Source::Copy);
  ~StreamReader();
  StreamReader(const StreamReader&) = delete;
  StreamReader& operator=(const StreamReader&) = delete;

  // Skips white space; returns the offset of the next character.
  std::uint32_t skip_space();
  [[nodiscard]] std::uint32_t offset() const { return pos_; }
  [[nodiscard]] bool at_end() const { return pos_ == size_; }
  [[nodiscard]] char peek() const { return text_[pos_]; }
  void advance() { ++pos_; }

  // Reads one value at the current offset (after white space); `depth`
  // arrays or objects already enclose it.
  std::expected<Value, SyntaxError> value(int depth);

  // An error at a byte offset, with its line and column.
  [[nodiscard]] SyntaxError error(std::string message, std::uint32_t offset) const;
  [[nodiscard]] const Document& document() const { return doc_; }

  // The whole text as one value followed by nothing but white space.
  std::expected<Document, SyntaxError> parse_document() &&;

 private:
  bool fail_at(std::string message, std::uint32_t offset);
  bool parse_value(int depth);
  bool parse_literal(std::string_view word, Type type, bool value);
  bool parse_number();
  bool read_hex4(std::uint32_t& out);
  bool read_string(Node& n);
  bool parse_string();
  Node::Span commit_children(std::size_t mark, std::uint32_t count);
  bool parse_array(int depth);
  bool parse_object(int depth);

  Document doc_;
  const char* text_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t pos_ = 0;
  std::vector<Node> stack_;
  std::string message_;
  std::uint32_t error_offset_ = 0;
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
