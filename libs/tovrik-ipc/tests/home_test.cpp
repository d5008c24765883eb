/*
 * Sets the environment variables case by case and checks which home directory and socket path come
 * out. An empty `USERPROFILE` or `HOME` is passed over as if unset, but an empty `TOVRIK_SOCKET`
 * is taken as the path itself.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "env_guard.hpp"
#include "tovrik_ipc/home.hpp"

namespace tovrik_ipc {
namespace {

using wenvara_test::EnvGuard;

// `std::nullopt` stands for an unset variable, which the rows keep apart from an empty one.
struct HomeCase {
  std::optional<std::string> userprofile;
  std::optional<std::string> home;
  std::string expected;  // "<uid>" stands for our real uid
};

const HomeCase home_cases[] = {
    {"/profile", "/home/user", "/profile/.tovrik"},
    {"/profile/", std::nullopt, "/profile/.tovrik"},
    {"", "/home/user", "/home/user/.tovrik"},
    {std::nullopt, "/home/user", "/home/user/.tovrik"},
    {std::nullopt, "", "/tmp/.tovrik-<uid>"},
    {"", "", "/tmp/.tovrik-<uid>"},
    {std::nullopt, std::nullopt, "/tmp/.tovrik-<uid>"},
};

TEST(TovrikHome, FollowsProfileThenHomeThenUid) {
  for (const auto& c : home_cases) {
    EnvGuard profile("USERPROFILE", c.userprofile);
    EnvGuard home("HOME", c.home);
    std::string expected = c.expected;
    // Only the rows that fall back to `/tmp` hold the placeholder, 5 characters long; for uid 0
    // they expect `/tmp/.tovrik-0`.
    if (auto at = expected.find("<uid>"); at != std::string::npos) {
      expected.replace(at, 5, std::to_string(getuid()));
    }
    EXPECT_EQ(tovrik_home(), expected)
        << c.userprofile.value_or("(unset)") << " / " << c.home.value_or("(unset)");
    EXPECT_EQ(default_socket_path(), std::filesystem::path(expected) / "tovrik.sock");
  }
}

TEST(SocketPath, TakesTovrikSocketEvenWhenEmpty) {
  // Fixes the home directory, so the default path in the last block does not depend on who runs
  // the test.
  EnvGuard home("HOME", "/home/user");
  EnvGuard profile("USERPROFILE", std::nullopt);
  {
    EnvGuard socket("TOVRIK_SOCKET", "/run/custom.sock");
    EXPECT_EQ(socket_path(), "/run/custom.sock");
  }
  {
    EnvGuard socket("TOVRIK_SOCKET", "");
    EXPECT_EQ(socket_path(), "");
  }
  {
    EnvGuard socket("TOVRIK_SOCKET", std::nullopt);
    EXPECT_EQ(socket_path(), "/home/user/.tovrik/tovrik.sock");
  }
}

}  // namespace
}  // namespace tovrik_ipc
