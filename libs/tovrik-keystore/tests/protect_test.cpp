/*
 * Exercises protect and unprotect against keys held in memory: what is sealed under a key opens
 * again under it, and the failures tried here come back as platform errors. Tests pass provider()
 * of a MemoryKeys to the calls, and the key itself lives in its slot. The slot starts empty and
 * the first protect fills it, so a test that wants a stored key calls protect first or sets the
 * slot by hand.
 */
#include <gtest/gtest.h>

#include <string>

#include "memory_keys.hpp"
#include "tovrik_keystore/protect.hpp"

namespace tovrik_keystore {
namespace {

using testing::MemoryKeys;

// A wrong key, a flipped bit and a short blob share this text, so a caller cannot tell them apart.
const std::string unopened =
    "unprotect failed: blob does not open (likely tampered ciphertext or wrong user/machine)";

TEST(Protect, RoundTripsUnderTheSameKey) {
  MemoryKeys keys;
  // These give blobs of 53, 40 and 5040 bytes; even an empty secret has a nonce and a tag.
  for (std::string plain : {std::string("correct horse"), std::string(), std::string(5000, 'p')}) {
    auto blob = protect(plain, keys.provider());
    ASSERT_TRUE(blob.has_value());
    // Nonce in front, tag behind, nothing else.
    EXPECT_EQ(blob->size(), 24 + plain.size() + 16);
    auto opened = unprotect(*blob, keys.provider());
    ASSERT_TRUE(opened.has_value()) << opened.error().display();
    EXPECT_EQ(*opened, plain);
  }
}

TEST(Protect, FreshNonceEachTime) {
  MemoryKeys keys;
  EXPECT_NE(protect("same", keys.provider()), protect("same", keys.provider()));
}

TEST(Protect, CreatesTheKeyOnFirstUseOnly) {
  MemoryKeys keys;
  ASSERT_FALSE(keys.slot->has_value());
  auto blob = protect("x", keys.provider());
  ASSERT_TRUE(blob.has_value());
  ASSERT_TRUE(keys.slot->has_value());
  // Copied before the second protect, so a replaced key would show as a difference.
  const auto first = **keys.slot;
  ASSERT_TRUE(protect("y", keys.provider()).has_value());
  EXPECT_EQ(**keys.slot, first);
}

TEST(Unprotect, WrongKeyOrDamagedBlobIsPlatformFailure) {
  MemoryKeys mine;
  MemoryKeys other{.seed = 'o'};
  // Gives other a key of its own; with an empty slot the check below would get the "no key" text
  // instead.
  ASSERT_TRUE(protect("z", other.provider()).has_value());
  auto blob = protect("secret", mine.provider());
  ASSERT_TRUE(blob.has_value());

  EXPECT_EQ(unprotect(*blob, other.provider()), std::unexpected(KeystoreError::platform(unopened)));

  // The 6-byte secret makes a 46-byte blob: nonce at 0 to 23, ciphertext at 24 to 29, tag at 30 to
  // 45. The flips hit the first nonce byte and the first and last tag bytes.
  for (std::size_t at : {std::size_t{0}, std::size_t{30}, blob->size() - 1}) {
    auto flipped = *blob;
    flipped[at] ^= 0x01;
    EXPECT_EQ(unprotect(flipped, mine.provider()),
              std::unexpected(KeystoreError::platform(unopened)))
        << at;
  }
  // 39 is one byte short of a nonce plus a tag (24 + 16).
  for (std::size_t size : {std::size_t{0}, std::size_t{39}}) {
    std::vector<unsigned char> shortened(blob->begin(), blob->begin() + static_cast<long>(size));
    EXPECT_EQ(unprotect(shortened, mine.provider()),
              std::unexpected(KeystoreError::platform(unopened)))
        << size;
  }
}

TEST(Unprotect, NoKeyOrNoServiceIsTheSamePlatformFailure) {
  MemoryKeys keys;
  auto blob = protect("secret", keys.provider());
  ASSERT_TRUE(blob.has_value());

  MemoryKeys empty;
  auto missing = unprotect(*blob, empty.provider());
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().kind, KeystoreError::Kind::Platform);
  EXPECT_EQ(missing.error().text,
            "unprotect failed: no key (likely tampered ciphertext or wrong user/machine)");
  // Reading never creates a key.
  EXPECT_FALSE(empty.slot->has_value());

  // Has the same slot as keys, so the failure comes from the unreachable service and not from a
  // missing key.
  MemoryKeys down{.slot = keys.slot, .unreachable = true};
  auto unreachable = unprotect(*blob, down.provider());
  ASSERT_FALSE(unreachable.has_value());
  EXPECT_EQ(unreachable.error().kind, KeystoreError::Kind::Platform);
  EXPECT_FALSE(protect("x", down.provider()).has_value());
}

TEST(Unprotect, KeyOfTheWrongSizeIsRefused) {
  MemoryKeys keys;
  *keys.slot = tovrik_proto::SecretString("short");
  EXPECT_FALSE(protect("x", keys.provider()).has_value());
  // 64 bytes is above the 40-byte minimum, so the blob's length does not explain the refusal.
  EXPECT_EQ(unprotect(std::vector<unsigned char>(64), keys.provider()).error().kind,
            KeystoreError::Kind::Platform);
}

}  // namespace
}  // namespace tovrik_keystore
