#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <thread>

#include "env_guard.hpp"
#include "temp_dir.hpp"
#include "tovrik_keystore/passphrase.hpp"
#include "tovrik_keystore/protect.hpp"
#include "tovrik_keystore/secret_service.hpp"

namespace tovrik_keystore {
namespace {

// Runs against the fresh, unlocked keyring that with_keyring.sh starts, so the
// steps below share one keyring and run in this order.
TEST(RealSecretService, FirstProtectStoresTheKeyThatReadsUse) {
  const KeyProvider keys = secret_service_keys();

  // A fresh keyring holds no key, and reading does not make one.
  auto before = keys.load();
  ASSERT_FALSE(before.has_value());
  EXPECT_EQ(before.error(), "no key in the Secret Service");
  EXPECT_EQ(unprotect(std::vector<unsigned char>(64), keys).error().text,
            "unprotect failed: no key in the Secret Service "
            "(likely tampered ciphertext or wrong user/machine)");
  ASSERT_FALSE(keys.load().has_value());

  auto blob = protect("correct horse", keys);
  ASSERT_TRUE(blob.has_value()) << blob.error().display();
  auto key = keys.load();
  ASSERT_TRUE(key.has_value()) << key.error();
  EXPECT_EQ(key->size(), key_bytes);

  // A second protect reuses the stored key, so the first blob still opens.
  auto second = protect("other", keys);
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(keys.load(), key);
  auto opened = unprotect(*blob, keys);
  ASSERT_TRUE(opened.has_value()) << opened.error().display();
  EXPECT_EQ(*opened, "correct horse");

  // The whole read path, through an entry file.
  const wenvara_test::TempDir dir;
  const std::filesystem::path& root = dir.path();
  const wenvara_test::EnvGuard local("LOCALAPPDATA", root.string());
  const wenvara_test::EnvGuard user("USERNAME", "user1");
  const auto path = *entry_path(root, passphrase_service, "user1");
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(blob->data()), static_cast<long>(blob->size()));

  auto stored = read_passphrase(FileKeystore(keys));
  const auto* found = std::get_if<StoredPassphrase::Found>(&stored.value);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->passphrase, "correct horse");
}

// Locks the default collection as a screen lock would; locking asks nothing.
void lock_default_collection() {
  GError* error = nullptr;
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
  ASSERT_NE(service, nullptr) << error->message;
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
  ASSERT_NE(collection, nullptr);
  GList* objects = g_list_append(nullptr, collection);
  const gint locked = secret_service_lock_sync(service, objects, nullptr, nullptr, &error);
  g_list_free(objects);
  EXPECT_EQ(locked, 1) << (error != nullptr ? error->message : "");
  EXPECT_TRUE(secret_collection_get_locked(collection));
  g_object_unref(collection);
  g_object_unref(service);
}

bool default_collection_locked() {
  SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, nullptr);
  SecretCollection* collection = secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_LOAD_ITEMS, nullptr, nullptr);
  const bool locked = collection != nullptr && secret_collection_get_locked(collection);
  if (collection != nullptr) g_object_unref(collection);
  if (service != nullptr) g_object_unref(service);
  return locked;
}

// Runs one key request. A request that waits on an unlock prompt never
// returns, so after a generous wait the test reports it and ends the process.
KeyProvider::Result without_prompt(const std::function<KeyProvider::Result()>& request) {
  auto done = std::make_shared<std::promise<KeyProvider::Result>>();
  auto answer = done->get_future();
  std::thread([request, done] { done->set_value(request()); }).detach();
  if (answer.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
    std::fputs("FAIL: the key request is waiting on an unlock prompt\n", stderr);
    std::_Exit(1);
  }
  return answer.get();
}

constexpr const char* kLocked = "Secret Service: the keyring is locked, so the key is unavailable";

// Each runs in its own fresh keyring (with_keyring.sh), on a virtual display
// where the keyring's password prompt could really be shown.
TEST(LockedSecretService, KeyInALockedCollectionIsUnavailable) {
  const KeyProvider keys = secret_service_keys();
  auto blob = protect("correct horse", keys);
  ASSERT_TRUE(blob.has_value()) << blob.error().display();
  lock_default_collection();

  for (const auto& request : {keys.load, keys.load_or_create}) {
    const auto key = without_prompt(request);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error(), kLocked);
  }
  const auto opened = unprotect(*blob, keys);
  ASSERT_FALSE(opened.has_value());
  EXPECT_NE(opened.error().text.find(kLocked), std::string::npos) << opened.error().display();
  EXPECT_TRUE(default_collection_locked());
}

TEST(LockedSecretService, LockedCollectionGetsNoNewKey) {
  const KeyProvider keys = secret_service_keys();
  lock_default_collection();

  for (const auto& request : {keys.load, keys.load_or_create}) {
    const auto key = without_prompt(request);
    ASSERT_FALSE(key.has_value());
    EXPECT_EQ(key.error(), kLocked);
  }
  EXPECT_TRUE(default_collection_locked());
}

}  // namespace
}  // namespace tovrik_keystore
