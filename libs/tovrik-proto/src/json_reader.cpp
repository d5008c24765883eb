/*
 * Parses JSON text into a Document whose values are nodes in one flat table. The reader walks the
 * text once by recursive descent: finished nodes wait on stack_, and when a container closes its
 * children move together into the node table, leaving one node for the container. Strings are kept
 * as offsets into the text or the arena, so a Document needs its text for as long as it is used. A
 * failing step records a message and an offset and returns false up the chain, and the outermost
 * call turns them into a SyntaxError with line and column. Node, arena, source and stack buffers
 * are taken from shared helpers and handed back on destruction.
 */
#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "json_buffers.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::json {

namespace {

bool is_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

// Every key is followed by a colon, every member value by its key's colon,
// every array element but the first in each array by a comma; a comma
// between members adds nothing. What strings hold is skipped as the reader
// skips it, so a long text in one string does not raise the bound. Past the
// depth the reader takes every comma counts, which only raises the bound.
std::size_t node_bound(std::string_view text) {
  // Starts at one for the root. The text [1,2] gives 1 + 1 + 1 = 3, for two numbers and the array;
  // {"a":1} gives 1 + 2 = 3, for key, value and object. An empty array is counted one too high,
  // which is harmless for an upper bound.
  std::size_t bound = 1;
  std::uint8_t in_array[kMaxDepth + 1] = {};
  std::size_t depth = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char c = *p++;
    switch (c) {
      case '"':
        while (p < end) {
          const char s = *p++;
          if (s == '"') break;
          // The byte after a backslash is stepped over, so an escaped quote does not end the
          // string.
          if (s == '\\' && p < end) ++p;
        }
        break;
      case '[':
      case '{':
        bound += static_cast<std::size_t>(c == '[');
        // Index 0 stands for the top level, outside any container, which is why the array has one
        // entry more than the depth limit. Deeper levels are counted but not recorded.
        if (++depth <= static_cast<std::size_t>(kMaxDepth)) in_array[depth] = c == '[';
        break;
      case ']':
      case '}':
        // Unbalanced closers must not wrap the unsigned depth, since this pass runs before the
        // syntax is checked.
        if (depth > 0) --depth;
        break;
      case ',':
        bound += static_cast<std::size_t>(
            depth == 0 || depth > static_cast<std::size_t>(kMaxDepth) || in_array[depth] != 0);
        break;
      case ':':
        bound += 2;
        break;
      default:
        break;
    }
  }
  return bound;
}

StreamReader::StreamReader(std::string_view text, Source source) {
  Document& doc = doc_;
  doc.arena_ = detail::take_arena();
  // With Source::Copy the view is redirected to the document's own copy before anything stores it,
  // so later offsets refer to that copy. Otherwise the document points at the caller's bytes,
  // which must outlive it.
  if (source == Source::Copy) {
    doc.source_ = detail::take_source();
    doc.source_.append(text);
    text = doc.source_.view();
  }
  doc.text_ = text;
  doc.nodes_ = detail::take_nodes();
  // Storage kept from an earlier parse is usually large enough; otherwise one
  // pass over the text sizes the node table so it never grows mid-parse.
  if (doc.nodes_.capacity() < text.size() / 8 + 16) doc.nodes_.reserve(node_bound(text));
  stack_ = detail::take_stack();
  stack_.reserve(256);
  text_ = text.data();
  // Positions are 32-bit, so the text has to be shorter than 4 GiB; parse() checks this before it
  // builds a reader.
  size_ = static_cast<std::uint32_t>(text.size());
}

StreamReader::~StreamReader() {
  detail::give_back_stack(std::move(stack_));
}

Document::~Document() {
  detail::give_back_nodes(std::move(nodes_));
  detail::give_back_arena(std::move(arena_));
  detail::give_back_source(std::move(source_));
}

Document& Document::operator=(Document&& other) noexcept {
  // Self-assignment has to be skipped, because the buffers would be given back before being moved
  // from. The current buffers go back first, then the other document's take their place.
  if (this != &other) {
    detail::give_back_nodes(std::move(nodes_));
    detail::give_back_arena(std::move(arena_));
    detail::give_back_source(std::move(source_));
    source_ = std::move(other.source_);
    // The view is copied as it stands, which relies on a moved source_ keeping its bytes at the
    // same address.
    text_ = other.text_;
    arena_ = std::move(other.arena_);
    nodes_ = std::move(other.nodes_);
    root_ = other.root_;
  }
  return *this;
}

std::uint32_t StreamReader::skip_space() {
  while (pos_ < size_ && is_space(text_[pos_]))
    ++pos_;
  return pos_;
}

SyntaxError StreamReader::error(std::string message, std::uint32_t offset) const {
  // The line and column are worked out only here, once a parse has failed, because finding them
  // scans the text from its start.
  SyntaxError err{std::move(message), std::min(offset, size_), {}};
  err.position = doc_.position(err.offset);
  return err;
}

std::expected<Value, SyntaxError> StreamReader::value(int depth) {
  // A successful parse_value() leaves its result as the top node of stack_. It is appended to the
  // table after its descendants, so children have lower indices than their parent.
  if (!parse_value(depth)) return std::unexpected(error(std::move(message_), error_offset_));
  doc_.nodes_.push_back(stack_.back());
  stack_.pop_back();
  return Value{doc_, static_cast<std::uint32_t>(doc_.nodes_.size() - 1)};
}

std::expected<Document, SyntaxError> StreamReader::parse_document() && {
  // The check for an empty text or one of only white space comes first; after the value, only
  // white space may follow. The call consumes the reader, as the finished document is moved out of
  // it.
  skip_space();
  if (pos_ == size_) return std::unexpected(error("EOF while parsing a value", pos_));
  auto root = value(0);
  if (!root) return std::unexpected(std::move(root.error()));
  skip_space();
  if (pos_ != size_) return std::unexpected(error("trailing characters", pos_ + 1));
  doc_.root_ = root->index();
  return std::move(doc_);
}

bool StreamReader::fail_at(std::string message, std::uint32_t offset) {
  // Returns false so that callers can fail in one statement. Errors about an unexpected byte pass
  // pos_ + 1, so that position() counts that byte as well; errors at the end of the text pass
  // pos_.
  message_ = std::move(message);
  error_offset_ = std::min(offset, size_);
  return false;
}

bool StreamReader::parse_value(int depth) {
  skip_space();
  if (pos_ == size_) return fail_at("EOF while parsing a value", pos_);
  const char c = text_[pos_];
  switch (c) {
    case '{':
    case '[':
      // The outermost container is at depth 1, and exactly kMaxDepth nested levels are accepted.
      // The limit bounds the recursion and so the use of the call stack.
      if (depth + 1 > kMaxDepth) return fail_at("recursion limit exceeded", pos_ + 1);
      return c == '{' ? parse_object(depth + 1) : parse_array(depth + 1);
    case '"':
      return parse_string();
    case 't':
      return parse_literal("true", Type::Bool, true);
    case 'f':
      return parse_literal("false", Type::Bool, false);
    case 'n':
      return parse_literal("null", Type::Null, false);
    default:
      if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
      return fail_at("expected value", pos_ + 1);
  }
}

bool StreamReader::parse_literal(std::string_view word, Type type, bool value) {
  // Comparing byte by byte separates a text cut short from a wrong one: "tru" fails as EOF, "trux"
  // fails at the x. Letters after a complete word, as in "truex", are left for the caller to
  // refuse.
  for (char w : word) {
    if (pos_ == size_) return fail_at("EOF while parsing a value", pos_);
    if (text_[pos_] != w) return fail_at("expected value", pos_ + 1);
    ++pos_;
  }
  Node n;
  n.type = type;
  n.payload.boolean = value;
  n.end = pos_;
  stack_.push_back(n);
  return true;
}

bool StreamReader::parse_number() {
  const std::uint32_t begin = pos_;
  const bool negative = text_[pos_] == '-';
  if (negative) ++pos_;
  if (pos_ == size_) return fail_at("EOF while parsing a value", pos_);
  std::uint64_t magnitude = 0;
  bool overflow = false;
  std::uint32_t int_digits = 0;      // significant integer digits, for the range test below
  std::uint32_t fraction_zeros = 0;  // zeros after "0." before the first significant digit
  if (text_[pos_] == '0') {
    ++pos_;
    // A leading zero must stand alone, so 01 is refused while 0, 0.5 and 0e1 pass.
    if (pos_ < size_ && text_[pos_] >= '0' && text_[pos_] <= '9') {
      return fail_at("invalid number", pos_ + 1);
    }
  } else if (text_[pos_] >= '1' && text_[pos_] <= '9') {
    while (pos_ < size_ && text_[pos_] >= '0' && text_[pos_] <= '9') {
      const unsigned d = static_cast<unsigned>(text_[pos_] - '0');
      // Tests before multiplying whether the next digit still fits. With 1844674407370955161 read
      // so far, a 5 gives the largest 64-bit value and passes, while a 6 sets overflow. The flag
      // stays set, and the wrapped magnitude is then not used.
      if (magnitude > (std::numeric_limits<std::uint64_t>::max() - d) / 10) overflow = true;
      magnitude = magnitude * 10 + d;
      ++int_digits;
      ++pos_;
    }
  } else {
    return fail_at("invalid number", pos_ + 1);
  }
  bool is_float = false;
  std::int64_t exponent = 0;
  if (pos_ < size_ && text_[pos_] == '.') {
    is_float = true;
    ++pos_;
    if (pos_ == size_) return fail_at("EOF while parsing a value", pos_);
    if (!(text_[pos_] >= '0' && text_[pos_] <= '9')) return fail_at("invalid number", pos_ + 1);
    // Zeros after the point count only while no significant digit has been seen: 0.001 gives two,
    // 1.001 gives none.
    bool leading = int_digits == 0;
    while (pos_ < size_ && text_[pos_] >= '0' && text_[pos_] <= '9') {
      leading = leading && text_[pos_] == '0';
      if (leading) ++fraction_zeros;
      ++pos_;
    }
  }
  if (pos_ < size_ && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    is_float = true;
    ++pos_;
    bool exp_negative = false;
    if (pos_ < size_ && (text_[pos_] == '+' || text_[pos_] == '-')) {
      exp_negative = text_[pos_] == '-';
      ++pos_;
    }
    if (pos_ == size_) return fail_at("EOF while parsing a value", pos_);
    if (!(text_[pos_] >= '0' && text_[pos_] <= '9')) return fail_at("invalid number", pos_ + 1);
    while (pos_ < size_ && text_[pos_] >= '0' && text_[pos_] <= '9') {
      // Saturates far beyond any digit count a text below 4 GiB can hold.
      if (exponent < 1'000'000'000'000) exponent = exponent * 10 + (text_[pos_] - '0');
      ++pos_;
    }
    if (exp_negative) exponent = -exponent;
  }

  Node n;
  n.end = pos_;
  // The magnitude of the smallest int64 is 2^63, one more than the largest positive int64. It
  // cannot be negated after a cast, so that single value is set directly below.
  constexpr std::uint64_t kMinI64Magnitude = std::uint64_t{1} << 63;
  if (!is_float && !overflow && !negative) {
    n.type = Type::UInt;
    n.payload.uint = magnitude;
  } else if (!is_float && !overflow && negative && magnitude != 0 &&
             magnitude <= kMinI64Magnitude) {
    n.type = Type::NegInt;
    n.payload.neg_int = magnitude == kMinI64Magnitude ? std::numeric_limits<std::int64_t>::min()
                                                      : -static_cast<std::int64_t>(magnitude);
  } else {
    // "-0", fractions, exponents and integers too wide for 64 bits.
    double value = 0;
    const char* first = text_ + begin;
    const char* last = text_ + pos_;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec == std::errc::result_out_of_range) {
      // Underflow reads as zero; overflow has no finite value. The decimal exponent of the
      // leading significant digit tells the two apart.
      const std::int64_t scale =
          (int_digits > 0 ? std::int64_t{int_digits} : -std::int64_t{fraction_zeros}) + exponent;
      // 1e400 has scale 1 + 400 = 401 and is refused; 0.001e-400 has scale -2 - 400 = -402 and
      // becomes zero with its sign kept.
      if (scale > 0) return fail_at("number out of range", pos_);
      value = negative ? -0.0 : 0.0;
    } else if (ec != std::errc{} || ptr != last) {
      return fail_at("invalid number", pos_);
    }
    n.type = Type::Float;
    n.payload.number = value;
  }
  stack_.push_back(n);
  return true;
}

// Moves the children collected since `mark` into the node table.
Node::Span StreamReader::commit_children(std::size_t mark, std::uint32_t count) {
  // Children have to be adjacent for a span to describe them. For [1,[2,3]] the inner array first
  // commits 2 and 3 as nodes 0 and 1, then the outer one commits 1 and the inner array as nodes 2
  // and 3. For an object the count is of members, each taking two nodes, key then value.
  const auto first = static_cast<std::uint32_t>(doc_.nodes_.size());
  doc_.nodes_.insert(doc_.nodes_.end(), stack_.begin() + static_cast<std::ptrdiff_t>(mark),
                     stack_.end());
  stack_.resize(mark);
  return {first, count};
}

bool StreamReader::parse_array(int depth) {
  ++pos_;
  // Everything above this mark belongs to this array; nested containers have already shrunk to one
  // node each by the time it closes.
  const std::size_t mark = stack_.size();
  std::uint32_t count = 0;
  skip_space();
  if (pos_ == size_) return fail_at("EOF while parsing a list", pos_);
  if (text_[pos_] != ']') {
    for (;;) {
      if (!parse_value(depth)) return false;
      ++count;
      skip_space();
      if (pos_ == size_) return fail_at("EOF while parsing a list", pos_);
      const char c = text_[pos_];
      if (c == ']') break;
      if (c != ',') return fail_at("expected `,` or `]`", pos_ + 1);
      ++pos_;
      skip_space();
      // Checked here because parse_value() would report the bracket only as "expected value". If
      // the text ends after the comma, parse_value() reports that.
      if (pos_ < size_ && text_[pos_] == ']') return fail_at("trailing comma", pos_ + 1);
    }
  }
  ++pos_;
  Node n;
  n.type = Type::Array;
  n.end = pos_;
  n.payload.span = commit_children(mark, count);
  stack_.push_back(n);
  return true;
}

bool StreamReader::parse_object(int depth) {
  ++pos_;
  const std::size_t mark = stack_.size();
  std::uint32_t count = 0;
  skip_space();
  if (pos_ == size_) return fail_at("EOF while parsing an object", pos_);
  if (text_[pos_] != '}') {
    for (;;) {
      if (pos_ == size_) return fail_at("EOF while parsing an object", pos_);
      if (text_[pos_] != '"') return fail_at("key must be a string", pos_ + 1);
      // Keys bypass parse_value(), so nothing but a string can be one. The key is pushed before
      // its value, which gives the pair order that commit_children() keeps. Repeated keys are not
      // looked for; every member is stored.
      Node key;
      if (!read_string(key)) return false;
      stack_.push_back(key);
      skip_space();
      if (pos_ == size_) return fail_at("EOF while parsing an object", pos_);
      if (text_[pos_] != ':') return fail_at("expected `:`", pos_ + 1);
      ++pos_;
      if (!parse_value(depth)) return false;
      ++count;
      skip_space();
      if (pos_ == size_) return fail_at("EOF while parsing an object", pos_);
      const char c = text_[pos_];
      if (c == '}') break;
      if (c != ',') return fail_at("expected `,` or `}`", pos_ + 1);
      ++pos_;
      skip_space();
      if (pos_ < size_ && text_[pos_] == '}') return fail_at("trailing comma", pos_ + 1);
    }
  }
  ++pos_;
  Node n;
  n.type = Type::Object;
  n.end = pos_;
  n.payload.span = commit_children(mark, count);
  stack_.push_back(n);
  return true;
}

Position Document::position(std::uint32_t offset) const {
  // Only the text before the offset is looked at. For "a\nbc" and offset 3 the prefix is "a\nb":
  // one line break is passed, and one character, the b, adds to the column.
  const std::string_view text = text_.substr(0, offset);
  Position p;
  std::size_t line_start = 0;
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1)) {
    ++p.line;
    line_start = i + 1;
  }
  // Characters, not bytes: a continuation byte does not count, unless it continues no
  // sequence (a stray byte the reader stopped at).
  int pending = 0;  // continuation bytes the last lead byte announced
  for (std::size_t i = line_start; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c & 0xC0) == 0x80 && pending > 0) {
      --pending;
      continue;
    }
    ++p.column;
    // The lead byte tells how many continuation bytes to pass over: the three bytes E2 82 AC add
    // one column, while a lone 0x80 adds one of its own.
    pending = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  }
  return p;
}

std::string SyntaxError::text() const {
  return fmt::format("{} at line {} column {}", message, position.line, position.column);
}

std::expected<Document, SyntaxError> parse(std::string_view text) {
  // Refusing the largest 32-bit size as well leaves room for pos_ + 1 at the last byte. This error
  // carries offset 0 and a default position.
  if (text.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return std::unexpected(SyntaxError{"document too large", 0, {}});
  }
  return StreamReader(text).parse_document();
}

std::expected<Document, SyntaxError> parse_page_argument(std::string_view text) {
  auto doc = parse(text);
  // Only a successful parse is canonicalized, in place; a syntax error is returned as it came.
  if (doc) canonicalize(*doc);
  return doc;
}

}  // namespace tovrik_proto::json
