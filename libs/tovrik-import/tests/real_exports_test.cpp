// Exports written by other password managers, read where they lie: each one
// gives its batch or the reading error it must give, never a crash.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tovrik_import/names.hpp"
#include "tovrik_import/read.hpp"

namespace tovrik_import {
namespace {

namespace fs = std::filesystem;

// "format items skipped", or the error text.
const std::map<std::string, std::string> kExpected = {
    // The Wi-Fi and bank entries hold no secret of their own: skipped with the
    // archived login and the document.
    {"1PasswordExport.1pux", "1pux 5 4"},
    {"bitwarden_encrypted_argon2id_export.json",
     "this Bitwarden export is encrypted; export again choosing the unencrypted JSON format"},
    {"bitwarden_encrypted_export.json",
     "this Bitwarden export is encrypted; export again choosing the unencrypted JSON format"},
    {"bitwarden_export.json", "bitwarden_json 4 0"},
    {"bitwarden_export_ssh.json", "bitwarden_json 2 0"},
    {"bitwarden_nested_export.json", "bitwarden_json 9 0"},
    {"bitwarden_passkey_export.json", "bitwarden_json 0 2"},  // passkeys only: no value
    {"bitwarden_timestamps_export.json", "bitwarden_json 1 0"},
    {"passimport-1password.csv", "1password_csv 12 2"},
    {"passimport-1password4.csv", "chrome_csv 12 2"},
    {"passimport-1password8.csv", "1password_csv 12 2"},
    {"passimport-bitwarden-org.csv", "bitwarden_csv 12 2"},
    {"passimport-bitwarden-org.json", "bitwarden_json 12 2"},
    {"passimport-bitwarden-other.csv", "bitwarden_csv 3 0"},
    {"passimport-bitwarden-other.json", "bitwarden_json 6 0"},
    {"passimport-bitwarden.csv", "bitwarden_csv 12 2"},
    {"passimport-bitwarden.json", "bitwarden_json 12 2"},
    {"passimport-chrome.csv", "chrome_csv 12 2"},
    {"passimport-chromesqlite.csv", "unrecognized export format"},  // no password column
    {"passimport-firefox.csv", "chrome_csv 11 3"},
};

TEST(RealExports, EachGivesItsBatchOrError) {
  const fs::path dir = REAL_EXPORTS;
  if (!fs::exists(dir)) GTEST_SKIP() << "no real exports at " << dir;
  std::size_t seen = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name == "SOURCES.md" || name.starts_with("LICENSE")) continue;
    ++seen;
    auto batch = parse_path(entry.path(), std::nullopt);
    std::string outcome;
    if (batch) {
      outcome = std::string(format_name(batch->format)) + " " +
                std::to_string(batch->items.size()) + " " + std::to_string(batch->skipped.size());
      for (const ImportItem& item : batch->items) {
        EXPECT_TRUE(validate_name(item.name)) << name << " " << item.name;
        EXPECT_LE(item.name.size(), kMaxNameBytes);
        EXPECT_FALSE(item.value.empty());
      }
    } else {
      outcome = batch.error().text();
    }
    const auto want = kExpected.find(name);
    ASSERT_NE(want, kExpected.end()) << "an export without an expectation: " << name;
    EXPECT_EQ(outcome, want->second) << name;
  }
  EXPECT_EQ(seen, kExpected.size());
}

}  // namespace
}  // namespace tovrik_import
