/*
 * Hashes a script with libsodium and wraps the base64 digest in the quoted form a content security
 * policy expects.
 */
#include "shell/script_hash.hpp"

#include <sodium.h>

namespace wenvara_ui_lib::shell {

std::string script_hash_source(std::string_view script) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(script.data()), script.size());
  // The length macro counts the terminating NUL, which the string conversion below relies on.
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

}  // namespace wenvara_ui_lib::shell
