/*
 * Runs a table of socket paths through both ways of getting a pipe name, from text and from a
 * `std::filesystem::path`, and expects the same name from each. Separate tests cover path bytes
 * that are not valid UTF-8, which are replaced before hashing.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tovrik_ipc/pipe_name.hpp"

namespace tovrik_ipc {
namespace {

struct PipeCase {
  const char* label;
  std::string socket_path;
  std::string pipe_name;
};

// Expected hashes are FNV-1a 64 of the lower-cased, backslashed text, worked
// out independently of this code.
const PipeCase pipe_cases[] = {
    {"forward slashes", "C:/Users/user1/.tovrik/tovrik.sock",
     R"(\\.\pipe\tovrik-64b377eaee53a27c)"},
    {"case and trailing separators", R"(c:\users\user1\.tovrik\TOVRIK.SOCK\\)",
     R"(\\.\pipe\tovrik-64b377eaee53a27c)"},
    {"verbatim prefix", R"(\\?\C:\Users\user1\.tovrik\tovrik.sock)",
     R"(\\.\pipe\tovrik-64b377eaee53a27c)"},
    {"only one verbatim prefix removed", R"(\\?\\\?\X)", R"(\\.\pipe\tovrik-2ed35238df43c90a)"},
    {"pipe path is used as it is", "//./pipe/custom", R"(\\.\pipe\custom)"},
    {"pipe path keeps its case", R"(\\.\pipe\Custom\)", R"(\\.\pipe\Custom\)"},
    {"pipe prefix is case-sensitive", R"(\\.\PIPE\custom)", R"(\\.\pipe\tovrik-f3afacaa41f1daae)"},
    {"pipe prefix needs its separator", R"(\\.\pipe)", R"(\\.\pipe\tovrik-a1154e3f2653f5bb)"},
    {"empty path hashes to the offset basis", "", R"(\\.\pipe\tovrik-cbf29ce484222325)"},
    {"nothing left after the prefix", R"(\\?\\\)", R"(\\.\pipe\tovrik-cbf29ce484222325)"},
    {"Unix path", "/tmp/.tovrik-0/tovrik.sock", R"(\\.\pipe\tovrik-2fe660864434c0b7)"},
    {"non-ASCII capital", "C:\\\xC3\x84RGER", R"(\\.\pipe\tovrik-b6ffe3fe3b114213)"},
    // U+0130 lowers to two code points (i and a combining dot) only under full
    // lower-casing.
    {"full lower-casing", "C:\\\xC4\xB0", R"(\\.\pipe\tovrik-5fcfafd53b7abc0a)"},
    // A capital sigma at the end of a word lowers to the final form.
    {"final sigma", "C:\\\xCE\xA3\xCE\x91\xCE\xA3", R"(\\.\pipe\tovrik-8f42a811ce06faf2)"},
};

// Shows the path when a row fails; without this overload GoogleTest would print the struct as raw
// bytes.
void PrintTo(const PipeCase& c, std::ostream* os) {
  *os << c.socket_path;
}

class PipeName : public ::testing::TestWithParam<PipeCase> {};

TEST_P(PipeName, FromText) {
  EXPECT_EQ(pipe_name_for_str(GetParam().socket_path), GetParam().pipe_name);
}

// Well-formed UTF-8 must pass through the path conversion unchanged, so the rows serve here as
// they are.
TEST_P(PipeName, FromPath) {
  EXPECT_EQ(pipe_name_for(std::filesystem::path(GetParam().socket_path)), GetParam().pipe_name);
}

// Test names may hold only letters, digits and underscores, so `verbatim prefix` becomes
// `verbatim_prefix`. Labels must still differ after this, because GoogleTest rejects duplicate
// names.
INSTANTIATE_TEST_SUITE_P(Cases, PipeName, ::testing::ValuesIn(pipe_cases), [](const auto& info) {
  std::string name = info.param.label;
  for (char& c : name) {
    // `std::isalnum` is undefined for negative values, hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
});

// `\xE2\x82` begins a valid three-byte character and counts as one error, while `\xC0` can never
// begin one, so `\xC0\x80` counts as two.
struct TextCase {
  std::string bytes;
  std::string text;
};

// Each maximal ill-formed subsequence becomes one U+FFFD.
const TextCase text_cases[] = {
    {"plain/ascii", "plain/ascii"},
    {"caf\xC3\xA9", "caf\xC3\xA9"},
    {"a\xFF"
     "b",
     "a\xEF\xBF\xBD"
     "b"},
    {"\xE2\x82", "\xEF\xBF\xBD"},                              // truncated sequence
    {"\xC0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong
    {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // surrogate
};

TEST(PathToText, ReplacesIllFormedSequences) {
  for (const auto& c : text_cases) {
    EXPECT_EQ(path_to_text(std::filesystem::path(c.bytes)), c.text) << c.bytes;
  }
}

// Replacement loses the original byte, so paths that differ only in such bytes, `\xFF` and `\xFE`
// for example, share a pipe name.
TEST(PipeName, IllFormedPathHashesAsReplacementCharacter) {
  EXPECT_EQ(pipe_name_for(std::filesystem::path("\xFF")), R"(\\.\pipe\tovrik-6f6d661b9658624a)");
}

}  // namespace
}  // namespace tovrik_ipc
