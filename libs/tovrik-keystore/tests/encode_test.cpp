/*
 * Checks `encode_component` against a table of names and expected components, then the error for
 * an empty name and the display text of each error kind. A new rule in the encoder needs a row
 * here for the name it changes and one for a near miss that it must leave alone.
 */
#include <gtest/gtest.h>

#include <string>

#include "tovrik_keystore/encode.hpp"

namespace tovrik_keystore {
namespace {

struct EncodeCase {
  // An owning string with its own length, so that a row can hold a NUL byte in the middle of the
  // name.
  std::string name;
  std::string component;
};

class EncodeComponent : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(EncodeComponent, GivesTheSafeComponent) {
  const auto& c = GetParam();
  auto out = encode_component(c.name);
  // Stops before the dereference below, and prints the error text if encoding failed.
  ASSERT_TRUE(out.has_value()) << out.error().display();
  EXPECT_EQ(*out, c.component);
}

// The near misses mark the limits of the device rule: "COM10" is too long, "CONX" is another word,
// and ".con" has an empty stem. The row "%2E" gives "%252E", which keeps it apart from ".", whose
// component is "%2E".
INSTANTIATE_TEST_SUITE_P(
    Table, EncodeComponent,
    ::testing::Values(
        EncodeCase{"a:b", "a%3Ab"}, EncodeCase{"100%", "100%25"}, EncodeCase{".", "%2E"},
        EncodeCase{"..", "%2E%2E"}, EncodeCase{"...", "..%2E"}, EncodeCase{"x.", "x%2E"},
        EncodeCase{"x ", "x%20"}, EncodeCase{"a\tb", "a%09b"}, EncodeCase{"con", "%63on"},
        EncodeCase{"CON", "%43ON"}, EncodeCase{"aux.txt", "%61ux.txt"},
        EncodeCase{"CON .log", "%43ON .log"}, EncodeCase{"COM0", "%43OM0"},
        EncodeCase{"lpt9", "%6Cpt9"}, EncodeCase{"COM1.", "COM1%2E"}, EncodeCase{"COM10", "COM10"},
        EncodeCase{"CONX", "CONX"}, EncodeCase{".con", ".con"},
        // Every escaped character, and the ones just outside the set copied as they are.
        EncodeCase{"\"*/<>?\\|", "%22%2A%2F%3C%3E%3F%5C%7C"},
        EncodeCase{std::string("a\0b\x1f", 4), "a%00b%1F"}, EncodeCase{"a\x7f", "a\x7f"},
        EncodeCase{"J\xC3\xB6rg", "J\xC3\xB6rg"},
        // Unicode white space after a device stem is trimmed only for the test.
        EncodeCase{"nul\xE3\x80\x80.x", "%6Eul\xE3\x80\x80.x"},
        EncodeCase{"nul\xC2\xA0", "%6Eul\xC2\xA0"}, EncodeCase{"PRN\xC3\xA9", "PRN\xC3\xA9"},
        EncodeCase{"%2E", "%252E"}, EncodeCase{"wenvara-passphrase", "wenvara-passphrase"}));

TEST(EncodeComponentError, EmptyNameIsAPlatformError) {
  auto out = encode_component("");
  ASSERT_FALSE(out.has_value());
  // Equality covers both kind and text.
  EXPECT_EQ(out.error(), KeystoreError::platform("empty path component"));
  EXPECT_EQ(out.error().display(), "platform error: empty path component");
}

TEST(KeystoreErrorDisplay, FixedTexts) {
  EXPECT_EQ(KeystoreError::not_found("x").display(), "item not found: x");
  EXPECT_EQ(KeystoreError::platform("y").display(), "platform error: y");
  EXPECT_EQ(KeystoreError::unavailable().display(), "keystore backend unavailable");
}

}  // namespace
}  // namespace tovrik_keystore
