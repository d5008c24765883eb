#include "tovrik_keystore/secret_service.hpp"

#include <libsecret/secret.h>
#include <sodium.h>

#include <array>
#include <expected>
#include <memory>
#include <mutex>
#include <string>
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

// An item or collection that is locked would need the user to type the
// keyring's password into a prompt, which may never be answered (or shown):
// the key is then simply not available, and nothing here ever prompts.
constexpr std::string_view locked =
    "Secret Service: the keyring is locked, so the key is unavailable";

struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
using ServicePtr = std::unique_ptr<SecretService, Unref>;
using CollectionPtr = std::unique_ptr<SecretCollection, Unref>;

struct ItemList {
  GList* items = nullptr;
  ItemList() = default;
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;
  ~ItemList() { g_list_free_full(items, g_object_unref); }
};

std::expected<ServicePtr, std::string> connect() {
  GError* error = nullptr;
  ServicePtr service(secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
  if (error != nullptr || !service) {
    return std::unexpected("Secret Service: " + take_message(error, "not available"));
  }
  return service;
}

// Whether the default collection, where the key is stored, is locked. A
// service without one counts as unlocked: storing makes the collection.
std::expected<bool, std::string> default_collection_locked(SecretService* service) {
  GError* error = nullptr;
  CollectionPtr collection(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
  if (error != nullptr)
    return std::unexpected("Secret Service: " + take_message(error, "lookup failed"));
  return collection && secret_collection_get_locked(collection.get()) != FALSE;
}

KeyProvider::Result lookup(SecretService* service) {
  GHashTable* attributes = secret_attributes_build(key_schema(), "purpose", purpose, nullptr);
  GError* error = nullptr;
  // Without SECRET_SEARCH_UNLOCK: a locked match is returned as it is.
  ItemList found;
  found.items = secret_service_search_sync(service, key_schema(), attributes,
                                           SECRET_SEARCH_LOAD_SECRETS, nullptr, &error);
  g_hash_table_unref(attributes);
  if (error != nullptr)
    return std::unexpected("Secret Service: " + take_message(error, "lookup failed"));
  if (found.items == nullptr) {
    // A locked collection may hide the key from the search.
    auto is_locked = default_collection_locked(service);
    if (!is_locked) return std::unexpected(is_locked.error());
    if (*is_locked) return std::unexpected(std::string(locked));
    return std::unexpected(std::string(no_key));
  }
  auto* item = static_cast<SecretItem*>(found.items->data);
  if (secret_item_get_locked(item) != FALSE) return std::unexpected(std::string(locked));
  SecretValue* value = secret_item_get_secret(item);
  if (value == nullptr) return std::unexpected(std::string("Secret Service: lookup failed"));
  gsize length = 0;
  const gchar* bytes = secret_value_get(value, &length);
  tovrik_proto::SecretString key;
  key.append(bytes, length);
  // The value lives in libsecret's own wiped memory.
  secret_value_unref(value);
  return key;
}

KeyProvider::Result lookup() {
  auto service = connect();
  if (!service) return std::unexpected(service.error());
  return lookup(service->get());
}

KeyProvider::Result create(SecretService* service) {
  if (sodium_init() < 0) return std::unexpected(std::string("libsodium did not initialise"));
  // Storing into a locked collection would prompt for its password.
  auto is_locked = default_collection_locked(service);
  if (!is_locked) return std::unexpected(is_locked.error());
  if (*is_locked) return std::unexpected(std::string(locked));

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
  return lookup(service);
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
            auto service = connect();
            if (!service) return KeyProvider::Result(std::unexpected(service.error()));
            auto key = lookup(service->get());
            if (key || key.error() != no_key) return key;
            return create(service->get());
          },
  };
}

}  // namespace tovrik_keystore
