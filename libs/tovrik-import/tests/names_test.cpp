#include "tovrik_import/names.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <unordered_set>
#include <vector>

namespace tovrik_import {
namespace {

TEST(Slugify, Table) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"2FA code", "f_2fa_code"},
      {"Recovery Codes", "recovery_codes"},
      {"  --Région--  ", "r_gion"},
      {"!!!", "f_"},
      {"", "f_"},
      {"API_Key", "api_key"},
      {std::string_view("abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu_vwxyz"),
       "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstu"},
  };
  for (const auto& [label, slug] : cases)
    EXPECT_EQ(slugify(label), slug) << label;
  EXPECT_LE(slugify("9" + std::string(100, 'a')).size(), 50u);
  // Only the first 48 bytes are kept, and what follows them decides nothing
  // but whether a separator at the cut stays.
  const std::string a47(47, 'a');
  const std::pair<std::string, std::string> long_cases[] = {
      {a47 + "!" + std::string(1000, '!') + "b", a47},
      {a47 + "b" + std::string(1000, '!'), a47 + "b"},
      {a47 + "bc" + std::string(1000, 'd'), a47 + "b"},
      {std::string(1000, '!') + a47 + "!b", a47},
      {std::string(1000, '9'), "f_" + std::string(48, '9')},
  };
  for (const auto& [label, slug] : long_cases)
    EXPECT_EQ(slugify(label), slug) << label.substr(0, 60);
}

TEST(DeriveName, Table) {
  struct Case {
    std::string_view title;
    std::optional<std::string_view> url;
    std::string_view name;
  };
  const Case cases[] = {
      {"GitHub", std::nullopt, "GITHUB"},
      {"my github.com login", std::nullopt, "MY_GITHUB_COM_LOGIN"},
      {"123", std::nullopt, "ITEM_123"},
      {"***", "https://user:pw@www.Example.COM:8443/p?q#f", "EXAMPLE_COM"},
      {"***", "https://123.example", "ITEM_123_EXAMPLE"},
      {"***", "https://---", "ITEM"},
      {"", std::nullopt, "IMPORTED_ITEM"},
      {"***", "https://", "IMPORTED_ITEM"},
      {"Émile", std::nullopt, "MILE"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(derive_name(c.title, c.url), c.name) << c.title;
  EXPECT_EQ(derive_name(std::string(70, 'a'), std::nullopt), std::string(64, 'A'));
  EXPECT_EQ(derive_name(std::string(63, 'a') + " b", std::nullopt), std::string(63, 'A'));
  // A long host gives the same name as its first 64 bytes would, however it goes on.
  std::string host;
  for (int i = 0; i < 10'000; ++i)
    host += "Ab-";
  std::string ab;  // "AB_" 21 times, then "A"
  for (int i = 0; i < 21; ++i)
    ab += "AB_";
  EXPECT_EQ(derive_name("***", "https://" + host + ".example/p"), ab + "A");
  EXPECT_EQ(derive_name("***", "https://1" + host), "ITEM_1" + ab.substr(0, 58));
  EXPECT_EQ(derive_name("***", "https://" + std::string(63, 'x') + "-" + host),
            std::string(63, 'X'));
}

TEST(UniqueName, NumbersRepeatsWithinTheLimit) {
  UsedNames used;
  EXPECT_EQ(unique_name("GITHUB", used), "GITHUB");
  EXPECT_EQ(unique_name("GITHUB", used), "GITHUB_2");
  EXPECT_EQ(unique_name("GITHUB", used), "GITHUB_3");
  const std::string long_name(64, 'A');
  EXPECT_EQ(unique_name(long_name, used), long_name);
  EXPECT_EQ(unique_name(long_name, used), std::string(62, 'A') + "_2");
  // A cut that ends in '_' loses it.
  const std::string underscored = std::string(61, 'A') + "_BC";
  EXPECT_EQ(unique_name(underscored, used), underscored);
  EXPECT_EQ(unique_name(underscored, used), std::string(61, 'A') + "_2");
}

// A title that reads like a numbered name, given before or after the numbers
// run into it, is never given twice.
TEST(UniqueName, NumberedNamesMeetRealTitles) {
  const std::string a62(62, 'A');
  const std::string a61(61, 'A');
  struct Case {
    std::vector<std::string> bases;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {{"GITHUB", "GITHUB", "GITHUB_3", "GITHUB", "GITHUB_2"},
       {"GITHUB", "GITHUB_2", "GITHUB_3", "GITHUB_4", "GITHUB_2_2"}},
      {{"GITHUB_2", "GITHUB", "GITHUB", "GITHUB"}, {"GITHUB_2", "GITHUB", "GITHUB_3", "GITHUB_4"}},
      // Two long titles that share their cut share its numbers.
      {{a62 + "XY", a62 + "XY", a62 + "ZZ", a62 + "ZZ", a62 + "XY"},
       {a62 + "XY", a62 + "_2", a62 + "ZZ", a62 + "_3", a62 + "_4"}},
      // Past nine the number takes a byte more from the cut.
      {{a62 + "XY", a62 + "_9", a62 + "XY", a62 + "XY", a62 + "XY", a62 + "XY", a62 + "XY",
        a62 + "XY", a62 + "XY", a61 + "_10", a62 + "XY"},
       {a62 + "XY", a62 + "_9", a62 + "_2", a62 + "_3", a62 + "_4", a62 + "_5", a62 + "_6",
        a62 + "_7", a62 + "_8", a61 + "_10", a61 + "_11"}},
  };
  for (const Case& c : cases) {
    UsedNames used;
    std::vector<std::string> names;
    for (const std::string& base : c.bases)
      names.push_back(unique_name(base, used));
    EXPECT_EQ(names, c.names);
  }
}

// The names are those of trying every number in turn, on a mix that makes
// numbered names collide with titles and with each other.
TEST(UniqueName, SameNamesAsTryingEveryNumber) {
  const auto slow = [](std::string_view base, std::unordered_set<std::string>& used) {
    if (used.insert(std::string(base)).second) return std::string(base);
    for (std::size_t n = 2;; ++n) {
      const std::string suffix = "_" + std::to_string(n);
      std::string stem(base.substr(0, std::min(base.size(), kMaxNameBytes - suffix.size())));
      if (base.size() > stem.size()) {
        while (!stem.empty() && stem.back() == '_')
          stem.pop_back();
      }
      if (used.insert(stem + suffix).second) return stem + suffix;
    }
  };
  const std::string bases[] = {"GITHUB",
                               "GITHUB_2",
                               "GITHUB_12",
                               std::string(63, 'B'),
                               std::string(62, 'B') + "_3",
                               std::string(61, 'B') + "_10"};
  UsedNames used;
  std::unordered_set<std::string> slow_used;
  for (std::size_t i = 0; i < 400; ++i) {
    const std::string& base = bases[(i * 7 + i / 5) % std::size(bases)];
    ASSERT_EQ(unique_name(base, used), slow(base, slow_used)) << i;
  }
}

TEST(ValidateName, Messages) {
  EXPECT_EQ(validate_name("").error(), "empty name");
  EXPECT_EQ(validate_name("github").error(), "'github' must start with an uppercase letter (A-Z)");
  EXPECT_EQ(validate_name("_A").error(), "'_A' must start with an uppercase letter (A-Z)");
  EXPECT_EQ(validate_name("A-B").error(),
            "'A-B' contains invalid character; use UPPER_SNAKE_CASE [A-Z0-9_]");
  EXPECT_TRUE(validate_name("A1_B"));
  EXPECT_TRUE(validate_name(std::string(100, 'A')));
}

TEST(SanitizeTag, Table) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {"  Work Stuff!!  ", "work-stuff"},   {"***", std::nullopt},     {"a - b", "a--b"},
      {"Imported Items", "imported-items"}, {"a\u00A0\u3000b", "a-b"}, {"-x-", "x"},
      {"Team/Ops_1.0", "team/ops_1.0"},     {"caf\u00E9", "caf"},
  };
  for (const auto& [text, tag] : cases) {
    EXPECT_EQ(sanitize_tag(text), tag ? std::optional<std::string>(*tag) : std::nullopt) << text;
  }
  EXPECT_EQ(sanitize_tag(std::string(40, 'x')), std::string(32, 'x'));
  EXPECT_EQ(sanitize_tag(std::string(31, 'x') + " y"), std::string(31, 'x') + "-");
  // Dashes at the ends go before the cut to 32 bytes, however many there are.
  const std::string x31(31, 'x');
  const std::pair<std::string, std::string> long_cases[] = {
      {x31 + std::string(1000, '-'), x31},
      {x31 + std::string(1000, '-') + "y", x31 + "-"},
      {x31 + " - \t-  " + std::string(1000, ' '), x31},
      {std::string(1000, '-') + " " + x31 + "yz", x31 + "y"},
      {x31 + "y" + std::string(1000, '-') + "z", x31 + "y"},
  };
  for (const auto& [text, tag] : long_cases)
    EXPECT_EQ(sanitize_tag(text), tag) << text.substr(0, 60);
}

TEST(UrlHost, Table) {
  const std::pair<std::string_view, std::optional<std::string_view>> cases[] = {
      {" https://me:pw@www.Example.COM:8443/a/b?q=1#frag ", "example.com"},
      {"example.org/login", "example.org"},
      {"https://", std::nullopt},
      {"WWW.Example.com", "www.example.com"},
      {"ftp://host?x", "host"},
      {"", std::nullopt},
  };
  for (const auto& [url, host] : cases) {
    EXPECT_EQ(url_host(url), host ? std::optional<std::string>(*host) : std::nullopt) << url;
  }
}

TEST(ImportTags, SourceAndDate) {
  using A = std::array<std::string, 2>;
  EXPECT_EQ(import_tags(Format::OnePux, "2024-05-01"),
            (A{"imported/1password", "imported-2024-05-01"}));
  EXPECT_EQ(import_tags(Format::OnePasswordCsv, "d")[0], "imported/1password");
  EXPECT_EQ(import_tags(Format::BitwardenCsv, "d")[0], "imported/bitwarden");
  EXPECT_EQ(import_tags(Format::ChromeCsv, "d")[0], "imported/browser");
  EXPECT_TRUE(std::regex_match(today_utc(), std::regex(R"(\d{4}-\d{2}-\d{2})")));
}

TEST(FormatNames, ParseAndName) {
  EXPECT_EQ(parse_format_name(" Bitwarden "), Format::BitwardenJson);
  EXPECT_EQ(parse_format_name("1PASSWORD"), Format::OnePasswordCsv);
  EXPECT_EQ(parse_format_name("onepux"), Format::OnePux);
  EXPECT_EQ(parse_format_name("firefox"), Format::ChromeCsv);
  EXPECT_EQ(parse_format_name("auto"), std::nullopt);
  EXPECT_EQ(parse_format_name(""), std::nullopt);
  EXPECT_EQ(parse_format_name("bitwarden json"), std::nullopt);
  EXPECT_EQ(format_name(Format::ChromeCsv), "chrome_csv");
}

}  // namespace
}  // namespace tovrik_import
