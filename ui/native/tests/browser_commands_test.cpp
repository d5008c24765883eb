// The browser commands end to end: a copy of wenvara-invoke installed in a
// temporary prefix (its host program and resource folder sit beside it), a
// temporary home, and stand-in launchers on a private PATH.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "browser/bundled_paths.hpp"
#include "temp_dir.hpp"
#include "temp_home.hpp"
#include "tool_run.hpp"

namespace {

namespace fs = std::filesystem;
using wenvara_test::ToolRun;

// Builds a whole output line, newline included. Nothing is escaped, so a code or message with a
// quote or backslash would not give valid JSON.
std::string page_error(std::string_view code, std::string_view message) {
  return std::string(R"({"code":")") + std::string(code) + R"(","kind":"local","message":")" +
         std::string(message) + "\"}\n";
}

// The installed copy in prefix_ is shared by the suite, while dir_, with the home, launchers and
// records, is new for each test. Tests add the host, the extension folder and the launchers they
// need, then call run().
class BrowserCommands : public ::testing::Test {
 protected:
  // The tool is copied because it looks for its host and resources relative to its own location; a
  // copy lets tests decide what lies beside it. The bin folder must exist before the copy.
  static void SetUpTestSuite() {
    prefix_ = std::make_unique<wenvara_test::TempDir>();
    fs::create_directories(prefix_->path() / "bin");
    fs::copy_file(WENVARA_INVOKE_PATH, invoke());
  }
  // Releases the shared prefix when the suite ends instead of leaving it to the destruction of
  // statics at exit.
  static void TearDownTestSuite() { prefix_.reset(); }
  // The prefix outlives a test, so whatever the last one delivered is cleared first. remove_all
  // suits a file, a folder or nothing at all, which matters because one test makes the host a
  // folder. The copied tool stays.
  void SetUp() override {
    fs::remove_all(prefix_->path() / "share");
    fs::remove_all(host());
    fs::create_directories(home());
    fs::create_directories(stubs());
  }

  static fs::path invoke() { return prefix_->path() / "bin" / "wenvara-invoke"; }
  static fs::path host() { return prefix_->path() / "bin" / "tovrik-browser-host"; }
  static fs::path extension() {
    return prefix_->path() / "share" / "wenvara" / "browser-extension";
  }
  [[nodiscard]] fs::path home() const { return dir_.path() / "home"; }
  [[nodiscard]] fs::path stubs() const { return dir_.path() / "stubs"; }
  // Lies outside the stubs folder. Its existence is the proof that a launcher ran.
  [[nodiscard]] fs::path record(std::string_view program) const {
    return dir_.path() / (std::string(program) + ".args");
  }

  // A stand-in launcher: records its arguments one per line, talks on both
  // outputs, then ends with `exit_code` or keeps running.
  void stub(std::string_view program, int exit_code, bool keeps_running = false) const {
    // The script names sh and sleep by full path because the tool's PATH holds just the stubs
    // folder and a relative entry. The arguments are written first, so a launcher that fails or
    // keeps running still leaves its record. One that keeps running adds a second file, ending in
    // .ended, after five seconds.
    const fs::path p = stubs() / program;
    wenvara_test::write_text(
        p,
        "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" +
            record(program).string() + "'\necho launcher noise\necho launcher error >&2\n" +
            (keeps_running ? "/bin/sleep 5\n: > '" + record(program).string() + ".ended'\n" : "") +
            "exit " + std::to_string(exit_code) + "\n");
    // Without the execute permission the launcher could not be started.
    fs::permissions(p, fs::perms::owner_all);
  }

  [[nodiscard]] ToolRun run(std::vector<std::string> args) const {
    // The socket path has no daemon behind it: these commands have to work without one.
    return wenvara_test::run_program(
        invoke().string(), std::move(args),
        wenvara_test::tool_environment(home(), dir_.path() / "no.sock",
                                       {"PATH=" + stubs().string() + ":relative/bin"}));
  }

 private:
  static inline std::unique_ptr<wenvara_test::TempDir> prefix_;
  wenvara_test::TempDir dir_;
};

// The extension folder is left empty and Edge alone gets a profile folder, so extension_present is
// false and Edge is the one browser found.
TEST_F(BrowserCommands, StatusReportsTheDeliveredPiecesAndEveryBrowser) {
  wenvara_test::write_text(host(), "host");
  fs::create_directories(extension());
  fs::create_directories(home() / "Library" / "Application Support" / "Microsoft Edge");
  const ToolRun r = run({"browser_setup_status"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string support = home().string() + "/Library/Application Support/";
  // One browser's entry when no manifest is installed: the path where it would go is still given,
  // and host_path is null.
  auto row = [&](std::string_view id, std::string_view label, std::string_view dir, bool found) {
    return std::string(R"({"id":")") + std::string(id) + R"(","label":")" + std::string(label) +
           R"(","found":)" + (found ? "true" : "false") +
           R"(,"app_installed":false,"manifest_installed":false,"manifest_ok":false,)"
           R"("manifest_path":")" +
           support + std::string(dir) +
           R"(/NativeMessagingHosts/org.wenvara.browser_host.json","host_path":null})";
  };
  // The full text is compared, so the order of the browsers and of the keys is part of what the
  // test fixes.
  EXPECT_EQ(r.out, R"({"supported":false,"host_path":")" + host().string() +
                       R"(","host_present":true,"extension_dir":")" + extension().string() +
                       R"(","extension_present":false,"extension_id":)"
                       R"("njljfidahmnikmebegegkdcjncpenkan","browsers":[)" +
                       row("chrome", "Google Chrome", "Google/Chrome", false) + "," +
                       row("chrome_beta", "Google Chrome Beta", "Google/Chrome Beta", false) + "," +
                       row("chromium", "Chromium", "Chromium", false) + "," +
                       row("edge", "Microsoft Edge", "Microsoft Edge", true) + "," +
                       row("brave", "Brave", "BraveSoftware/Brave-Browser", false) + "," +
                       row("atlas", "ChatGPT Atlas", "com.openai.atlas/browser-data/host", false) +
                       "]}\n");
}

TEST_F(BrowserCommands, StatusChecksPresenceOfHostAndExtension) {
  fs::create_directories(host());  // a directory is no host program
  // The manifest file makes the extension count as present; the empty folder of the previous test
  // did not. write_text has to create the folders above it, as SetUp removed them.
  wenvara_test::write_text(extension() / "manifest.json", "{}");
  const ToolRun r = run({"browser_setup_status"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.out.find(R"("host_present":false,)"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find(R"("extension_present":true,)"), std::string::npos) << r.out;
}

// A manifest is good here when its path names the delivered host. The two runs keep the name and
// origins the same and change that path alone.
TEST_F(BrowserCommands, StatusComparesManifestsWithTheDeliveredHost) {
  wenvara_test::write_text(host(), "host");
  const fs::path manifest = home() / "Library" / "Application Support" / "Chromium" /
                            "NativeMessagingHosts" / "org.wenvara.browser_host.json";
  const std::string origins =
      R"(,"allowed_origins":["chrome-extension://njljfidahmnikmebegegkdcjncpenkan/"]})";
  wenvara_test::write_text(manifest, R"({"name":"org.wenvara.browser_host","path":")" +
                                         host().string() + "\"" + origins);
  // Chromium is the one browser with a manifest, so a true found anywhere in the output is its
  // own.
  const ToolRun ok = run({"browser_setup_status"});
  EXPECT_NE(ok.out.find(R"("manifest_ok":true)"), std::string::npos) << ok.out;

  // Another regular file is refused once our host path is known.
  wenvara_test::write_text(home() / "other-host", "x");
  wenvara_test::write_text(manifest, R"({"name":"org.wenvara.browser_host","path":")" +
                                         (home() / "other-host").string() + "\"" + origins);
  // The other file exists and is a regular file, so it is refused for not being the delivered
  // host, not for being absent.
  const ToolRun other = run({"browser_setup_status"});
  EXPECT_EQ(other.out.find(R"("manifest_ok":true)"), std::string::npos) << other.out;
}

TEST_F(BrowserCommands, InstallAlwaysRefuses) {
  // The unknown argument changes nothing: the refusal comes back instead of an argument error.
  const ToolRun r = run({"browser_setup_install", R"({"anything":1})"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.out, page_error("browser_unsupported_platform",
                              "browser autofill is macOS-only in this version"));
}

TEST_F(BrowserCommands, RevealNeedsTheExtensionFolder) {
  // A working opener is in place so that a wrong attempt to open would leave a record; the last
  // check shows that neither run made one.
  stub("xdg-open", 0);
  const ToolRun missing = run({"browser_reveal_extension_folder"});
  EXPECT_EQ(missing.out, page_error("extension_missing", "the extension is not bundled"));
  // A plain file at the folder's path gets the same answer as nothing there.
  wenvara_test::write_text(extension(), "a file, not a folder");
  const ToolRun file = run({"browser_reveal_extension_folder"});
  EXPECT_EQ(file.out, page_error("extension_missing", "the extension is not bundled"));
  EXPECT_FALSE(fs::exists(record("xdg-open")));
}

TEST_F(BrowserCommands, RevealOpensTheFolder) {
  fs::create_directories(extension());
  stub("xdg-open", 0);
  const ToolRun r = run({"browser_reveal_extension_folder"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  // The launcher's own output never mixes into ours.
  EXPECT_EQ(r.out, "null\n");
  EXPECT_EQ(r.err, "");
  // A single line means the folder was passed as one argument, with nothing else beside it.
  EXPECT_EQ(wenvara_test::read_text(record("xdg-open")), extension().string() + "\n");
}

TEST_F(BrowserCommands, RevealReportsOpenerFailures) {
  fs::create_directories(extension());
  // Must run before the stub is written: with no xdg-open on the PATH, the system's own error text
  // is reported. Once the opener starts but ends with 4, a fixed message takes its place.
  const ToolRun absent = run({"browser_reveal_extension_folder"});
  EXPECT_EQ(absent.out, page_error("open_failed", "No such file or directory"));
  stub("xdg-open", 4);
  const ToolRun refused = run({"browser_reveal_extension_folder"});
  EXPECT_EQ(refused.out, page_error("open_failed", "Finder could not reveal the folder"));
}

TEST_F(BrowserCommands, OpenExtensionsPage) {
  for (const char* launcher :
       {"google-chrome", "google-chrome-beta", "chromium", "microsoft-edge", "brave-browser"}) {
    stub(launcher, 0);
  }
  // Replaces the working Brave launcher from the loop with one that fails.
  stub("brave-browser", 1);
  struct Case {
    std::string browser;
    std::string out;
    const char* launcher;  // the stand-in that must have run, if any
  };
  // Atlas has no launcher here, so starting it gives the system's error. Ids must match exactly: a
  // capital letter or a leading space makes the browser unknown, and the message repeats the text
  // as given.
  const std::vector<Case> cases = {
      {"chrome", "null\n", "google-chrome"},
      {"chrome_beta", "null\n", "google-chrome-beta"},
      {"chromium", "null\n", "chromium"},
      {"edge", "null\n", "microsoft-edge"},
      {"brave", page_error("open_failed", "could not open Brave"), "brave-browser"},
      {"atlas", page_error("open_failed", "No such file or directory"), nullptr},
      {"Chrome", page_error("bad_argument", "unknown browser `Chrome`"), nullptr},
      {" edge", page_error("bad_argument", "unknown browser ` edge`"), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.browser);
    // Removes earlier records, so one read below must come from this case. dir_ is private to the
    // fixture, so its path is taken from a record's parent; "x" is no real launcher.
    for (const auto& e : fs::directory_iterator(record("x").parent_path())) {
      if (e.path().extension() == ".args") fs::remove(e.path());
    }
    const ToolRun r = run({"browser_open_extensions_page", R"({"browser":")" + c.browser + "\"}"});
    EXPECT_EQ(r.out, c.out);
    // Brave is checked too: its launcher fails, but it was started with the right page.
    if (c.launcher != nullptr) {
      EXPECT_EQ(wenvara_test::read_text(record(c.launcher)), "chrome://extensions\n");
    }
  }
}

// Together with the failing Brave launcher above, this sets both limits on waiting: long enough to
// report a quick failure, but not until a launcher that stays open has ended.
TEST_F(BrowserCommands, OpenExtensionsPageWithALauncherThatKeepsRunning) {
  stub("google-chrome", 0, /*keeps_running=*/true);
  const ToolRun r = run({"browser_open_extensions_page", R"({"browser":"chrome"})"});
  EXPECT_EQ(r.out, "null\n");
  // The answer came while the launcher was still running.
  EXPECT_TRUE(fs::exists(record("google-chrome")));
  // This file would appear after the five second sleep, so its absence shows that the tool did not
  // wait for the end.
  EXPECT_FALSE(fs::exists(record("google-chrome").string() + ".ended"));
}

TEST_F(BrowserCommands, OpenExtensionsPageNeedsABrowserText) {
  const ToolRun r = run({"browser_open_extensions_page", R"({"browser":7})"});
  EXPECT_EQ(r.exit_code, 1);
  // rfind from position 0 tests the start of the output only, leaving the rest of the message
  // open. The text begins with a quote because the error is a JSON string.
  EXPECT_EQ(r.out.rfind(R"("invalid args `browser` for command `browser_open_extensions_page`)", 0),
            0u)
      << r.out;
}

// Pure path arithmetic: none of these files needs to exist. The host shares the executable's
// folder, and the resources lie in share/wenvara one level above it.
TEST(BundledPaths, SitBesideTheExecutable) {
  using wenvara_ui_lib::browser::host_beside;
  using wenvara_ui_lib::browser::resource_dir_of;
  EXPECT_EQ(host_beside("/opt/w/bin/wenvara"), fs::path("/opt/w/bin/tovrik-browser-host"));
  EXPECT_EQ(resource_dir_of("/opt/w/bin/wenvara"), fs::path("/opt/w/share/wenvara"));
  // Paths compare by their text, so the ".." must be resolved first: bin/../lib becomes lib, and
  // its parent is /opt/w.
  EXPECT_EQ(resource_dir_of("/opt/w/bin/../lib/wenvara"), fs::path("/opt/w/share/wenvara"));
  // The root is its own parent, so going one level up from it stays at the root.
  EXPECT_EQ(resource_dir_of("/wenvara"), fs::path("/share/wenvara"));
}

}  // namespace
