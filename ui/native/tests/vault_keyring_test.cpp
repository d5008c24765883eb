// The stored-passphrase unlock against a real Secret Service: run under
// libs/tovrik-keystore/tests/with_keyring.sh, which starts a throw-away keyring.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fake_daemon.hpp"
#include "temp_dir.hpp"
#include "tool_run.hpp"
#include "tovrik_keystore/keystore.hpp"
#include "tovrik_keystore/passphrase.hpp"
#include "tovrik_keystore/protect.hpp"
#include "tovrik_keystore/secret_service.hpp"

namespace {

// The tool is asked three times: before a passphrase is stored, after it is stored, and to unlock
// with it. The two capability answers must differ only because of the file written in between.
TEST(VaultRealSecretService, StoredPassphraseUnlocksTheVault) {
  wenvara_test::TempDir dir;
  const auto root = dir.path() / "local";
  wenvara_test::FakeDaemon daemon(R"({"unlock":[{"result":{"kind":"ok"}}]})");
  // LOCALAPPDATA and USERNAME have to match the root and "user1" given to entry_path below, or the
  // tool would look for the stored entry elsewhere.
  const auto with_daemon = wenvara_test::tool_environment(
      dir.path(), daemon.socket_path(), {"LOCALAPPDATA=" + root.string(), "USERNAME=user1"});

  // Nothing stored yet.
  EXPECT_EQ(wenvara_test::run_invoke({"biometrics_capability"}, with_daemon).out,
            R"({"available":false,"kind":"none","reason":"no passphrase stored with DPAPI"})"
            "\n");

  // As the daemon stores it: sealed under the per-user key in the keyring.
  const auto path =
      *tovrik_keystore::entry_path(root, tovrik_keystore::passphrase_service, "user1");
  // An ofstream does not create missing directories, and a failed open would go unnoticed here.
  std::filesystem::create_directories(path.parent_path());
  auto blob = tovrik_keystore::protect("from the keyring", tovrik_keystore::secret_service_keys());
  ASSERT_TRUE(blob.has_value()) << blob.error().display();
  // The temporary stream is closed at the end of this statement, so the whole blob is on disk
  // before the next tool run reads it.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(blob->data()), static_cast<long>(blob->size()));

  EXPECT_EQ(wenvara_test::run_invoke({"biometrics_capability"}, with_daemon).out,
            R"({"available":true,"kind":"none","reason":null})"
            "\n");
  const auto run =
      wenvara_test::run_invoke({"vault_unlock", R"({"useTouchid":true})"}, with_daemon);
  EXPECT_EQ(run.exit_code, 0) << run.out << run.err;
  EXPECT_EQ(run.out, "null\n");
  const auto requests = daemon.requests();
  // One request in total: the capability queries sent the daemon nothing. ASSERT also guards the
  // index below.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_TRUE(
      requests[0].ends_with(R"("method":{"method":"unlock","passphrase":"from the keyring"}})"))
      << requests[0];
}

}  // namespace
