/*
 * Checks the browser table and the paths built from it. The table and layout tests compare
 * computed values only, while the bundle tests create entries in a temporary home, because the
 * search for an application asks the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include "temp_dir.hpp"
#include "tovrik_browser_setup/browser.hpp"

namespace {

namespace fs = std::filesystem;
using tovrik_browser_setup::browser;
using tovrik_browser_setup::browsers;

TEST(BrowserTable, HoldsTheSixRowsInOrder) {
  std::vector<std::string_view> ids;
  for (const auto& b : browsers())
    ids.push_back(b.id);
  EXPECT_EQ(ids, (std::vector<std::string_view>{"chrome", "chrome_beta", "chromium", "edge",
                                                "brave", "atlas"}));
}

TEST(BrowserTable, LooksIdentifiersUpExactly) {
  ASSERT_NE(browser("brave"), nullptr);
  EXPECT_EQ(browser("brave")->label, "Brave");
  // Differences in case, outer blanks, an empty text and an unlisted name must all miss, which
  // rules out trimming or case folding.
  for (const char* id : {"Chrome", " chrome", "chrome ", "", "firefox"}) {
    EXPECT_EQ(browser(id), nullptr) << id;
  }
}

TEST(BrowserPaths, FollowTheApplicationSupportLayout) {
  const fs::path home = "/home/u";
  EXPECT_EQ(browser("atlas")->data_dir(home),
            "/home/u/Library/Application Support/com.openai.atlas/browser-data/host");
  EXPECT_EQ(browser("chrome_beta")->manifest_path(home),
            "/home/u/Library/Application Support/Google/Chrome Beta/NativeMessagingHosts/"
            "org.wenvara.browser_host.json");
  // One component per piece, never a piece holding a separator.
  const fs::path dir = browser("brave")->data_dir(home);
  // The seven are "/", "home", "u", "Library", "Application Support", "BraveSoftware" and
  // "Brave-Browser".
  EXPECT_EQ(std::distance(dir.begin(), dir.end()), 7);
}

TEST(BrowserPaths, FindBraveOnlyByItsApplicationName) {
  wenvara_test::TempDir home;
  // This is the row's label, not its bundle name, so it must not be found.
  fs::create_directories(home.path() / "Applications" / "Brave.app");
  EXPECT_FALSE(browser("brave")->app_path(home.path()));
  fs::create_directories(home.path() / "Applications" / "Brave Browser.app");
  EXPECT_EQ(browser("brave")->app_path(home.path()),
            home.path() / "Applications" / "Brave Browser.app");
}

TEST(BrowserPaths, AcceptOnlyADirectoryAsTheBundle) {
  wenvara_test::TempDir home;
  fs::create_directories(home.path() / "Applications");
  // Opening the stream creates an empty regular file under the bundle's exact name, so only its
  // type can rule it out.
  std::ofstream(home.path() / "Applications" / "Chromium.app") << "";
  EXPECT_FALSE(browser("chromium")->app_path(home.path()));
}

}  // namespace
