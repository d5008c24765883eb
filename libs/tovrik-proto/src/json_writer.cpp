/*
 * Writes JSON text into a SecretString, compact or indented. The Writer keeps a stack of open
 * containers and a flag for a key awaiting its value; from these it places commas, line breaks and
 * indentation, so callers just issue values, keys and matching begin and end calls in document
 * order. In an object each key() must be followed by one value. value() drives the same calls for
 * a parsed tree, and to_string() wraps that for a single value.
 */
#include <charconv>

#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::json {

void write_escaped(SecretString& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out.push_back('"');
  // Plain bytes are copied in runs and only the escaped ones singly. DEL and non-ASCII bytes count
  // as plain and are written unchanged.
  std::size_t run = 0;  // start of the plain run not yet copied
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    switch (c) {
      case '"':
        out.append("\\\"");
        break;
      case '\\':
        out.append("\\\\");
        break;
      case '\b':
        out.append("\\b");
        break;
      case '\t':
        out.append("\\t");
        break;
      case '\n':
        out.append("\\n");
        break;
      case '\f':
        out.append("\\f");
        break;
      case '\r':
        out.append("\\r");
        break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
        out.append(esc, 6);
      }
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void Writer::newline_indent() {
  out_.push_back('\n');
  for (std::size_t i = 0; i < levels_.size(); ++i)
    out_.append("  ");
}

void Writer::before_value() {
  // A value after a key stays on the key's line, and key() has already written the comma.
  // Otherwise it is an array element or a top-level value, and the latter needs no separator.
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_.push_back(',');
  level.empty = false;
  if (style_ == Style::Indented) newline_indent();
}

void Writer::null() {
  before_value();
  out_.append("null");
}

void Writer::boolean(bool v) {
  before_value();
  out_.append(v ? std::string_view("true") : std::string_view("false"));
}

void Writer::uint(std::uint64_t v) {
  before_value();
  // The longest outputs, the largest uint64 and the smallest int64, take 20 characters each.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void Writer::int64(std::int64_t v) {
  before_value();
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out_.append(buf, static_cast<std::size_t>(r.ptr - buf));
}

void Writer::number(double v) {
  before_value();
  // Finite floats are written with a point or an exponent, so the reader takes them as floats
  // again: 1 stored as a float is written 1.0.
  out_.append(format_float(v));
}

void Writer::string(std::string_view v) {
  before_value();
  write_escaped(out_, v);
}

void Writer::begin_object() {
  // Runs before the new level is pushed, so that the comma and indentation are those of the
  // enclosing container.
  before_value();
  out_.push_back('{');
  levels_.push_back({true, true});
}

void Writer::key(std::string_view k) {
  // Needs an open object, as the top level is read without a check.
  Level& level = levels_.back();
  if (!level.empty) out_.push_back(',');
  level.empty = false;
  if (style_ == Style::Indented) newline_indent();
  write_escaped(out_, k);
  out_.append(style_ == Style::Indented ? std::string_view(": ") : std::string_view(":"));
  after_key_ = true;
}

void Writer::end_object() {
  // The flag is read before its level is popped, and the line break comes after, so the closing
  // brace lines up with the line that opened the object. An empty object stays {} in both styles.
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (style_ == Style::Indented && !empty) newline_indent();
  out_.push_back('}');
}

void Writer::begin_array() {
  before_value();
  out_.push_back('[');
  levels_.push_back({false, true});
}

void Writer::end_array() {
  const bool empty = levels_.back().empty;
  levels_.pop_back();
  if (style_ == Style::Indented && !empty) newline_indent();
  out_.push_back(']');
}

void Writer::value(Value v) {
  switch (v.type()) {
    case Type::Null:
      null();
      break;
    case Type::Bool:
      boolean(v.boolean());
      break;
    case Type::UInt:
      uint(v.uint());
      break;
    case Type::NegInt:
      int64(v.neg_int());
      break;
    case Type::Float:
      number(v.number());
      break;
    case Type::String:
      string(v.str());
      break;
    case Type::Array:
      begin_array();
      // Children are written in stored order, and the recursion goes as deep as the tree is
      // nested.
      for (std::uint32_t i = 0; i < v.size(); ++i)
        value(v.element(i));
      end_array();
      break;
    case Type::Object:
      begin_object();
      for (std::uint32_t i = 0; i < v.size(); ++i) {
        const Member m = v.member(i);
        key(m.key);
        value(m.value);
      }
      end_object();
      break;
  }
}

std::string to_string(Value v, Style style) {
  SecretString out;
  Writer w(out, style);
  w.value(v);
  // The text is copied into an ordinary std::string, which outlives the SecretString it was built
  // in.
  return std::string(out.view());
}

}  // namespace tovrik_proto::json
