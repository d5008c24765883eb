// Strings of the JSON reader: plain runs are kept as offsets into the text;
// a string with escapes is decoded into the document's wiped arena.

#include <cstdint>
#include <cstring>

#include "text/utf8_sequence.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::json {

namespace {

void append_utf8(SecretString& out, std::uint32_t cp) {
  // U+20AC falls in the three-byte range and becomes E2 82 AC: the top 4 bits, the middle 6 and
  // the low 6. The value must be a code point up to 0x10FFFF and no surrogate, which read_string()
  // ensures before calling.
  char buf[4];
  std::size_t n = 0;
  if (cp < 0x80) {
    buf[n++] = static_cast<char>(cp);
  } else if (cp < 0x800) {
    buf[n++] = static_cast<char>(0xC0 | (cp >> 6));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    buf[n++] = static_cast<char>(0xE0 | (cp >> 12));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    buf[n++] = static_cast<char>(0xF0 | (cp >> 18));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    buf[n++] = static_cast<char>(0x80 | (cp & 0x3F));
  }
  out.append(buf, n);
}

// Offset of the first byte at or after `pos` that ends a plain run inside a
// string: a quote, a backslash, a control character or a non-ASCII byte.
// Eight bytes at a time while they last.
std::uint32_t scan_plain(const unsigned char* bytes, std::uint32_t pos, std::uint32_t size) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  while (pos + 8 <= size) {
    std::uint64_t w;
    std::memcpy(&w, bytes + pos, 8);
    // A byte equal to the quote or the backslash becomes zero in its XOR, and subtracting one from
    // a zero byte sets its high bit. Subtracting 0x20 does the same for control characters, and w
    // itself has the bit set for non-ASCII bytes.
    const std::uint64_t quote = w ^ (kOnes * '"');
    const std::uint64_t slash = w ^ (kOnes * '\\');
    const std::uint64_t stop =
        ((quote - kOnes) & ~quote) | ((slash - kOnes) & ~slash) | (w - kOnes * 0x20) | w;
    // A borrow can also mark bytes next to a real match, so the word only tells that there is a
    // stop somewhere. The byte loop below finds the exact place, which also makes byte order
    // irrelevant here.
    if ((stop & kHigh) != 0) break;
    pos += 8;
  }
  while (pos < size) {
    const unsigned char c = bytes[pos];
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
    ++pos;
  }
  return pos;
}

}  // namespace

bool StreamReader::read_hex4(std::uint32_t& out) {
  // Takes exactly four digits in either case, leaving pos_ after them: "20ac" gives 0x20AC. The
  // caller has already passed the u.
  out = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ == size_) return fail_at("EOF while parsing a string", pos_);
    const char c = text_[pos_];
    std::uint32_t d;
    if (c >= '0' && c <= '9') {
      d = static_cast<std::uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      d = static_cast<std::uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      d = static_cast<std::uint32_t>(c - 'A' + 10);
    } else {
      return fail_at("invalid escape", pos_ + 1);
    }
    out = out * 16 + d;
    ++pos_;
  }
  return true;
}

// Reads a string starting at the opening quote into a node.
bool StreamReader::read_string(Node& n) {
  ++pos_;  // opening quote
  const std::uint32_t start = pos_;
  SecretString& arena = doc_.arena_;
  bool escaped = false;
  std::uint32_t arena_start = 0;
  std::uint32_t chunk = start;  // start of the raw run not yet copied to the arena
  const auto* bytes = reinterpret_cast<const unsigned char*>(text_);
  for (;;) {
    pos_ = scan_plain(bytes, pos_, size_);
    if (pos_ == size_) return fail_at("EOF while parsing a string", pos_);
    const unsigned char c = bytes[pos_];
    if (c == '"') break;
    if (c < 0x20) {
      return fail_at("control character (\\u0000-\\u001F) found while parsing a string", pos_ + 1);
    }
    if (c >= 0x80) {
      // The sequence is checked but not copied: its bytes stay in the current raw run, and chunk
      // does not move.
      const auto sequence = text::detail::read_utf8_sequence(bytes + pos_, size_ - pos_);
      if (!sequence.complete()) return fail_at("invalid UTF-8 in string", pos_ + 1);
      pos_ += static_cast<std::uint32_t>(sequence.length);
      continue;
    }
    // Backslash escape.
    if (!escaped) {
      escaped = true;
      arena_start = static_cast<std::uint32_t>(arena.size());
    }
    // The raw run before the escape goes in first, to keep the order. For ab\ncd the arena
    // receives "ab", then the line feed, then "cd" at the closing quote.
    arena.append(text_ + chunk, pos_ - chunk);
    ++pos_;
    if (pos_ == size_) return fail_at("EOF while parsing a string", pos_);
    const char e = text_[pos_++];
    switch (e) {
      case '"':
        arena.push_back('"');
        break;
      case '\\':
        arena.push_back('\\');
        break;
      case '/':
        arena.push_back('/');
        break;
      case 'b':
        arena.push_back('\b');
        break;
      case 'f':
        arena.push_back('\f');
        break;
      case 'n':
        arena.push_back('\n');
        break;
      case 'r':
        arena.push_back('\r');
        break;
      case 't':
        arena.push_back('\t');
        break;
      case 'u': {
        std::uint32_t cp;
        if (!read_hex4(cp)) return false;
        if (cp >= 0xDC00 && cp <= 0xDFFF) {
          return fail_at("lone trailing surrogate in hex escape", pos_);
        }
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          if (pos_ == size_) return fail_at("EOF while parsing a string", pos_);
          if (text_[pos_] != '\\') return fail_at("unexpected end of hex escape", pos_ + 1);
          if (pos_ + 1 == size_) return fail_at("EOF while parsing a string", pos_ + 1);
          if (text_[pos_ + 1] != 'u') return fail_at("unexpected end of hex escape", pos_ + 2);
          pos_ += 2;
          std::uint32_t low;
          if (!read_hex4(low)) return false;
          if (low < 0xDC00 || low > 0xDFFF) {
            return fail_at("lone leading surrogate in hex escape", pos_);
          }
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        append_utf8(arena, cp);
        break;
      }
      default:
        return fail_at("invalid escape", pos_);
    }
    // The next raw run starts after the whole escape, including the second half of a surrogate
    // pair.
    chunk = pos_;
  }
  n.type = Type::String;
  // Without escapes the node refers straight to the text between the quotes, and an empty string
  // is a span of length 0. With escapes, in_arena says that the offsets count from the arena's
  // start instead. Strings are read one after another, so each decoded string is contiguous there.
  if (escaped) {
    arena.append(text_ + chunk, pos_ - chunk);
    n.in_arena = true;
    n.payload.span = {arena_start, static_cast<std::uint32_t>(arena.size()) - arena_start};
  } else {
    n.payload.span = {start, pos_ - start};
  }
  ++pos_;  // closing quote
  n.end = pos_;
  return true;
}

bool StreamReader::parse_string() {
  // Only string values come through here; parse_object() calls read_string() itself and pushes the
  // key node.
  Node n;
  if (!read_string(n)) return false;
  stack_.push_back(n);
  return true;
}

}  // namespace tovrik_proto::json
