#pragma once

#include <optional>
#include <string>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/ipc/method_vault.hpp"
#include "tovrik_proto/secret_string.hpp"

namespace wenvara_ui_lib::vault {

// The secret the onboarding wizard creates together with the vault.
struct FirstSecretArg {
  std::string name;
  tovrik_proto::SecretKind kind = tovrik_proto::SecretKind::ApiKey;
  tovrik_proto::SecretString value;  // the plaintext
  std::optional<std::string> purpose;

  friend bool operator==(const FirstSecretArg&, const FirstSecretArg&) = default;
};

// The daemon's form: the value as standard padded base64 of its UTF-8 bytes.
// The plaintext is consumed and wiped here.
[[nodiscard]] tovrik_proto::ipc::FirstSecret to_first_secret(FirstSecretArg arg);

}  // namespace wenvara_ui_lib::vault

namespace tovrik_proto::codec {

template <>
struct RecordTraits<wenvara_ui_lib::vault::FirstSecretArg> {
  using R = wenvara_ui_lib::vault::FirstSecretArg;
  static constexpr FieldDesc fields[] = {
      field<&R::name>("name", Presence::Required),
      field<&R::kind>("kind", Presence::Required),
      field<&R::value>("value", Presence::Required),
      field<&R::purpose>("purpose", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct FirstSecretArg", fields};
};

}  // namespace tovrik_proto::codec
