/*
 * Pins the strict base64 decoder and the UTF-8 check to their exact error texts, offsets included,
 * because the reveal command passes such texts to the page as its error message.
 */
#include <gtest/gtest.h>

#include <string>

#include "reveal/secret_text.hpp"

namespace wenvara_ui_lib::reveal {
namespace {

// Folds both outcomes into one string for the table; the prefix keeps an empty result apart from
// an error.
std::string decoded(std::string_view text) {
  auto out = decode_base64(text);
  return out ? "ok " + std::string(out->view()) : "error " + out.error();
}

TEST(DecodeBase64, StrictStandardPadded) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Symbols are reported by character code and offset. In "YR==" the R (82) stands for 010001, but
  // only its top two bits are used and the low four must be zero; Q, 010000, is the valid ending.
  const Case cases[] = {
      {"", "ok "},
      {"YQ==", "ok a"},
      {"YWI=", "ok ab"},
      {"YWJj", "ok abc"},
      {"Pz8+Pw==", "ok ?\?>?"},
      {"YWJ", "error invalid length 3"},
      {"YQ", "error invalid length 2"},
      {"YR==", "error invalid last symbol 82 at offset 1"},  // stray bits
      {"YWJ=", "error invalid last symbol 74 at offset 2"},
      {"Y===", "error invalid padding at offset 1"},
      {"YQ==YQ==", "error invalid padding at offset 2"},
      {"YW-j", "error invalid symbol 45 at offset 2"},  // URL-safe alphabet
      {"YW j", "error invalid symbol 32 at offset 2"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(decoded(c.text), c.expected) << c.text;
}

TEST(CheckUtf8, DescribesTheFirstBadSequence) {
  struct Case {
    std::string bytes;
    const char* expected;  // "" when valid
  };
  // Indexes count bytes. A sequence broken by a wrong byte is invalid, with the length of its good
  // start (two for E2 82 before the parenthesis), while one cut off by the end of the text is
  // incomplete.
  const Case cases[] = {
      {"h\xC3\xA9llo \xE2\x82\xAC \xF0\x9F\x94\x91", ""},
      {"\xFF", "invalid utf-8 sequence of 1 bytes from index 0"},
      {"ab\xC0\x80", "invalid utf-8 sequence of 1 bytes from index 2"},        // overlong
      {"\xED\xA0\x80", "invalid utf-8 sequence of 1 bytes from index 0"},      // surrogate
      {"\xF4\x90\x80\x80", "invalid utf-8 sequence of 1 bytes from index 0"},  // past U+10FFFF
      {"\xE2\x82(", "invalid utf-8 sequence of 2 bytes from index 0"},
      {"x\xE2\x82", "incomplete utf-8 byte sequence from index 1"},
  };
  for (const Case& c : cases) {
    auto checked = check_utf8(c.bytes);
    EXPECT_EQ(checked ? "" : checked.error(), c.expected) << c.expected;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::reveal
