/*
 * Runs `read_passphrase` on a real `FileKeystore` whose root is a temporary folder and whose key
 * comes from `MemoryKeys`. Entries are normally written with `protect` under the same provider, so
 * a read passes through path building, file reading, decryption and classification. Some tests
 * instead put raw bytes, a folder or a plain file in the entry's place to reach one particular
 * failure.
 */
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <fstream>

#include "env_guard.hpp"
#include "memory_keys.hpp"
#include "temp_dir.hpp"
#include "tovrik_keystore/passphrase.hpp"
#include "tovrik_keystore/protect.hpp"

namespace tovrik_keystore {
namespace {

using testing::MemoryKeys;
using wenvara_test::EnvGuard;

// A throw-away LOCALAPPDATA and USERNAME, and a writer for entry files under it.
class ReadPassphrase : public ::testing::Test {
 protected:
  std::filesystem::path path_for(std::string_view account) const {
    // Dereferenced without a check, so the account must not be empty.
    return *entry_path(root_, passphrase_service, account);
  }

  void write_raw(std::string_view account, const std::vector<unsigned char>& bytes) const {
    const auto path = path_for(account);
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and the next read sees all of it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
  }

  void write_entry(std::string_view account, std::string_view plain) const {
    auto blob = protect(plain, keys_.provider());
    // ASSERT returns from this helper only; the calling test carries on and fails later for want
    // of the file.
    ASSERT_TRUE(blob.has_value());
    write_raw(account, *blob);
  }

  StoredPassphrase read() const { return read_passphrase(FileKeystore(keys_.provider())); }

  // The order of these members matters: `root_` is taken from `dir_` and `local_` from `root_`,
  // and members are initialised in the order they are declared.
  wenvara_test::TempDir dir_;
  std::filesystem::path root_ = dir_.path();
  EnvGuard local_{"LOCALAPPDATA", root_.string()};
  EnvGuard user_{"USERNAME", "user1"};
  MemoryKeys keys_;
};

// Gives a text for the other outcomes too, so a wrong one shows up as a plain string mismatch.
std::string failure(const StoredPassphrase& r) {
  const auto* failed = std::get_if<StoredPassphrase::Failed>(&r.value);
  return failed != nullptr ? failed->reason : "<not Failed>";
}

TEST_F(ReadPassphrase, FoundGivesTheExactPassphrase) {
  write_entry("user1", "correct horse \xC3\xA9");
  auto r = read();
  const auto* found = std::get_if<StoredPassphrase::Found>(&r.value);
  ASSERT_NE(found, nullptr) << failure(r);
  EXPECT_EQ(found->passphrase, "correct horse \xC3\xA9");
}

TEST_F(ReadPassphrase, MissingFileOrFolderOrEmptyPlaintextIsNotFound) {
  // Nothing has been written yet, so even the service folder is missing.
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::NotFound>(read().value));

  // The service folder exists, the file does not.
  write_entry("someone-else", "x");
  // Asks the store directly, because `read_passphrase` drops the error text when it answers
  // NotFound.
  auto get = FileKeystore(keys_.provider()).get(passphrase_service, "user1");
  EXPECT_EQ(get, std::unexpected(
                     KeystoreError::not_found("\"" + path_for("user1").string() + "\" not found")));
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::NotFound>(read().value));

  // This entry exists and opens correctly; NotFound comes from the check for an empty plaintext.
  write_entry("user1", "");
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::NotFound>(read().value));
}

TEST_F(ReadPassphrase, FileOnTheWayIsNotFound) {
  std::filesystem::create_directories(root_ / "Wenvara");
  // Opening a path below a plain file fails with ENOTDIR, which must count as missing just like
  // ENOENT.
  std::ofstream(root_ / "Wenvara" / "keystore") << "a file where a folder belongs";
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::NotFound>(read().value));
}

TEST_F(ReadPassphrase, UnreadableEntryIsFailedWithTheReadText) {
  // Makes a folder at the entry's own path: it opens, but reading it fails.
  std::filesystem::create_directories(path_for("user1"));
  EXPECT_EQ(failure(read()), "platform error: read \"" + path_for("user1").string() +
                                 "\": Is a directory (os error 21)");
}

TEST_F(ReadPassphrase, BlobThatDoesNotOpenIsFailed) {
  // Makes sure a key exists first; otherwise the read would fail for lack of a key and never try
  // the blob.
  ASSERT_TRUE(keys_.provider().load_or_create().has_value());
  // The different seed stands for another user's key.
  MemoryKeys other{.seed = 'o'};
  auto blob = protect("theirs", other.provider());
  ASSERT_TRUE(blob.has_value());
  write_raw("user1", *blob);
  const std::string text =
      "platform error: unprotect failed: blob does not open "
      "(likely tampered ciphertext or wrong user/machine)";
  EXPECT_EQ(failure(read()), text);

  // Three bytes are fewer than nonce and tag need, so the length check rejects them with the same
  // text as a failed decryption.
  write_raw("user1", {1, 2, 3});
  EXPECT_EQ(failure(read()), text);
}

TEST_F(ReadPassphrase, NoKeyInTheServiceIsFailed) {
  write_entry("user1", "pw");
  // Removes the key that `write_entry` created. Reading uses `load`, which does not make a new
  // one, so the intact entry cannot be opened.
  keys_.slot->reset();
  EXPECT_EQ(failure(read()),
            "platform error: unprotect failed: no key "
            "(likely tampered ciphertext or wrong user/machine)");
}

TEST_F(ReadPassphrase, NonUtf8PlaintextIsFailed) {
  // 0xC3 starts a two-byte sequence that has no second byte. The entry decrypts, and only the
  // later UTF-8 check refuses it.
  write_entry("user1", "pw\xC3");
  EXPECT_EQ(failure(read()), "stored passphrase is not UTF-8");
}

// The colon is escaped as "%3A", but letter case is kept, so "dom:user" names a different file.
// The last check therefore needs a file system that distinguishes case.
TEST_F(ReadPassphrase, AccountNameIsEscapedAndTakenUnchanged) {
  EnvGuard user("USERNAME", "Dom:User");
  write_entry("Dom:User", "pw");
  EXPECT_TRUE(
      std::filesystem::exists(root_ / "Wenvara/keystore/wenvara-passphrase/Dom%3AUser.dpapi"));
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::Found>(read().value));

  EnvGuard lower("USERNAME", "dom:user");
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::NotFound>(read().value));
}

// An empty name is set and valid UTF-8, so it is used as it is and fails when the entry path is
// built.
TEST_F(ReadPassphrase, EmptyUserNameIsFailed) {
  EnvGuard user("USERNAME", "");
  EXPECT_EQ(failure(read()), "platform error: empty path component");
}

TEST_F(ReadPassphrase, WithoutUserNameTheLoginNameIsTheAccount) {
  const passwd* me = getpwuid(getuid());
  ASSERT_NE(me, nullptr);
  // `std::nullopt` leaves the variable unset, unlike the empty string in the test above.
  EnvGuard user("USERNAME", std::nullopt);
  EXPECT_EQ(passphrase_account(), std::string(me->pw_name));
  write_entry(me->pw_name, "pw");
  EXPECT_TRUE(std::holds_alternative<StoredPassphrase::Found>(read().value));

  // A name that is not UTF-8 counts as unset.
  EnvGuard bad("USERNAME", "\xFF");
  EXPECT_EQ(passphrase_account(), std::string(me->pw_name));
}

}  // namespace
}  // namespace tovrik_keystore
