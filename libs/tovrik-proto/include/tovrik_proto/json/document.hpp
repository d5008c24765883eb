#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto::json {

// An integer literal keeps its sign class; a literal with a fraction or an
// exponent, or an integer too wide for 64 bits, is a Float.
enum class Type : std::uint8_t { Null, Bool, UInt, NegInt, Float, String, Array, Object };

// Line counted from 1; column is the number of characters already read on that line.
struct Position {
  std::uint32_t line = 1;
  std::uint32_t column = 0;
  friend bool operator==(const Position&, const Position&) = default;
};

struct Node {
  struct Span {
    std::uint32_t offset;
    std::uint32_t length;
  };
  union Payload {
    std::uint64_t uint;
    std::int64_t neg_int;
    double number;
    bool boolean;
    Span span;  // strings: bytes; arrays: first child and count; objects: first key and count
  };

  Payload payload{.uint = 0};
  std::uint32_t end = 0;  // byte offset just past the value
  Type type = Type::Null;
  bool in_arena = false;  // string decoded from escapes, held in the arena
};

static_assert(sizeof(Node) == 16, "nodes stay small: a reply holds hundreds of thousands");

class Value;

// A parsed JSON text. Owns a copy of the source (strings without escapes are
// views into it), or borrows the caller's bytes where they outlive it, and an
// arena for strings that had escapes; what it owns is wiped on release since
// documents routinely carry secrets.
class Document {
 public:
  Document() = default;
  Document(Document&&) noexcept = default;
  // What it held goes back, wiped, to the thread's reader for the next parse.
  Document& operator=(Document&& other) noexcept;
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  [[nodiscard]] Value root() const;
  [[nodiscard]] std::string_view source() const { return text_; }
  // Position of a byte offset into the source.
  [[nodiscard]] Position position(std::uint32_t offset) const;

  // Internals shared with the parser and the canonicaliser.
  [[nodiscard]] const Node& node(std::uint32_t i) const { return nodes_[i]; }
  [[nodiscard]] std::string_view string_of(const Node& n) const {
    const char* base = n.in_arena ? arena_.data() : text_.data();
    return {base + n.payload.span.offset, n.payload.span.length};
  }

 private:
  friend class StreamReader;
  friend void canonicalize(Document&);

  SecretString source_;    // the document's own copy of the text, unless borrowed
  std::string_view text_;  // the text: source_, or the caller's bytes
  SecretString arena_;
  std::vector<Node> nodes_;
  std::uint32_t root_ = 0;
};

struct Member;

// A light handle on one value of a Document; valid while the Document lives.
class Value {
 public:
  Value(const Document& doc, std::uint32_t index) : doc_(&doc), index_(index) {}

  [[nodiscard]] Type type() const { return node().type; }
  [[nodiscard]] bool is_null() const { return type() == Type::Null; }
  [[nodiscard]] bool is_object() const { return type() == Type::Object; }
  [[nodiscard]] bool is_array() const { return type() == Type::Array; }
  [[nodiscard]] bool is_string() const { return type() == Type::String; }

  [[nodiscard]] bool boolean() const { return node().payload.boolean; }
  [[nodiscard]] std::uint64_t uint() const { return node().payload.uint; }
  [[nodiscard]] std::int64_t neg_int() const { return node().payload.neg_int; }
  [[nodiscard]] double number() const { return node().payload.number; }
  [[nodiscard]] std::string_view str() const { return doc_->string_of(node()); }

  // Elements of an array, or members of an object.
  [[nodiscard]] std::uint32_t size() const {
    return (type() == Type::Array || type() == Type::Object) ? node().payload.span.length : 0;
  }
  [[nodiscard]] Value element(std::uint32_t i) const {
    return {*doc_, node().payload.span.offset + i};
  }
  [[nodiscard]] Member member(std::uint32_t i) const;

  [[nodiscard]] std::uint32_t end_offset() const { return node().end; }
  [[nodiscard]] Position end_position() const { return doc_->position(node().end); }
  [[nodiscard]] const Document& document() const { return *doc_; }
  [[nodiscard]] std::uint32_t index() const { return index_; }

 private:
  [[nodiscard]] const Node& node() const { return doc_->node(index_); }

  const Document* doc_;
  std::uint32_t index_;
};

struct Member {
  std::string_view key;
  Value key_value;  // the key as a string value, for its position
  Value value;
};

inline Value Document::root() const {
  return {*this, root_};
}

inline Member Value::member(std::uint32_t i) const {
  const std::uint32_t k = node().payload.span.offset + 2 * i;
  return {doc_->string_of(doc_->node(k)), Value{*doc_, k}, Value{*doc_, k + 1}};
}

}  // namespace tovrik_proto::json
