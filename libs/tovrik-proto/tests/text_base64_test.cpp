/*
 * Checks the base64 decoder and encoder against fixed texts. Decoding is strict, so the cases pin
 * the error wording and offsets as well as the bytes, and encoding is verified both directly and
 * by decoding its result again.
 */
#include <gtest/gtest.h>

#include <string>

#include "tovrik_proto/text/base64.hpp"

namespace tovrik_proto::text {
namespace {

// Folds both outcomes into one string; the "ok " prefix keeps an empty result distinct from an
// error.
std::string decoded(std::string_view text) {
  auto out = decode_base64(text);
  return out ? "ok " + std::string(out->view()) : "error " + out.error();
}

TEST(DecodeBase64, StrictStandardPadded) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Offsets count from 0 and symbols are shown as character codes. In "YR==" the R is 17, binary
  // 010001, whose low four bits fall outside the single byte; Q, 010000, leaves them zero.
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

TEST(EncodeBase64, StandardPaddedAndDecodesBack) {
  struct Case {
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "YQ=="},
      {"ab", "YWI="},
      {"abc", "YWJj"},
      {"?\?>?", "Pz8+Pw=="},  // the `+` and `/` alphabet, not the URL-safe one
      {std::string("\0\xFF", 2), "AP8="},
  };
  for (const Case& c : cases) {
    const SecretString encoded = encode_base64(c.bytes);
    EXPECT_EQ(encoded.view(), c.expected) << c.expected;
    auto back = decode_base64(encoded.view());
    // Fatal, since the next line dereferences the result.
    ASSERT_TRUE(back) << c.expected;
    EXPECT_EQ(back->view(), c.bytes) << c.expected;
  }
}

}  // namespace
}  // namespace tovrik_proto::text
