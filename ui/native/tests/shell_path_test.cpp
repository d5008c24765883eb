/*
 * Checks how path parts are joined and how numbered base directories turn into real folders.
 * Everything the resolver learns about the system comes through a PathEnvironment of two
 * callbacks, which the tests back with maps, so neither real variables nor files matter. A lookup
 * goes from the directory number to an XDG variable or the user-dirs file, then to a default under
 * the home directory. An optional relative path is appended at the end, if it stays inside the
 * base.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "shell/path_service.hpp"

namespace wenvara_ui_lib::shell {
namespace {

TEST(ShellPathJoin, NormalisesTheJoinedParts) {
  // A part with a leading slash does not restart the path, so "/b/" lands under /home/ada. ".."
  // stops at the root, but a relative path keeps the ones it cannot cancel: in "../a", "..", ".."
  // the first ".." removes a and the second is added, giving "../..". If nothing is left the
  // result is ".".
  const struct {
    std::vector<std::string> parts;
    std::string expected;
  } cases[] = {
      {{"/home/ada/Downloads", "wenvara-20261214.wvbackup"},
       "/home/ada/Downloads/wenvara-20261214.wvbackup"},
      {{"/home/ada/", "/b/", "c"}, "/home/ada/b/c"},
      {{"a", "", ".", "b"}, "a/b"},
      {{"/a/b", "../c"}, "/a/c"},
      {{"/", "..", "x"}, "/x"},
      {{"../a", "..", ".."}, "../.."},
      {{"/"}, "/"},
      {{}, "."},
      {{"", "."}, "."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(join_paths(c.parts), c.expected) << ::testing::PrintToString(c.parts);
  }
}

// A fixed environment: variables and the files that exist.
struct FakeEnvironment {
  std::map<std::string, std::string> variables;
  std::map<std::string, std::string> files;

  // The callbacks capture this, so the view must not outlive the object it came from. They look
  // into the maps at call time.
  PathEnvironment view() const {
    return {
        .variable = [this](std::string_view name) -> std::optional<std::string> {
          // The map's default comparison has no string_view lookup, hence the temporary string.
          auto it = variables.find(std::string(name));
          if (it == variables.end()) return std::nullopt;
          return it->second;
        },
        .read_file = [this](const std::string& path) -> std::optional<std::string> {
          auto it = files.find(path);
          if (it == files.end()) return std::nullopt;
          return it->second;
        },
    };
  }
};

// Turns a result into one string, so tables can hold paths and errors in the same column. The view
// is built for each call and is not kept.
std::string outcome(std::uint32_t directory, const FakeEnvironment& env,
                    std::optional<std::string> relative = std::nullopt) {
  auto resolved = resolve_directory(directory, relative, env.view());
  return resolved ? *resolved : "error: " + resolved.error();
}

constexpr std::uint32_t DOWNLOAD = 7;

TEST(ShellPathResolve, BaseDirectoriesFollowTheXdgRules) {
  // With HOME alone the defaults apply. There is no default for the runtime directory, so that one
  // is an error.
  const FakeEnvironment bare{.variables = {{"HOME", "/home/ada"}}};
  // The trailing slash in "/cache/" is there on purpose: the result has to come out normalised as
  // "/cache".
  const FakeEnvironment set{.variables = {{"HOME", "/home/ada"},
                                          {"XDG_CONFIG_HOME", "/cfg"},
                                          {"XDG_DATA_HOME", "/data"},
                                          {"XDG_CACHE_HOME", "/cache/"},
                                          {"XDG_RUNTIME_DIR", "/run/user/1000"},
                                          {"TMPDIR", "/var/tmp"}}};
  // Relative values are not valid XDG settings and fall back to the defaults.
  const FakeEnvironment relative{.variables = {{"HOME", "/home/ada"},
                                               {"XDG_CONFIG_HOME", "cfg"},
                                               {"XDG_RUNTIME_DIR", "run"},
                                               {"TMPDIR", "tmp"}}};
  const struct {
    std::uint32_t directory;
    // A reference, so the three environments above must stay alive as long as the table.
    const FakeEnvironment& env;
    std::string expected;
  } cases[] = {
      {21, bare, "/home/ada"},
      {3, bare, "/home/ada/.config"},
      {4, bare, "/home/ada/.local/share"},
      {5, bare, "/home/ada/.local/share"},
      {2, bare, "/home/ada/.cache"},
      {12, bare, "/tmp"},
      {22, bare, "error: could not find the runtime directory"},
      {3, set, "/cfg"},
      {4, set, "/data"},
      {2, set, "/cache"},
      {22, set, "/run/user/1000"},
      {12, set, "/var/tmp"},
      {3, relative, "/home/ada/.config"},
      {22, relative, "error: could not find the runtime directory"},
      {12, relative, "/tmp"},
      // The application's own folders and the resource folder are not offered.
      {11, bare, "error: unknown base directory 11"},
      {14, bare, "error: unknown base directory 14"},
      {0, bare, "error: unknown base directory 0"},
      {99, bare, "error: unknown base directory 99"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.directory, c.env), c.expected) << c.directory;
  }
}

TEST(ShellPathResolve, UserDirectoriesComeFromUserDirsFile) {
  // Not const, because the test adds a file and a variable between the steps.
  FakeEnvironment env{.variables = {{"HOME", "/home/ada"}}};
  // No file: the usual folder names under the home directory.
  EXPECT_EQ(outcome(DOWNLOAD, env), "/home/ada/Downloads");
  EXPECT_EQ(outcome(18, env), "/home/ada/Desktop");
  EXPECT_EQ(outcome(23, env), "/home/ada/Templates");

  // The config directory is the default one here, as XDG_CONFIG_HOME is not set yet. Each line
  // covers one rule of the parser: $HOME is expanded, also when it is the whole value, and a later
  // line replaces an earlier one with the same key.
  env.files["/home/ada/.config/user-dirs.dirs"] =
      "# written by xdg-user-dirs-update\n"
      "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
      "  XDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
      "XDG_DOWNLOAD_DIR=\"/mnt/files/dl/\"\n"
      "XDG_MUSIC_DIR=\"$HOME\"\n"
      "XDG_VIDEOS_DIR=\"relative/videos\"\n"
      "XDG_PICTURES_DIR=$HOME/Bilder\n"
      "XDG_DOCUMENTS_DIR_EXTRA=\"/nope\"\n";
  // Ignored entries do not cause an error; they fall back to the usual folder name, as if the line
  // were missing.
  const struct {
    std::uint32_t directory;
    std::string expected;
  } cases[] = {
      {18, "/home/ada/Schreibtisch"},
      {DOWNLOAD, "/mnt/files/dl"},  // the last line wins
      {1, "/home/ada"},
      {10, "/home/ada/Videos"},    // relative entries are ignored
      {8, "/home/ada/Pictures"},   // unquoted entries are ignored
      {6, "/home/ada/Documents"},  // only the exact key counts
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(c.directory, env), c.expected) << c.directory;
  }

  // XDG_CONFIG_HOME moves the file.
  env.variables["XDG_CONFIG_HOME"] = "/cfg";
  // /cfg has no file yet. The old file under .config must no longer be read, or the answer would
  // be /mnt/files/dl.
  EXPECT_EQ(outcome(DOWNLOAD, env), "/home/ada/Downloads");
  env.files["/cfg/user-dirs.dirs"] = "XDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n";
  EXPECT_EQ(outcome(DOWNLOAD, env), "/home/ada/Incoming");
}

TEST(ShellPathResolve, WithoutAHomeOnlyHomeFreeDirectoriesResolve) {
  // A missing, an empty and a relative HOME all count as having no home directory.
  for (const FakeEnvironment& env :
       {FakeEnvironment{}, FakeEnvironment{.variables = {{"HOME", ""}}},
        FakeEnvironment{.variables = {{"HOME", "ada"}}}}) {
    EXPECT_EQ(outcome(21, env), "error: could not find the home directory");
    EXPECT_EQ(outcome(DOWNLOAD, env), "error: could not find the home directory");
    EXPECT_EQ(outcome(3, env), "error: could not find the home directory");
    // The temporary directory has a fixed default outside the home directory.
    EXPECT_EQ(outcome(12, env), "/tmp");
  }
  // An absolute XDG_CONFIG_HOME is used before the home directory is asked for, so its absence
  // does not matter.
  const FakeEnvironment config_only{.variables = {{"XDG_CONFIG_HOME", "/cfg"}}};
  EXPECT_EQ(outcome(3, config_only), "/cfg");
}

TEST(ShellPathResolve, AppendedPathStaysInsideTheBase) {
  const FakeEnvironment env{.variables = {{"HOME", "/home/ada"}}};
  // ".." counts only as a whole segment, so "a..b" is an ordinary name. In "a/../../b" the first
  // ".." cancels a and the second would leave the base. An absolute path is refused and does not
  // replace the base.
  const struct {
    std::optional<std::string> relative;
    std::string expected;
  } cases[] = {
      {std::nullopt, "/home/ada/Downloads"},
      {"", "/home/ada/Downloads"},
      {"backup.wvbackup", "/home/ada/Downloads/backup.wvbackup"},
      {"a/./b/", "/home/ada/Downloads/a/b"},
      {"a..b", "/home/ada/Downloads/a..b"},
      {"../secrets", "error: the path must stay inside the base directory"},
      {"a/../../b", "error: the path must stay inside the base directory"},
      {"/etc/passwd", "error: the path must stay inside the base directory"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outcome(DOWNLOAD, env, c.relative), c.expected) << c.relative.value_or("<none>");
  }
  // Both the number and the path are bad. The path error is the one reported, so the relative path
  // is checked before the directory is looked up.
  EXPECT_EQ(outcome(99, env, std::string("../x")),
            "error: the path must stay inside the base directory");
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
