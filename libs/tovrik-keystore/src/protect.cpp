/*
 * Seals and opens entry blobs with libsodium. Both directions initialise the library, fetch the
 * key and check its size before they touch the data. They share one layout, nonce first and then
 * ciphertext with its tag, so the offsets in both must change together. Sealing may create the
 * key, while opening only loads it.
 */
#include "tovrik_keystore/protect.hpp"

#include <sodium.h>

#include <string>

namespace tovrik_keystore {
namespace {

constexpr std::size_t nonce_bytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t tag_bytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// libsodium takes the key as a bare pointer and reads a fixed number of bytes, so the header's
// constant has to match its size.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == key_bytes);

bool sodium_ready() {
  // The static runs `sodium_init` once, even with several threads, and a failure is remembered
  // too. A return of 1 means already initialised, hence the test for >= 0.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

KeystoreError unprotect_failed(std::string_view detail) {
  return KeystoreError::platform("unprotect failed: " + std::string(detail) +
                                 " (likely tampered ciphertext or wrong user/machine)");
}

KeystoreError protect_failed(std::string_view detail) {
  return KeystoreError::platform("protect failed: " + std::string(detail));
}

const unsigned char* bytes(const tovrik_proto::SecretString& s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

std::expected<std::vector<unsigned char>, KeystoreError> protect(std::string_view plaintext,
                                                                 const KeyProvider& keys) {
  if (!sodium_ready()) return std::unexpected(protect_failed("libsodium did not initialise"));
  auto key = keys.load_or_create();
  if (!key) return std::unexpected(protect_failed(key.error()));
  if (key->size() != key_bytes)
    return std::unexpected(protect_failed("stored key has the wrong size"));

  // Five bytes of plaintext need 24 + 5 + 16 = 45 bytes; an empty plaintext still gives a 40-byte
  // blob.
  std::vector<unsigned char> blob(nonce_bytes + plaintext.size() + tag_bytes);
  // A new nonce for each call is required, since repeating one under the same key breaks the
  // cipher's guarantees.
  randombytes_buf(blob.data(), nonce_bytes);
  unsigned long long sealed = 0;
  crypto_aead_xchacha20poly1305_ietf_encrypt(
      blob.data() + nonce_bytes, &sealed, reinterpret_cast<const unsigned char*>(plaintext.data()),
      plaintext.size(), nullptr, 0, nullptr, blob.data(), bytes(*key));
  blob.resize(nonce_bytes + sealed);
  return blob;
}

std::expected<tovrik_proto::SecretString, KeystoreError> unprotect(
    const std::vector<unsigned char>& blob, const KeyProvider& keys) {
  if (!sodium_ready()) return std::unexpected(unprotect_failed("libsodium did not initialise"));
  auto key = keys.load();
  if (!key) return std::unexpected(unprotect_failed(key.error()));
  if (key->size() != key_bytes) {
    return std::unexpected(unprotect_failed("stored key has the wrong size"));
  }
  // Keeps the unsigned subtraction below from wrapping when the blob is shorter than 40 bytes.
  if (blob.size() < nonce_bytes + tag_bytes) {
    return std::unexpected(unprotect_failed("blob does not open"));
  }

  const std::size_t length = blob.size() - nonce_bytes - tag_bytes;
  tovrik_proto::SecretString plain;
  plain.reserve(length);
  // The buffer must really have `length` characters, because libsodium writes straight through
  // `data()`.
  for (std::size_t i = 0; i < length; ++i)
    plain.push_back('\0');
  unsigned long long opened = 0;
  // A non-zero result means the tag did not match; `plain` is then dropped and nothing of it
  // reaches the caller.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                 &opened, nullptr, blob.data() + nonce_bytes,
                                                 blob.size() - nonce_bytes, nullptr, 0, blob.data(),
                                                 bytes(*key)) != 0) {
    return std::unexpected(unprotect_failed("blob does not open"));
  }
  return plain;
}

}  // namespace tovrik_keystore
