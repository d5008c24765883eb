#include "vault/first_secret.hpp"

#include <sodium.h>

namespace wenvara_ui_lib::vault {

namespace {

// Encodes into wiping storage only: the encoder writes a terminating NUL, so
// it fills a scratch buffer and the text without it is copied out.
tovrik_proto::SecretString base64(const tovrik_proto::SecretString& plain) {
  const std::size_t room = sodium_base64_ENCODED_LEN(plain.size(), sodium_base64_VARIANT_ORIGINAL);
  tovrik_proto::SecretString scratch;
  scratch.reserve(room);
  for (std::size_t i = 0; i < room; ++i)
    scratch.push_back('\0');
  sodium_bin2base64(scratch.data(), room, reinterpret_cast<const unsigned char*>(plain.data()),
                    plain.size(), sodium_base64_VARIANT_ORIGINAL);
  return tovrik_proto::SecretString(scratch.view().substr(0, room - 1));
}

}  // namespace

tovrik_proto::ipc::FirstSecret to_first_secret(FirstSecretArg arg) {
  tovrik_proto::ipc::FirstSecret out;
  out.name = std::move(arg.name);
  out.kind = arg.kind;
  out.value_b64 = base64(arg.value);
  arg.value.clear();
  out.purpose = std::move(arg.purpose);
  return out;
}

}  // namespace wenvara_ui_lib::vault
