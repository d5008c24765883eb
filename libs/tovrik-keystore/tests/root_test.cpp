/*
 * Checks how keystore_root picks a base folder from the environment and how entry_path builds an
 * entry's file path below such a root. Root tests start from RootEnv, which leaves just HOME set,
 * and lay further guards over it. The lookup order they pin is LOCALAPPDATA, USERPROFILE,
 * XDG_DATA_HOME, then HOME.
 */
#include <gtest/gtest.h>

#include "env_guard.hpp"
#include "tovrik_keystore/keystore.hpp"

namespace tovrik_keystore {
namespace {

using wenvara_test::EnvGuard;

// Clears every variable the root lookup reads; each test sets what it needs.
struct RootEnv {
  EnvGuard local{"LOCALAPPDATA", std::nullopt};
  EnvGuard profile{"USERPROFILE", std::nullopt};
  EnvGuard data{"XDG_DATA_HOME", std::nullopt};
  EnvGuard home{"HOME", "/home/u"};
};

TEST(KeystoreRoot, LocalAppDataWinsEvenWhenEmpty) {
  RootEnv env;
  // Stays set for the whole test, so the empty LOCALAPPDATA below has a fallback that it must not
  // take.
  EnvGuard profile("USERPROFILE", "/p");
  {
    EnvGuard local("LOCALAPPDATA", "/l");
    EXPECT_EQ(keystore_root(), std::filesystem::path("/l"));
  }
  EnvGuard local("LOCALAPPDATA", "");
  EXPECT_EQ(keystore_root(), std::filesystem::path(""));
}

TEST(KeystoreRoot, UserProfileGivesAppDataLocal) {
  RootEnv env;
  EnvGuard profile("USERPROFILE", "/p");
  // Set as well, to show that USERPROFILE comes before it.
  EnvGuard data("XDG_DATA_HOME", "/x");
  EXPECT_EQ(keystore_root(), std::filesystem::path("/p/AppData/Local"));
}

TEST(KeystoreRoot, LinuxFallsBackToXdgDataHomeThenHome) {
  RootEnv env;
  EXPECT_EQ(keystore_root(), std::filesystem::path("/home/u/.local/share"));
  {
    EnvGuard data("XDG_DATA_HOME", "/x");
    EXPECT_EQ(keystore_root(), std::filesystem::path("/x"));
  }
  // Unlike LOCALAPPDATA, an empty XDG_DATA_HOME is passed over, and so is a relative one.
  for (const char* ignored : {"", "relative/dir"}) {
    EnvGuard data("XDG_DATA_HOME", ignored);
    EXPECT_EQ(keystore_root(), std::filesystem::path("/home/u/.local/share")) << ignored;
  }
}

TEST(EntryPath, JoinsEncodedComponentsWithTheSuffix) {
  EXPECT_EQ(entry_path("/r", "wenvara-passphrase", "user1"),
            std::filesystem::path("/r/Wenvara/keystore/wenvara-passphrase/user1.dpapi"));
  // Escapes keep a hostile account name inside the service folder.
  EXPECT_EQ(entry_path("/r", "svc", "../a:b"),
            std::filesystem::path("/r/Wenvara/keystore/svc/..%2Fa%3Ab.dpapi"));
  // CON is a reserved device name on Windows; writing its first letter as %63 gives a file name
  // that is not reserved.
  EXPECT_EQ(entry_path("/r", "svc", "con"),
            std::filesystem::path("/r/Wenvara/keystore/svc/%63on.dpapi"));
  // An empty root, which an empty LOCALAPPDATA yields, makes the path relative.
  EXPECT_EQ(entry_path("", "s", "a"), std::filesystem::path("Wenvara/keystore/s/a.dpapi"));
}

TEST(EntryPath, EncodingErrorsPassThrough) {
  EXPECT_EQ(entry_path("/r", "", "a"),
            std::unexpected(KeystoreError::platform("empty path component")));
  EXPECT_EQ(entry_path("/r", "s", ""),
            std::unexpected(KeystoreError::platform("empty path component")));
}

TEST(DebugPath, QuotesAndDoublesBackslashes) {
  // The argument holds a single backslash; the expected raw string holds two.
  EXPECT_EQ(debug_path("/r/a\\b"), R"("/r/a\\b")");
}

}  // namespace
}  // namespace tovrik_keystore
