#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "tovrik_proto/codec/value.hpp"

namespace tovrik_proto {

// The enumerator values are the indexes: other records index tables by them.

enum class SecretKind : std::uint8_t {
  ApiKey,
  Password,
  Token,
  Env,
  SshKey,
  Cert,
  Generic,
  Login,
  Database,
  Cloud,
  CreditCard,
  Identity,
  Wifi,
  SecureNote,
};

enum class FieldKind : std::uint8_t { Text, Password, Otp, Url, Note, Totp, Email, Phone, Date };

enum class SecretEnv : std::uint8_t { Dev, Staging, Prod };

enum class SecretTier : std::uint8_t { Free, Test, Paid };

// Whether an agent may use a secret without asking, only after approval, or not at all.
enum class ApprovalMode : std::uint8_t { Always, Ask, Never };

}  // namespace tovrik_proto

namespace tovrik_proto::codec {

template <>
struct EnumTraits<SecretKind> {
  static constexpr std::array<std::string_view, 14> names = {
      "api_key", "password", "token", "env",         "ssh_key",  "cert", "generic",
      "login",   "database", "cloud", "credit_card", "identity", "wifi", "secure_note"};
};

template <>
struct EnumTraits<FieldKind> {
  static constexpr std::array<std::string_view, 9> names = {
      "text", "password", "otp", "url", "note", "totp", "email", "phone", "date"};
};

template <>
struct EnumTraits<SecretEnv> {
  static constexpr std::array<std::string_view, 3> names = {"dev", "staging", "prod"};
};

template <>
struct EnumTraits<SecretTier> {
  static constexpr std::array<std::string_view, 3> names = {"free", "test", "paid"};
};

template <>
struct EnumTraits<ApprovalMode> {
  static constexpr std::array<std::string_view, 3> names = {"always", "ask", "never"};
};

}  // namespace tovrik_proto::codec
