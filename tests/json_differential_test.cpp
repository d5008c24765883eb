// Differential test: our reader accepts exactly the texts nlohmann::json accepts, over the
// conformance corpus, hand-written tricky inputs and deterministic mutations of valid documents.
//
// Deliberate differences, taken out as narrowly as possible (the rest of the input must agree):
//  - nesting deeper than kMaxDepth (127 levels): we refuse, nlohmann has no depth limit;
//  - a leading UTF-8 byte-order mark: nlohmann skips it, we refuse it;
//  - a NUL byte after the value: nlohmann takes it for the end of a C string and ignores the rest,
//    we refuse it as trailing characters.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json_corpus.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace {

using namespace std::string_view_literals;
using tovrik_proto::json::kMaxDepth;
using tovrik_proto::json::parse;
using wenvara::testing::conformance_files;
using wenvara::testing::CorpusFile;
using wenvara::testing::printable;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool nlohmann_accepts(std::string_view text) {
  return nlohmann::json::accept(text.begin(), text.end());
}

void expect_same_verdict(std::string_view text, std::string_view origin) {
  std::string_view theirs = text;  // nlohmann sees the byte-order mark and skips it itself
  if (text.starts_with(kBom)) {
    EXPECT_FALSE(parse(text)) << origin << ": a byte-order mark was accepted";
    text.remove_prefix(kBom.size());
  }
  auto ours = parse(text);
  if (!ours && ours.error().message == "recursion limit exceeded") return;
  if (!ours && ours.error().message == "trailing characters" &&
      text[ours.error().offset - 1] == '\0') {
    const std::size_t nul = ours.error().offset - 1;
    theirs = theirs.substr(0, theirs.size() - text.size() + nul);
    text = text.substr(0, nul);
    ours = parse(text);
  }
  EXPECT_EQ(ours.has_value(), nlohmann_accepts(theirs))
      << origin << ": \"" << printable(theirs)
      << "\"\n  ours: " << (ours ? std::string("accepted") : ours.error().text());
}

std::string nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// Inputs at the edges of the grammar: numbers at their limits, every escape, surrogate pairs
// done right and wrong, each class of malformed UTF-8, and near-miss structures.
constexpr std::string_view kNumbers[] = {
    // at the limits of each class
    "0", "-0", "-0.0", "0e0", "0E+1", "0e-1", "18446744073709551615", "18446744073709551616",
    "-9223372036854775808", "-9223372036854775809", "2.2250738585072011e-308", "4.9e-324",
    "1.7976931348623157e308", "1.7976931348623159e308",
    // beyond the double range, both ways
    "1E400", "-1e400", "1e-400", "-1e-400", "1e999999999999999999999", "1e-999999999999999999999",
    // malformed
    "01", "-01", "00", "1.", ".1", "+1", "-", "--1", "1e", "1e+", "1e-", "1.e3", "1.5e", "0x10",
    "1e1.5", "1_0", "NaN", "-Infinity", "Infinity", "1 2", "-a", "[1.]", "[-]", "[1e]", "[01]"};

constexpr std::string_view kLiterals[] = {
    // whole, cut short, overlong and miscased
    "true", "false", "null", "tru", "nul", "fals", "truex", "True", "nulll", "[true false]"};

constexpr std::string_view kStrings[] = {
    // every escape, and surrogate pairs done right
    R"("")", R"("\"\\\/\b\f\n\r\t")", R"("\u0000")", R"("\u00e9\u20AC")", R"("\ud834\udd1e")",
    R"("\uDBFF\uDFFF")",
    // lone, reversed and cut-off surrogates, bad escapes
    R"("\uD800")", R"("\uDC00")", R"("\uD800\uD800")", R"("\uD800\u0041")", R"("\uDC00\uD800")",
    R"("\uD800\n")", R"("\uD800\")", R"("\uD800\u")", R"("\uD800\u12")", R"("\u12")", R"("\u12G4")",
    R"("\x41")", R"("\U0041")", R"("\')", R"("\)", R"("abc)",
    // raw control characters and DEL
    "\"\t\"", "\"\x1f\"", "\"\x7f\"", "\"a\nb\"", "\"a\x00z\""sv, "[\"\x00\"]"sv, "{\"\x00\":0}"sv};

constexpr std::string_view kUtf8[] = {
    // valid at the boundaries of each sequence length
    "\"\xC2\x80\"", "\"\xDF\xBF\"", "\"\xE0\xA0\x80\"", "\"\xED\x9F\xBF\"", "\"\xEE\x80\x80\"",
    "\"\xEF\xBF\xBF\"", "\"\xF0\x90\x80\x80\"", "\"\xF4\x8F\xBF\xBF\"",
    // overlong, surrogate, beyond U+10FFFF, stray, cut short, outside a string
    "\"\xC0\x80\"", "\"\xC1\xBF\"", "\"\xE0\x9F\xBF\"", "\"\xED\xA0\x80\"", "\"\xED\xBF\xBF\"",
    "\"\xF0\x8F\xBF\xBF\"", "\"\xF4\x90\x80\x80\"", "\"\xF5\x80\x80\x80\"", "\"\xFF\"", "\"\x80\"",
    "\"\xBF\"", "\"\xC3\"", "\"\xC3\x28\"", "\"\xE2\x82\"", "\"\xF0\x9F\x98\"", "\"\xE2\x82\xAC",
    "\xC3\xA9", "[\"\xC3\xA9\"]\xC3\xA9"};

constexpr std::string_view kStructures[] = {
    // near misses of arrays and objects, white space RFC 8259 does not allow, NUL bytes
    "", " ", "\t\n\r ", "[", "]", "{", "}", "[]", "{}", "[]]", "{}}", "[1,]", "[,1]", "[1,,2]",
    "[1 2]", "{,}", "{\"a\"}", "{\"a\":}", "{\"a\" 1}", "{\"a\":1,}", "{\"a\":1 \"b\":2}", "{1:2}",
    "{'a':1}", "{\"a\":1}x", "[1]\n\n x", "[\"a\",\n\"b\"", "{\"a\":[}", "[{]}",
    "{\"a\":1,\"a\":2}", " [ 1 , { \"b\" : [ ] } ] ", "\f[]", "[]\f", "\v1", "\xC2\xA0[]",
    "[]\xC2\xA0", "[\x00]"sv, "[1]\x00"sv, "[1]\x00garbage"sv, "\x00"sv, "1\x00"sv, "[1,\x00]"sv,
    // byte-order marks
    "\xEF\xBB\xBF{}", "\xEF\xBB\xBF", "\xEF\xBB{}", "\xEF\xBB\xBF\xEF\xBB\xBF{}",
    "\xEF\xBB\xBF[]\x00x"sv};

std::vector<std::string> tricky_inputs() {
  std::vector<std::string> inputs;
  using Group = std::span<const std::string_view>;
  for (const Group group :
       {Group(kNumbers), Group(kLiterals), Group(kStrings), Group(kUtf8), Group(kStructures)}) {
    inputs.insert(inputs.end(), group.begin(), group.end());
  }
  // numbers whose digit counts alone mislead, and depth around the limit
  inputs.push_back("1" + std::string(400, '0'));
  inputs.push_back("0." + std::string(400, '0') + "1");
  inputs.push_back("0." + std::string(1000, '0') + "1e5");
  inputs.push_back(nested(kMaxDepth));
  inputs.push_back(nested(kMaxDepth + 1));
  inputs.push_back(std::string(kMaxDepth, '['));
  inputs.push_back("[" + std::string(kMaxDepth - 1, '{') + "]");
  return inputs;
}

// The valid documents the mutations start from, beyond the conformance y_ files.
std::vector<std::string> seed_documents() {
  return {
      R"({"name":"db","fields":[{"k":"user","v":"admin"},{"k":"pass","v":"s3cr\u00e9t"}],"n":-12})",
      R"([0,-0,1.5e-7,1E+20,18446744073709551615,-9223372036854775808,true,false,null])",
      R"({"a":{"b":{"c":[[],[{}],"\"\\\/\b\f\n\r\t\ud83d\ude00"]}},"a":1})",
      "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\", \"\\u20ac\"]\n",
      "{\n  \"key\": [\n    1,\n    2.5\n  ]\n}",
  };
}

// splitmix64: a fixed generator, so every run and every platform mutates the same way.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  std::size_t below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(next() % n); }

 private:
  std::uint64_t state_;
};

// Bytes worth inserting: structure, escapes, number parts and the lead bytes of UTF-8 sequences.
constexpr std::array<char, 26> kInteresting = {
    '"', '\\', '{', '}', '[', ']',  ',',    ':',    '0',    '9',    '-',    '+',    '.',
    'e', 'u',  't', 'n', ' ', '\n', '\x00', '\x1f', '\x7f', '\x80', '\xc3', '\xed', '\xf4'};

std::string mutate(std::string text, Random& rng) {
  const std::size_t edits = 1 + rng.below(3);
  for (std::size_t e = 0; e < edits; ++e) {
    switch (rng.below(4)) {
      case 0:  // flip one bit
        if (!text.empty()) text[rng.below(text.size())] ^= static_cast<char>(1u << rng.below(8));
        break;
      case 1:  // truncate
        text.resize(rng.below(text.size() + 1));
        break;
      case 2:  // insert an interesting byte
        text.insert(rng.below(text.size() + 1), 1, kInteresting[rng.below(kInteresting.size())]);
        break;
      default:  // insert any byte
        text.insert(rng.below(text.size() + 1), 1, static_cast<char>(rng.below(256)));
        break;
    }
  }
  return text;
}

TEST(JsonDifferential, ConformanceCorpus) {
  for (const std::string_view prefix : {"y_", "n_", "i_"}) {
    for (const CorpusFile& f : conformance_files(prefix))
      expect_same_verdict(f.text, f.name);
  }
}

TEST(JsonDifferential, TrickyInputs) {
  for (const std::string& text : tricky_inputs())
    expect_same_verdict(text, "tricky input");
}

TEST(JsonDifferential, MutatedDocuments) {
  constexpr int kMutationsPerDocument = 200;
  std::vector<std::string> seeds = seed_documents();
  for (CorpusFile& f : conformance_files("y_"))
    seeds.push_back(std::move(f.text));
  ASSERT_GT(seeds.size(), seed_documents().size()) << "conformance corpus not found";
  Random rng(0x5eed'0f'7e57'da7aULL);
  for (std::size_t s = 0; s < seeds.size(); ++s) {
    for (int m = 0; m < kMutationsPerDocument; ++m) {
      expect_same_verdict(mutate(seeds[s], rng),
                          "mutation " + std::to_string(m) + " of seed " + std::to_string(s));
    }
  }
}

}  // namespace
