/*
 * Tests UTF-8 validation and the decoding of a leading character. Both deal with malformed bytes,
 * but differently: check_utf8 describes the first bad sequence, while first_code_point substitutes
 * U+FFFD and carries on.
 */
#include <gtest/gtest.h>

#include <string>

#include "tovrik_proto/text/utf8.hpp"

namespace tovrik_proto::text {
namespace {

TEST(CheckUtf8, DescribesTheFirstBadSequence) {
  struct Case {
    std::string bytes;
    const char* expected;  // "" when valid
  };
  // The reported length covers the bytes that formed a valid start: "\xE2\x82(" gives 2, as '(' is
  // what breaks the sequence. Text that ends inside a so far valid sequence is called incomplete
  // instead, without a length.
  const Case cases[] = {
      {"", ""},
      {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x94\x91", ""},
      {"\xED\x9F\xBF\xEE\x80\x80\xF4\x8F\xBF\xBF", ""},  // either side of the surrogates; U+10FFFF
      {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\x80", "invalid utf-8 sequence of 1 bytes from index 0"},              // lone continuation
      {"ab\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 2"},        // overlong
      {"\xE0\x9F\xBF", "invalid utf-8 sequence of 1 bytes from index 0"},      // overlong
      {"\xF0\x8F\xBF\xBF", "invalid utf-8 sequence of 1 bytes from index 0"},  // overlong
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // surrogate
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // past U+10FFFF
      {"\xF5\x80\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"\xE2\x82(", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"\xF0\x9F\x94(", "invalid utf-8 sequence of 3 bytes from index 0"},
      {"x\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
      {"\xF0\x9F", "incomplete utf-8 byte sequence from index 0"},
  };
  for (const Case& c : cases) {
    auto checked = check_utf8(c.bytes);
    EXPECT_EQ(checked ? "" : checked.error(), c.expected) << c.expected;
    // The boolean check must agree with the describing one on every row.
    EXPECT_EQ(is_valid_utf8(c.bytes), checked.has_value()) << c.expected;
  }
}

}  // namespace
}  // namespace tovrik_proto::text

TEST(FirstCodePoint, DecodesOneCharacterOrOneStrayByte) {
  using tovrik_proto::text::first_code_point;
  struct Case {
    std::string_view text;
    std::size_t length;
    char32_t value;
  };
  // Malformed input has length 1 even if more bytes belong to it, as with the three-byte
  // surrogate. A caller that removes length bytes per step therefore moves forward and looks at
  // the following byte afresh.
  const Case cases[] = {
      {"a", 1, U'a'},
      {"\xC3\xA9x", 2, U'\u00E9'},
      {"\xE3\x80\x80", 3, U'\u3000'},
      {"\xF0\x9F\x98\x80", 4, U'\U0001F600'},
      {"\xC3", 1, 0xFFFD},          // cut short
      {"\xED\xA0\x80", 1, 0xFFFD},  // a surrogate
      {"\xFF", 1, 0xFFFD},
  };
  for (const Case& c : cases) {
    const auto cp = first_code_point(c.text);
    EXPECT_EQ(cp.length, c.length);
    EXPECT_EQ(cp.value, c.value);
  }
}
