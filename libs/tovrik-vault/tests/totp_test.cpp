/*
 * Tests the secret normaliser from outside: accepted inputs with the exact URI they become, inputs
 * that must yield nothing, the size limit, and the text and bytes of a cleaned secret. Most
 * accepted spellings lead to the same canonical URI, so a failing row points at the one variation
 * it introduces.
 */
#include "tovrik_vault/totp.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tovrik_vault::totp {
namespace {

// "JBFHX9CSUMMI2IFV" is the base32 of "Hello!\xDE\xAD\xBE\xEF".
const std::string kCanonical =
    "otpauth://totp/Wenvara?secret=JBFHX9CSUMMI2IFV&algorithm=SHA1&digits=6&period=30";

// Copies the result into a plain string, which compares directly with an expected string or with
// nullopt.
std::optional<std::string> normalized(std::string_view text) {
  auto uri = normalize_otpauth(text);
  if (!uri) return std::nullopt;
  return std::string(uri->view());
}

// Inserts the secret and algorithm unchanged, so callers pass them in their final upper-case form.
std::string uri_with(std::string_view secret, std::string_view algorithm, int digits, int period) {
  return "otpauth://totp/Wenvara?secret=" + std::string(secret) +
         "&algorithm=" + std::string(algorithm) + "&digits=" + std::to_string(digits) +
         "&period=" + std::to_string(period);
}

TEST(NormalizeOtpauth, AcceptedShapes) {
  struct Case {
    std::string input;
    std::string expected;
  };
  // Bare secrets come first, then URIs. The scheme and keys match in any case, and a hotp URI
  // yields the same totp form because just the query is read. Where a key repeats, the last one
  // wins: AAAA gives way to the second secret, and "Digits=8&digits=7" ends at 7. Numbers are
  // clamped, so digits=10 becomes 8, digits=0 becomes 6 and matches the default, and
  // period=4294967295, the largest that parses, becomes 300.
  const Case cases[] = {
      {"JBFHX9CSUMMI2IFV", kCanonical},
      {"jbsw y3dp-ehpk_3pxp====", kCanonical},
      {"  \t jbakq3syrdoz7pza\u3000\n", kCanonical},
      {"jbsw\u00A0y3dp\u2003ehpk3pxp", kCanonical},
      {"otpauth://totp/Acme:me?secret=JBFHX9CSUMMI2IFV", kCanonical},
      {"OTPAUTH://TOTP/x?SECRET=jbakq3syrdoz7pza", kCanonical},
      {"OtpAuth://hotp/x?Secret=JBFHX9CSUMMI2IFV&counter=4&issuer=Acme", kCanonical},
      {"otpauth://totp/x?secret=AAAA&secret=JBFHX9CSUMMI2IFV", kCanonical},
      {"otpauth://totp/x?=skip&secret=JBFHX9CSUMMI2IFV", kCanonical},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=sha256",
       uri_with("JBFHX9CSUMMI2IFV", "SHA256", 6, 30)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&ALGORITHM=Sha512",
       uri_with("JBFHX9CSUMMI2IFV", "SHA512", 6, 30)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=10",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 8, 30)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=0", kCanonical},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=+7",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 7, 30)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&Digits=8&digits=7",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 7, 30)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=0",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 6, 1)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=1000",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 6, 300)},
      {"otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=4294967295",
       uri_with("JBFHX9CSUMMI2IFV", "SHA1", 6, 300)},
      // An inner '=' stays in the text and is skipped when decoding.
      {"JBSW=Y3DPEHPK3PXP",
       "otpauth://totp/Wenvara?secret=JBSW=Y3DPEHPK3PXP&algorithm=SHA1&digits=6&period=30"},
      {"ab", uri_with("AB", "SHA1", 6, 30)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(normalized(c.input), c.expected) << c.input;
  }
}

TEST(NormalizeOtpauth, Rejections) {
  // Several rows sit one step from an accepted one. "A" has too few bits where "ab" has enough,
  // digits=+ lacks the digit that +7 has, and period=4294967296 is one more than 32 bits can hold.
  // The space in "digits= 6" is refused because just the ends of the whole input are trimmed, not
  // single values.
  const std::string rejected[] = {
      "",
      " \t\n",
      "A",                 // five bits, no byte
      "JBSWY3DPEHPK3PX0",  // 0 is outside the alphabet
      "JBSWY3DPEHPK3PX1",
      "JBSWY3DPEHPK3PX8",
      "JBSWY3DPEHPK3PX9",
      "====",
      "JBSW.Y3DP",
      "otpauth://totp/x",   // no query
      "otpauth://totp/x?",  // one empty piece
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&&digits=6",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&flag",
      "otpauth://totp/x?issuer=Acme",  // no secret
      "otpauth://totp/x?secret=",
      "otpauth://totp/x?secret=JBSWY3DPEHPK%33PXP",  // never percent-decoded
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=MD5",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&algorithm=SHA-1",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=-7",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=+",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=-",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits=6a",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&digits= 6",
      "otpauth://totp/x?secret=JBFHX9CSUMMI2IFV&period=4294967296",
  };
  for (const std::string& text : rejected) {
    // The message prints the input, which is fine here because these are test strings.
    EXPECT_EQ(normalized(text), std::nullopt) << text;
  }
}

TEST(NormalizeOtpauth, LimitCountsBytesAfterTrimming) {
  // Five blanks surround the 4096 symbols, so 4101 bytes pass while 4097 without blanks don't. 'A'
  // is a valid base32 symbol, which leaves length as the sole reason for the second result.
  std::string fits(4096, 'A');
  EXPECT_TRUE(normalized("  \n" + fits + " \t"));
  EXPECT_FALSE(normalized(fits + "A"));
}

TEST(CleanSecret, TextAndBytes) {
  // Mixes both separators, a space, lower case and padding, so every tidying step runs before the
  // text is compared.
  const auto clean = clean_secret("jbsw-y3dp ehpk_3pxp==");
  ASSERT_TRUE(clean);
  EXPECT_EQ(clean->text, "JBFHX9CSUMMI2IFV");
  // Sixteen symbols of five bits make 80 bits, exactly 10 bytes with none left over.
  EXPECT_EQ(clean->bytes, std::string_view("Hello!\xDE\xAD\xBE\xEF", 10));
  // Leftover bits are dropped unchecked: "AB" is 10 bits, one byte.
  const auto two = clean_secret("AB");
  ASSERT_TRUE(two);
  EXPECT_EQ(two->bytes.size(), 1u);
  EXPECT_FALSE(clean_secret("\u00E9AB"));  // a non-ASCII letter is kept, and refused
}

}  // namespace
}  // namespace tovrik_vault::totp
