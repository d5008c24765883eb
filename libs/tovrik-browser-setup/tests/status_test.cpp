/*
 * Exercises the state report against real files in a temporary folder. The fixture lays down a
 * host program, and each test then adds the directories, manifest or link it needs before asking
 * for a state. Most manifest rules are covered by one table whose texts hold placeholders, filled
 * in with the real host path just before writing. The remaining tests cover the regular-file check
 * by itself and the JSON form of a state, including the order of its keys.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "temp_dir.hpp"
#include "tovrik_browser_setup/browser.hpp"
#include "tovrik_browser_setup/build_constants.hpp"
#include "tovrik_browser_setup/status.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace {

namespace fs = std::filesystem;
using tovrik_browser_setup::browser;
using tovrik_browser_setup::browser_state;
using tovrik_browser_setup::BrowserState;
using tovrik_browser_setup::is_executable;

void write_file(const fs::path& p, std::string_view text) {
  // An output stream does not create missing folders, so they are made first. For a manifest this
  // also creates the browser's data directory, which makes `found` true.
  fs::create_directories(p.parent_path());
  // The temporary stream is closed at the end of the statement, so the text is written out before
  // a test reads it back.
  std::ofstream(p, std::ios::binary) << text;
}

// A home with a host program at `host` and nothing else.
class BrowserStatus : public ::testing::Test {
 protected:
  // Nothing sets an execute bit on the host, and the manifests below are accepted all the same.
  void SetUp() override { write_file(host(), "#!/bin/sh\n"); }
  [[nodiscard]] fs::path dir_path() const { return dir_.path(); }
  // Only a path: the folder does not exist until a test creates something below it.
  [[nodiscard]] fs::path home() const { return dir_.path() / "home"; }
  [[nodiscard]] fs::path host() const { return dir_.path() / "app" / "tovrik-browser-host"; }
  [[nodiscard]] fs::path manifest(std::string_view id) const {
    return browser(id)->manifest_path(home());
  }
  // A manifest with our name and origin whose `path` is the JSON `path_json`.
  [[nodiscard]] std::string manifest_text(std::string_view path_json,
                                          std::string_view origins_json = "") const {
    // An empty argument selects the list with our origin; a test that wants an empty list must
    // pass "[]".
    const std::string origins = origins_json.empty()
                                    ? "[\"" + tovrik_browser_setup::expected_origin() + "\"]"
                                    : std::string(origins_json);
    return std::string(R"({"name":"org.wenvara.browser_host","description":"d","path":)") +
           std::string(path_json) + R"(,"type":"stdio","allowed_origins":)" + origins + "}";
  }
  // Adds quotes but escapes nothing, so the path must not hold quotes or backslashes.
  [[nodiscard]] std::string quoted(const fs::path& p) const { return "\"" + p.string() + "\""; }

 private:
  wenvara_test::TempDir dir_;
};

TEST_F(BrowserStatus, ReportsAnEmptyHome) {
  const auto states = tovrik_browser_setup::status(home(), host());
  ASSERT_EQ(states.size(), 6u);
  for (const BrowserState& s : states) {
    EXPECT_FALSE(s.found || s.app_installed || s.manifest_installed || s.manifest_ok) << s.id;
    EXPECT_FALSE(s.host_path) << s.id;
    EXPECT_EQ(s.manifest_path, manifest(s.id).string());
  }
  // Index 4 is the fifth row of the table, which ties the result order to the table order.
  EXPECT_EQ(states[4].label, "Brave");
}

TEST_F(BrowserStatus, AcceptsAGoodManifest) {
  fs::create_directories(home() / "Applications" / "Google Chrome.app");
  write_file(manifest("chrome"), manifest_text(quoted(host())));
  const BrowserState s = browser_state(*browser("chrome"), home(), host());
  EXPECT_TRUE(s.found);
  EXPECT_TRUE(s.app_installed);
  EXPECT_TRUE(s.manifest_installed);
  EXPECT_TRUE(s.manifest_ok);
  EXPECT_EQ(s.host_path, host().string());
}

TEST_F(BrowserStatus, DataDirectoryWithoutManifest) {
  fs::create_directories(browser("edge")->data_dir(home()));
  const BrowserState s = browser_state(*browser("edge"), home(), host());
  EXPECT_TRUE(s.found);
  EXPECT_FALSE(s.manifest_installed);
  EXPECT_FALSE(s.manifest_ok);
  EXPECT_FALSE(s.host_path);
  EXPECT_EQ(s.manifest_path, manifest("edge").string());
}

TEST_F(BrowserStatus, DirectoryNamedLikeTheManifestIsNoManifest) {
  // Creates a directory at the manifest's own path, and with it the data directory above, hence
  // `found` without a manifest.
  fs::create_directories(manifest("chromium"));
  const BrowserState s = browser_state(*browser("chromium"), home(), host());
  EXPECT_TRUE(s.found);
  EXPECT_FALSE(s.manifest_installed);
  EXPECT_FALSE(s.manifest_ok);
}

// One row of the table test: what is written, which host is expected and what the state must
// report. Placeholders stand in for paths because the temporary folder is known only once the test
// runs.
struct ManifestCase {
  const char* name;
  // The file's text; "{host}" stands for the host program's path in JSON.
  std::string text;
  // The expected host handed in; "{host}" again.
  std::optional<std::string> expected;
  bool installed;
  bool ok;
  // The host path read, "{host}" or "{dir}" (the host's folder), or none.
  std::optional<std::string> host_path;
};

// Replaces each placeholder wherever it occurs. The search respects case, so "{host}" and "{HOST}"
// are separate keys; the latter gives the same folder with the program's name as
// "TOVRIK-BROWSER-HOST".
std::string fill(std::string s, const fs::path& host) {
  for (auto [key, value] : {std::pair{std::string("{host}"), host.string()},
                            std::pair{std::string("{dir}"), host.parent_path().string()},
                            std::pair{std::string("{HOST}"), [&] {
                                        std::string up = host.string();
                                        // Upper-case the program's name only.
                                        auto at = up.rfind('/') + 1;
                                        for (auto i = at; i < up.size(); ++i)
                                          up[i] = static_cast<char>(std::toupper(up[i]));
                                        return up;
                                      }()}}) {
    // Every search starts again from the front and ends when the key is gone, so a replacement
    // value must not contain its own key.
    for (auto at = s.find(key); at != std::string::npos; at = s.find(key))
      s.replace(at, key.size(), value);
  }
  return s;
}

TEST_F(BrowserStatus, ChecksTheManifest) {
  const std::string origin = tovrik_browser_setup::expected_origin();
  const std::string good = manifest_text("\"{host}\"");
  const std::string doubled_host = fill("{host}", host());
  // Doubles the last separator, turning ".../app/tovrik-browser-host" into
  // ".../app//tovrik-browser-host". The state must report this spelling as written and still match
  // the expected host.
  const std::string doubled = doubled_host.substr(0, doubled_host.rfind('/')) + "//" +
                              doubled_host.substr(doubled_host.rfind('/') + 1);
  // Each refused row breaks one rule. Texts that do not parse, such as one with a second value,
  // leave no host path, while a wrong name or origin still reports it. The directory and
  // missing-file rows pass no expected host, so the regular-file check alone must refuse them. In
  // the case row the manifest's host exists, so only the comparison can fail.
  const std::vector<ManifestCase> cases = {
      {"good", good, "{host}", true, true, "{host}"},
      {"no expected host, any regular file", manifest_text("\"{host}\""), std::nullopt, true, true,
       "{host}"},
      {"array", "[1,2]", "{host}", true, false, std::nullopt},
      {"second value", good + " {}", "{host}", true, false, std::nullopt},
      {"trailing white space", good + " \r\n\t", "{host}", true, true, "{host}"},
      {"not JSON", "name: x", "{host}", true, false, std::nullopt},
      {"empty origins", manifest_text("\"{host}\"", "[]"), "{host}", true, false, "{host}"},
      {"origin without slash",
       manifest_text("\"{host}\"", "[\"" + origin.substr(0, origin.size() - 1) + "\"]"), "{host}",
       true, false, "{host}"},
      {"origin among others",
       manifest_text("\"{host}\"", "[7,\"chrome-extension://other/\",\"" + origin + "\"]"),
       "{host}", true, true, "{host}"},
      {"origins not an array", manifest_text("\"{host}\"", "\"" + origin + "\""), "{host}", true,
       false, "{host}"},
      {"path a number", manifest_text("7"), "{host}", true, false, std::nullopt},
      {"path a directory", manifest_text("\"{dir}\""), std::nullopt, true, false, "{dir}"},
      {"path missing file", manifest_text("\"{dir}/nothing\""), std::nullopt, true, false,
       "{dir}/nothing"},
      {"doubled separator", manifest_text("\"" + doubled + "\""), "{host}", true, true, doubled},
      {"trailing separator on expected", good, "{host}/", true, true, "{host}"},
      {"differs in case", good, "{HOST}", true, false, "{host}"},
      {"other host name",
       std::string(R"({"name":"org.other.host","path":"{host}","allowed_origins":[")") + origin +
           "\"]}",
       "{host}", true, false, "{host}"},
      {"name missing", std::string(R"({"path":"{host}","allowed_origins":[")") + origin + "\"]}",
       "{host}", true, false, "{host}"},
  };
  for (const ManifestCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening for output truncates, so each row replaces the manifest of the row before.
    write_file(manifest("chrome"), fill(c.text, host()));
    std::optional<fs::path> expected;
    // An unset value stays unset, which switches the comparison with our host off for that row.
    if (c.expected) expected = fill(*c.expected, host());
    const BrowserState s = browser_state(*browser("chrome"), home(), expected);
    EXPECT_EQ(s.manifest_installed, c.installed);
    EXPECT_EQ(s.manifest_ok, c.ok);
    std::optional<std::string> want;
    if (c.host_path) want = fill(*c.host_path, host());
    EXPECT_EQ(s.host_path, want);
  }
}

TEST_F(BrowserStatus, ReadsAManifestThroughASymbolicLink) {
  write_file(dir_path() / "elsewhere.json", manifest_text(quoted(host())));
  fs::create_directories(manifest("brave").parent_path());
  // The link sits where the browser looks and its target lies outside the home, so both the type
  // check and the read must follow it.
  fs::create_symlink(dir_path() / "elsewhere.json", manifest("brave"));
  EXPECT_TRUE(browser_state(*browser("brave"), home(), host()).manifest_ok);
}

TEST(IsExecutable, WantsAnExistingRegularFile) {
  wenvara_test::TempDir dir;
  const fs::path file = dir.path() / "f";
  std::ofstream(file) << "";
  fs::create_symlink(file, dir.path() / "link");
  // The target is never created, so following this link finds nothing.
  fs::create_symlink(dir.path() / "gone", dir.path() / "dangling");
  EXPECT_TRUE(is_executable(file));  // no execute bit needed
  EXPECT_TRUE(is_executable(dir.path() / "link"));
  EXPECT_FALSE(is_executable(dir.path() / "dangling"));
  EXPECT_FALSE(is_executable(dir.path()));
  EXPECT_FALSE(is_executable(dir.path() / "missing"));
}

TEST(BrowserStateJson, WritesTheKeysInOrderWithNullHostPath) {
  // Members not named here keep their defaults: the flags are false and the host path is empty,
  // which must appear as null rather than be left out.
  BrowserState s{.id = "edge", .label = "Microsoft Edge", .found = true, .manifest_path = "/m"};
  tovrik_proto::SecretString out;
  tovrik_proto::json::Writer w(out);
  tovrik_proto::codec::write(w, s);
  EXPECT_EQ(out.view(),
            R"({"id":"edge","label":"Microsoft Edge","found":true,"app_installed":false,)"
            R"("manifest_installed":false,"manifest_ok":false,"manifest_path":"/m",)"
            R"("host_path":null})");
}

}  // namespace
