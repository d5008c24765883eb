#include <gtest/gtest.h>

#include <string>

#include "tovrik_proto/text/white_space.hpp"

namespace tovrik_proto::text {
namespace {

TEST(WhiteSpace, UnicodeProperty) {
  for (char32_t c : {0x09, 0x0D, 0x20, 0x85, 0xA0, 0x1680, 0x2000, 0x200A, 0x2028, 0x2029, 0x202F,
                     0x205F, 0x3000}) {
    EXPECT_TRUE(is_white_space(c)) << static_cast<unsigned>(c);
  }
  // Zero-width space, byte order mark and Mongolian vowel separator are not.
  for (char32_t c : {0x08, 0x0E, 0x1F, 0x21, 0x180E, 0x200B, 0x200C, 0xFEFF, 0xFFFD}) {
    EXPECT_FALSE(is_white_space(c)) << static_cast<unsigned>(c);
  }
}

TEST(WhiteSpace, TrimsWholeCharactersAtTheEnds) {
  struct Case {
    std::string text;
    std::string both;
    std::string end;
  };
  const Case cases[] = {
      {"", "", ""},
      {" \t\n", "", ""},
      {"nul", "nul", "nul"},
      {" a b ", "a b", " a b"},
      {"\xE3\x80\x80x\xC2\xA0", "x", "\xE3\x80\x80x"},      // ideographic and no-break space
      {"\xE2\x80\xA8x\xE2\x80\xAF", "x", "\xE2\x80\xA8x"},  // line separator, narrow no-break
      {"x\xE2\x80\x8B", "x\xE2\x80\x8B", "x\xE2\x80\x8B"},  // zero-width space stays
      {"x \xA0", "x \xA0", "x \xA0"},                       // a stray byte is not white space
      {"\xA0 x", "\xA0 x", "\xA0 x"},
      {"x \xC2", "x \xC2", "x \xC2"},  // nor is a cut sequence
      {"\x80\x80\x80\x80 ", "\x80\x80\x80\x80", "\x80\x80\x80\x80"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_white_space(c.text), c.both) << c.text;
    EXPECT_EQ(trim_end_white_space(c.text), c.end) << c.text;
  }
}

}  // namespace
}  // namespace tovrik_proto::text
