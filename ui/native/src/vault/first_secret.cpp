/*
 * Builds the daemon's record from a by-value argument, moving its texts out.
 */
#include "vault/first_secret.hpp"

#include "tovrik_proto/text/base64.hpp"

namespace wenvara_ui_lib::vault {

tovrik_proto::ipc::FirstSecret to_first_secret(FirstSecretArg arg) {
  tovrik_proto::ipc::FirstSecret out;
  out.name = std::move(arg.name);
  out.kind = arg.kind;
  out.value_b64 = tovrik_proto::text::encode_base64(arg.value.view());
  // Cleared only after encoding, which reads the plaintext through a view.
  arg.value.clear();
  out.purpose = std::move(arg.purpose);
  return out;
}

}  // namespace wenvara_ui_lib::vault
