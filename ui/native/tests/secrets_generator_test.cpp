// The value generator over a scripted random source, the word list's form,
// and the fallback between random sources.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "secrets/generator.hpp"
#include "secrets/random_source.hpp"
#include "secrets/word_list.hpp"
#include "wipe_watch.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

// Hands out scripted bytes, cycling through `pattern` after `prefix`, or
// fails once `fail_after` draws have been served. Records each draw's size.
struct Script {
  std::vector<unsigned char> prefix;
  // Must not be empty once the prefix is used up, since its size is the divisor that picks the
  // next byte.
  std::vector<unsigned char> pattern = {0};
  // Counts draws, not bytes. The default is never reached, so the source does not fail.
  std::size_t fail_after = SIZE_MAX;
  std::vector<std::size_t> draws;
  // Bytes handed out so far, over all draws, so the script carries on where the last draw stopped.
  std::size_t served = 0;

  // The source refers back to this Script, which must stay in place and outlive it.
  RandomSource source() {
    return {[this](std::span<unsigned char> out) -> std::expected<void, std::string> {
      // A failing draw is not recorded, so the size of draws is the number that succeeded.
      if (draws.size() >= fail_after) return std::unexpected(std::string("Resource busy"));
      draws.push_back(out.size());
      for (unsigned char& b : out) {
        // With a prefix of 3 bytes and a pattern of 2, the fifth byte (served is 4) is pattern[(4
        // - 3) % 2], the second one.
        b = served < prefix.size() ? prefix[served]
                                   : pattern[(served - prefix.size()) % pattern.size()];
        ++served;
      }
      return {};
    }};
  }
};

// A failure is reported as a test failure and gives an empty string. The result is an ordinary
// string copy, so a test about wiping has to call generate_from_spec itself.
std::string generate(const GenerateSpec& settings, Script& script) {
  const RandomSource source = script.source();
  auto v = generate_from_spec(settings, source);
  EXPECT_TRUE(v.has_value()) << (v ? "" : v.error().debug());
  return v ? std::string(v->view()) : std::string();
}

std::vector<std::string> split(const std::string& text, char sep) {
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (true) {
    const auto next = text.find(sep, at);
    // On the last part next is npos and the count is huge; substr cuts it at the end of the text.
    // An empty text gives one empty part.
    parts.push_back(text.substr(at, next - at));
    if (next == std::string::npos) return parts;
    at = next + 1;
  }
}

TEST(Generator, ClampsTheLength) {
  struct Case {
    std::optional<std::uint32_t> asked;
    std::size_t got;
  };
  // No length means 24; anything else is brought into 8 to 64. Byte 0 is never discarded, so each
  // draw here yields a character.
  for (const Case& c : {Case{std::nullopt, 24}, Case{0, 8}, Case{5, 8}, Case{8, 8}, Case{9, 9},
                        Case{64, 64}, Case{65, 64}, Case{1000, 64}}) {
    Script script;
    EXPECT_EQ(generate({.length = c.asked}, script).size(), c.got) << (c.asked ? *c.asked : 9999);
    EXPECT_TRUE(std::ranges::all_of(script.draws, [](std::size_t n) { return n == 1; }));
  }
}

TEST(Generator, ClampsTheWordCount) {
  struct Case {
    std::optional<std::uint32_t> asked;
    std::size_t got;
  };
  for (const Case& c :
       {Case{std::nullopt, 6}, Case{0, 4}, Case{4, 4}, Case{5, 5}, Case{8, 8}, Case{9, 8}}) {
    // Low byte first this is 0x1234 = 4,660, a valid index into the 7,772 words, so no draw is
    // discarded.
    Script script{.pattern = {0x34, 0x12}};
    const std::string phrase = generate({.style = "passphrase", .words = c.asked}, script);
    EXPECT_EQ(split(phrase, '-').size(), c.got);
    EXPECT_TRUE(
        std::ranges::all_of(phrase, [](char ch) { return ch == '-' || (ch >= 'a' && ch <= 'z'); }));
    EXPECT_TRUE(std::ranges::all_of(script.draws, [](std::size_t n) { return n == 2; }));
  }
}

// Each byte 0..n-1 picks the alphabet's characters in order, so one draw per
// position spells the alphabet out.
TEST(Generator, BuildsTheAlphabetInOrder) {
  struct Case {
    GenerateSpec settings;
    std::string alphabet;
  };
  const std::string lower = "abcdefghijklmnopqrstuvwxyz";
  const std::string upper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const std::string digits = "0123456789";
  const std::string symbols = "-_.~+=@#%^*";
  // With lowercase, uppercase and digits all off the alphabet falls back to lowercase and digits,
  // unless symbols are on, which then stand alone.
  const std::vector<Case> cases = {
      {{}, lower + upper + digits},
      {{.symbols = true}, lower + upper + digits + symbols},
      {{.lowercase = false}, upper + digits},
      {{.uppercase = false}, lower + digits},
      {{.digits = false}, lower + upper},
      {{.lowercase = false, .uppercase = false, .digits = false}, lower + digits},
      {{.lowercase = false, .uppercase = false, .digits = false, .symbols = true}, symbols},
  };
  for (const Case& c : cases) {
    Script script;
    for (std::size_t i = 0; i < 64; ++i)
      script.pattern.push_back(static_cast<unsigned char>(i % c.alphabet.size()));
    // Removes the default 0 that pattern starts with. Left in, it would shift the output by one:
    // "aabc" instead of "abcd".
    script.pattern.erase(script.pattern.begin());
    GenerateSpec settings = c.settings;
    // The largest alphabet has 73 characters and a value at most 64, so that case reaches just the
    // first two symbols. The symbols-only case covers all 11.
    settings.length = static_cast<std::uint32_t>(std::min<std::size_t>(c.alphabet.size(), 64));
    EXPECT_EQ(generate(settings, script), c.alphabet.substr(0, *settings.length));
  }
}

// 256 is not a multiple of 62. Keeping 248 to 255 would make the first eight characters more
// likely, so the limit is 4 * 62 = 248, and for words 8 * 7,772 = 62,176. Two discarded draws come
// on top of the kept ones: 8 + 2 = 10 and 4 + 2 = 6.
TEST(Generator, RejectsBytesAtOrAboveTheLimit) {
  // 62 characters: 248 and above are discarded, 247 is the last kept.
  Script chars{.prefix = {255, 248, 247}, .pattern = {0}};
  EXPECT_EQ(generate({.length = 8}, chars), "9aaaaaaa");  // 247 % 62 = 61: '9'
  EXPECT_EQ(chars.draws.size(), 10u);

  // 7,772 words: 62,176 (0xF2E0) and above are discarded; 62,175 is kept.
  Script words{.prefix = {0xFF, 0xFF, 0xE0, 0xF2, 0xDF, 0xF2}, .pattern = {0, 0}};
  const std::string phrase = generate({.style = "passphrase", .words = 4}, words);
  EXPECT_EQ(phrase, "zoom-abacus-abacus-abacus");  // 62,175 % 7,772 = 7,771
  EXPECT_EQ(words.draws.size(), 6u);
}

TEST(Generator, ReadsSixteenBitsLowByteFirst) {
  Script script{.pattern = {0x01, 0x00}};  // 1, not 256
  EXPECT_EQ(generate({.style = "passphrase", .words = 4}, script),
            "abdomen-abdomen-abdomen-abdomen");
}

TEST(Generator, ReportsAFailedSourceAndWipesThePartialValue) {
  struct Case {
    GenerateSpec settings;
    std::string_view kind;
    std::string_view partial;
    std::size_t capacity;
  };
  const std::vector<Case> cases = {
      {{.length = 40}, "daemon", "bbbbbbbbbbbbbbbbbbb", 40},
      // 4 words of at most 9 letters, each with its hyphen.
      {{.style = "passphrase", .words = 4}, "local", "abdomen-abdomen", 40},
  };
  for (const Case& c : cases) {
    wenvara_test::WipeWatch watch;
    // Two words are complete when the third draw fails; in the other case 38 of 40 characters are.
    Script script{.pattern = {1, 0}, .fail_after = c.settings.style ? 2u : 38u};
    // The pattern {1, 0} would alternate 'b' and 'a' when read one byte at a time.
    if (!c.settings.style) script.pattern = {1};
    const RandomSource source = script.source();
    auto v = generate_from_spec(c.settings, source);
    ASSERT_FALSE(v.has_value());
    EXPECT_EQ(v.error().page_object(), std::string(R"({"code":"rng_unavailable","kind":")") +
                                           std::string(c.kind) +
                                           R"(","message":"OS RNG failed: Resource busy"})");
    const auto sizes = watch.capacities_holding(c.partial);
    // Exactly one wiped buffer, at full capacity: the space is reserved up front. A buffer that
    // grew would leave a second block holding part of the value.
    ASSERT_EQ(sizes.size(), 1u) << c.partial;
    EXPECT_EQ(sizes[0], c.capacity);
  }
}

TEST(Generator, RefusesAnUnknownStyleBeforeAnyDraw) {
  for (const auto& [style, shown] : std::vector<std::pair<std::string, std::string>>{
           {"Chars", R"(\"Chars\")"},
           {"pass\"phrase\x01", R"(\"pass\\\"phrase\\u{1}\")"},
           {"", R"(\"\")"}}) {
    Script script;
    const RandomSource source = script.source();
    auto v = generate_from_spec({.style = style}, source);
    ASSERT_FALSE(v.has_value());
    const std::string expected =
        R"({"code":"bad_argument","kind":"local","message":"unknown generator style )" + shown +
        R"x( (expected chars or passphrase)"})x";
    EXPECT_EQ(v.error().page_object(), expected);
    EXPECT_TRUE(script.draws.empty());
  }
}

TEST(Generator, SplitsAWordListAndRefusesAnEmptyOne) {
  Script script{.pattern = {1, 0}};
  const RandomSource source = script.source();
  // Blank lines and surrounding blanks are dropped, leaving alpha and beta, so index 1 is beta.
  // Had the first blank line counted as a word, index 1 would be alpha.
  auto v =
      generate_from_spec({.style = "passphrase", .words = 4}, source, " \r\n alpha \r\nbeta\n\n");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->view(), "beta-beta-beta-beta");

  auto empty = generate_from_spec({.style = "passphrase"}, source, " \n\r\n");
  ASSERT_FALSE(empty.has_value());
  EXPECT_EQ(
      empty.error().page_object(),
      R"({"code":"wordlist_empty","kind":"local","message":"the passphrase word list is empty"})");
}

TEST(WordList, HasTheExpectedForm) {
  const std::string_view text = word_list();
  ASSERT_FALSE(text.empty());
  // The loop below depends on this: without a final newline, end would be npos, end + 1 would wrap
  // to 0 and the loop would start over without end.
  ASSERT_EQ(text.back(), '\n');
  std::vector<std::string_view> words;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    words.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  // A word is picked with one 16-bit draw, which can tell at most 65,536 words apart.
  EXPECT_LE(words.size(), 65536u);
  EXPECT_EQ(words.size(), 7772u);
  // Looks for a neighbour pair where the first is not smaller than the second, so one check
  // catches both wrong order and duplicates.
  EXPECT_TRUE(std::ranges::adjacent_find(words, std::ranges::greater_equal{}) == words.end())
      << "sorted and distinct";
  for (std::string_view w : words) {
    EXPECT_TRUE(w.size() >= 3 && w.size() <= 9 &&
                std::ranges::all_of(w, [](char c) { return c >= 'a' && c <= 'z'; }))
        << w;
  }
  EXPECT_EQ(words.front(), "abacus");
  EXPECT_EQ(words.back(), "zoom");
}

TEST(RandomSources, FallBackAndReportTheFirstError) {
  // Without a byte the source fails with the given error; otherwise it fills the whole span.
  // Everything is captured by copy, so the source outlives this call.
  auto fixed = [](std::optional<unsigned char> byte, std::string error) {
    return RandomSource{[=](std::span<unsigned char> out) -> std::expected<void, std::string> {
      if (!byte) return std::unexpected(error);
      std::ranges::fill(out, *byte);
      return {};
    }};
  };
  std::array<unsigned char, 2> out{};
  EXPECT_TRUE(with_fallback(fixed(7, ""), fixed(9, "")).fill(out));
  EXPECT_EQ(out[0], 7);
  EXPECT_TRUE(with_fallback(fixed(std::nullopt, "first"), fixed(9, "")).fill(out));
  EXPECT_EQ(out[1], 9);
  // When both fail, the first source's error is kept and the second's is dropped.
  EXPECT_EQ(
      with_fallback(fixed(std::nullopt, "first"), fixed(std::nullopt, "second")).fill(out).error(),
      "first");
  EXPECT_TRUE(os_random().fill(out));
}

}  // namespace
}  // namespace wenvara_ui_lib::secrets
