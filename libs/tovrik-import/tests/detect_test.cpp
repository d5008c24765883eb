/*
 * Tests how an export's format is told from its file name and first bytes, and how parsed rows get
 * their names and purposes. `detect` yields a format or an error, and one table covers both
 * outcomes. `parse_bytes` takes the format from its caller, so its tests run without detecting
 * first. The storage test is built only with `WENVARA_TEST_HOOKS`, as it needs the wipe watch.
 */
#include <gtest/gtest.h>

#include "tovrik_import/read.hpp"

#ifdef WENVARA_TEST_HOOKS
#include "wipe_watch.hpp"
#endif

namespace tovrik_import {
namespace {

TEST(Detect, RulesInOrder) {
  struct Case {
    std::string name;
    std::string data;
    // Empty where the input must be refused as `UnknownFormat`.
    std::optional<Format> format;
  };
  // Content goes before the name: a zip signature in x.json gives `OnePux`, and a brace after a
  // byte order mark and blanks gives JSON even in export.1pux. Next the 1pux extension counts, in
  // upper or lower case, but a bare .1pux falls through to the header rules. There a `title`
  // column with `otpauth` but no `tags` stays Chrome.
  const Case cases[] = {
      {"x.json", std::string("PK\x03\x04rest", 8), Format::OnePux},
      {"x.csv", std::string("PK\x03", 3), std::nullopt},
      {"x.csv", "\xEF\xBB\xBF\n\r\n  \t\f{", Format::BitwardenJson},
      {"export.1pux", "\xEF\xBB\xBF \n{}", Format::BitwardenJson},
      {"x", "\v{}", std::nullopt},  // a vertical tab is not skipped
      {"vault.1PUX", "neither zip nor json", Format::OnePux},
      {".1pux", "name,password", Format::ChromeCsv},
      {".1pux", "nothing", std::nullopt},
      {"x.csv", "\"LOGIN_Uri\",name\n", Format::BitwardenCsv},
      {"x.csv", "folder,login_username\n", Format::BitwardenCsv},
      {"x.csv", "name,url,username,password\n", Format::ChromeCsv},
      {"x.csv", "\xEF\xBB\xBFname,url,username,password", Format::ChromeCsv},
      {"x.csv", "title,website,username,password\n", Format::OnePasswordCsv},
      {"x.csv", "title,url,username,password,otpauth,tags\n", Format::OnePasswordCsv},
      {"x.csv", "title,url,username,password,otpauth\n", Format::ChromeCsv},
      {"x.csv", " \" Password \" ,x\n", Format::ChromeCsv},
      {"x.csv", "title,notes\n", std::nullopt},
      {"x.csv", "title,passwords\n", std::nullopt},
      {"x.csv", "\nname,password\n", std::nullopt},
      {"x.csv", "", std::nullopt},
      {"x.csv", "na\xFFme,pass\xC3word,username\n", Format::ChromeCsv},
      // A CR ends the first line as an LF does.
      {"x.csv", "name,url,username,password\rsite,u,me,pw\r", Format::ChromeCsv},
      {"x.csv", "title,notes\rname,password\r", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = detect(c.name, c.data);
    if (c.format) {
      EXPECT_EQ(got, *c.format) << c.name << " " << c.data;
    } else {
      // Ends the test on a wrongly accepted case, since `error()` may be read only when there is
      // no value.
      ASSERT_FALSE(got) << c.name << " " << c.data;
      EXPECT_EQ(got.error().kind, ImportError::Kind::UnknownFormat);
    }
  }
}

#ifdef WENVARA_TEST_HOOKS
// The header may be a row of secrets: it is read in wiping storage, and no
// further than its line or a few KiB.
TEST(Detect, HeaderIsReadInWipingStorageAndNoFurther) {
  {
    wenvara_test::WipeWatch watch;
    EXPECT_EQ(detect("x.csv", "name,url,username,password\rsite,https://x,me,SECRET-PW\r"),
              Format::ChromeCsv);
    EXPECT_TRUE(watch.wiped("name,url,username,password"));
    EXPECT_FALSE(watch.wiped("secret-pw"));
  }
  {
    const std::string long_line = "name,password," + std::string(100'000, 'x') + "-END";
    wenvara_test::WipeWatch watch;
    EXPECT_EQ(detect("x.csv", long_line), Format::ChromeCsv);
    const auto held = watch.capacities_holding("name,password,xxxx");
    // With an empty list the loop below would pass without checking a single capacity.
    ASSERT_FALSE(held.empty());
    for (const std::size_t capacity : held)
      EXPECT_LE(capacity, 8192u);
    // The tail starts 100,014 bytes in, so it turns up only if reading ran far past the 8,192
    // allowed above.
    EXPECT_FALSE(watch.wiped("x-end"));
  }
}
#endif

TEST(ParseBytes, OnePuxGoesToTheArchiveReader) {
  auto batch = parse_bytes("PK\x03\x04", Format::OnePux);
  ASSERT_FALSE(batch);
  EXPECT_EQ(batch.error().text(), "malformed export: not a zip archive");
}

TEST(ParseBytes, NamesAndPurposes) {
  // The leading control character is dropped and the 130 letters are cut to 120 before the suffix
  // is added.
  const std::string title130 = "\x01" + std::string(130, 'T');
  const std::string csv =
      "title,password\nGitHub,1\nGitHub,2\nann@example.com,3\n,4\n" + title130 + ",5\n";
  auto batch = parse_bytes(csv, Format::BitwardenCsv);
  ASSERT_TRUE(batch);
  ASSERT_EQ(batch->items.size(), 5u);
  EXPECT_EQ(batch->items[0].name, "GITHUB");
  EXPECT_EQ(batch->items[1].name, "GITHUB_2");
  EXPECT_EQ(batch->items[2].purpose, "Imported from Bitwarden");
  EXPECT_EQ(batch->items[3].purpose, "Imported from Bitwarden");
  EXPECT_EQ(batch->items[3].name, "IMPORTED_ITEM");
  EXPECT_EQ(batch->items[4].purpose, std::string(120, 'T') + " \u2014 imported from Bitwarden");
  EXPECT_EQ(batch->format, Format::BitwardenCsv);
}

}  // namespace
}  // namespace tovrik_import
