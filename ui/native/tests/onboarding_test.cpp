/*
 * Pins down when should_launch_onboarding answers true: on a whole-argument switch, or when
 * neither a vault nor an install marker is found. Tests build that state in a TempHome and, for
 * the vault variable, an EnvGuard, then call the function and compare. Files and environment must
 * be in place before the call, since each answer reflects what exists at that moment. The last
 * test uses the overload without arguments and changes the disk between calls.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "onboarding/onboarding.hpp"
#include "temp_home.hpp"

namespace wenvara_ui_lib::onboarding {
namespace {

namespace fs = std::filesystem;
using wenvara_test::EnvGuard;
using wenvara_test::TempHome;
using wenvara_test::write_text;

// Unset and Empty are separate states on purpose: the table expects an empty variable to give the
// same answers as an unset one.
enum class VaultEnv { Unset, Existing, Missing, Empty };

TEST(Onboarding, VaultFileAndMarker) {
  struct Case {
    const char* name;
    bool default_vault;  // vault.tovrik in the tool folder
    bool marker;         // install.json in the tool folder
    VaultEnv env;
    bool expected;
  };
  // A set variable replaces the default path instead of adding to it: with a vault in the tool
  // folder but the variable naming a missing file, onboarding is still due.
  const Case cases[] = {
      {"new user", false, false, VaultEnv::Unset, true},
      {"vault, no marker", true, false, VaultEnv::Unset, false},
      {"marker, no vault", false, true, VaultEnv::Unset, false},
      {"both", true, true, VaultEnv::Unset, false},
      {"variable names an existing file", false, false, VaultEnv::Existing, false},
      {"variable names a missing file", false, false, VaultEnv::Missing, true},
      {"variable replaces the default vault", true, false, VaultEnv::Missing, true},
      {"variable empty", false, false, VaultEnv::Empty, true},
      {"variable empty, marker", false, true, VaultEnv::Empty, false},
  };
  const std::vector<std::string> args = {"wenvara"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempHome home;
    if (c.default_vault) write_text(home.tool() / "vault.tovrik", "v");
    if (c.marker) write_text(home.tool() / "install.json", "{}");
    // Stays disengaged for Unset, which is distinct from the engaged empty string used for Empty.
    std::optional<std::string> env;
    if (c.env == VaultEnv::Existing) {
      env = (home.root() / "elsewhere.tovrik").string();
      write_text(*env, "v");
    } else if (c.env == VaultEnv::Missing) {
      env = (home.root() / "nowhere.tovrik").string();
    } else if (c.env == VaultEnv::Empty) {
      env = "";
    }
    EnvGuard vault("TOVRIK_VAULT_PATH", env);
    EXPECT_EQ(should_launch_onboarding(args), c.expected);
  }
}

TEST(Onboarding, FoldersCountAsExisting) {
  TempHome home;
  fs::create_directories(home.tool() / "vault.tovrik");
  EXPECT_FALSE(should_launch_onboarding(std::vector<std::string>{"wenvara"}));
}

TEST(Onboarding, SwitchWinsOnlyAsAWholeArgument) {
  TempHome home;
  // With the marker present the answer is false by default, so a true below can come only from the
  // switch.
  write_text(home.tool() / "install.json", "{}");
  struct Case {
    std::vector<std::string> args;
    bool expected;
  };
  // The comparison is exact: case, a leading space, an attached value or a stray trailing byte
  // each defeat it, while position does not matter.
  const Case cases[] = {
      {{"wenvara", "--launch-onboarding"}, true},
      {{"--launch-onboarding"}, true},  // the program's name is looked at too
      {{"wenvara", "x", "--launch-onboarding", "y"}, true},
      {{"wenvara", "--Launch-Onboarding"}, false},
      {{"wenvara", "--launch-onboarding=1"}, false},
      {{"wenvara", " --launch-onboarding"}, false},
      {{"wenvara", "--launch-onboarding\xFF"}, false},
      {{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(should_launch_onboarding(c.args), c.expected) << testing::PrintToString(c.args);
  }
}

TEST(Onboarding, ProcessArgumentsAndFreshLookups) {
  // This test program is not started with the switch.
  TempHome home;
  EXPECT_TRUE(should_launch_onboarding());
  // Flipping the marker within one process shows that the first answer is not cached.
  write_text(home.tool() / "install.json", "{}");
  EXPECT_FALSE(should_launch_onboarding());
  fs::remove(home.tool() / "install.json");
  EXPECT_TRUE(should_launch_onboarding());
}

}  // namespace
}  // namespace wenvara_ui_lib::onboarding
