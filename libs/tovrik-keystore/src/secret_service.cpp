#include "tovrik_keystore/secret_service.hpp"

#include <libsecret/secret.h>
#include <sodium.h>

#include <array>
#include <mutex>
#include <string_view>

namespace tovrik_keystore {
namespace {

const SecretSchema* key_schema() {
  static const SecretSchema schema = {
      "org.wenvara.Keystore",
      SECRET_SCHEMA_NONE,
      {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
  };
  return &schema;
}

constexpr const char* purpose = "entry-key";
constexpr std::string_view no_key = "no key in the Secret Service";

std::string take_message(GError* error, const char* fallback) {
  std::string text = error != nullptr && error->message != nullptr ? error->message : fallback;
  g_clear_error(&error);
  return text;
}

KeyProvider::Result lookup() {
  GError* error = nullptr;
  SecretValue* value = secret_password_lookup_binary_sync(key_schema(), nullptr, &error, "purpose",
                                                          purpose, nullptr);
  if (error != nullptr) {
    if (value != nullptr) secret_value_unref(value);
    return std::unexpected("Secret Service: " + take_message(error, "lookup failed"));
  }
  if (value == nullptr) return std::unexpected(std::string(no_key));
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  tovrik_proto::SecretString key;
  key.append(bytes, length);
  // The value lives in libsecret's own wiped memory.
  secret_value_unref(value);
  return key;
}

KeyProvider::Result create() {
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium did not initialise"));
  std::array<unsigned char, key_bytes> fresh{};
  randombytes_buf(fresh.data(), fresh.size());
  SecretValue* value =
      secret_value_new(reinterpret_cast<const gchar*>(fresh.data()),
                       static_cast<gssize>(fresh.size()), "application/octet-stream");
  sodium_memzero(fresh.data(), fresh.size());

  GError* error = nullptr;
  const gboolean stored = secret_password_store_binary_sync(key_schema(), SECRET_COLLECTION_DEFAULT,
                                                            "Wenvara key store", value, nullptr,
                                                            &error, "purpose", purpose, nullptr);
  secret_value_unref(value);
  if (!stored || error != nullptr) {
    return std::unexpected("Secret Service: " + take_message(error, "store failed"));
  }
  // Read back what the service holds, so every caller seals under the stored key.
  return lookup();
}

}  // namespace

KeyProvider secret_service_keys() {
  return KeyProvider{
      .load = [] { return lookup(); },
      .load_or_create =
          [] {
            // One creator at a time in this process; two would store two keys.
            static std::mutex creating;
            std::lock_guard lock(creating);
            auto key = lookup();
            if (key || key.error() != no_key) return key;
            return create();
          },
  };
}

}  // namespace tovrik_keystore
