#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace tovrik_keystore
