/*
 * Pins the JSON form of audit entries and their destinations. Fixed entries are compared with
 * exact texts and read back, while tables of inputs go through a read whose outcome is a single
 * string: the compact JSON of the value, or "error: " and the message. Comparing strings lets one
 * table hold accepted and rejected inputs side by side, and makes the wording of the errors part
 * of what is tested.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_testing.hpp"
#include "tovrik_proto/audit.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;

// One table row. expected is either the compact JSON that the value read from input is written as,
// or "error: " followed by the message.
struct Case {
  const char* input;
  const char* expected;
};

// GoogleTest finds this by argument-dependent lookup and shows the input text when a row fails, in
// place of a raw dump of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.input;
}

// Sets just the four strings that must be present. The text below shows how the rest is written:
// secret_name and destination as null, the three peer fields not at all.
const AuditEntry kMinimal{
    .ts = "2025-03-01T10:00:00Z", .tool = "list", .actor = "ui", .outcome = "ok"};

// Sets every field. The quotes in the name and the backslashes in the path must come out escaped,
// while the slash in the name stays as it is.
const AuditEntry kFull{
    .ts = "2025-03-01T10:00:00.123+01:00",
    .tool = "reveal",
    .secret_name = "stripe/live \"key\"",
    .destination = DestinationClipboard{},
    .actor = "mcp:session-7",
    .outcome = "denied: approval timed out",
    .peer_pid = 4242,
    .peer_exe_path = R"(C:\Tools\agent.exe)",
    .peer_exe_sha256 = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08",
};

constexpr const char* kMinimalCompact =
    R"({"ts":"2025-03-01T10:00:00Z","tool":"list","secret_name":null,"destination":null,"actor":"ui","outcome":"ok"})";

// A raw string, so each backslash here is one that stands in the JSON itself.
constexpr const char* kFullCompact =
    R"({"ts":"2025-03-01T10:00:00.123+01:00","tool":"reveal","secret_name":"stripe/live \"key\"","destination":{"kind":"clipboard"},"actor":"mcp:session-7","outcome":"denied: approval timed out","peer_pid":4242,"peer_exe_path":"C:\\Tools\\agent.exe","peer_exe_sha256":"9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"})";

TEST(AuditEntry, GoldenCompactTexts) {
  EXPECT_EQ(codec::to_json(kMinimal), kMinimalCompact);
  EXPECT_EQ(codec::to_json(kFull), kFullCompact);
}

// The same two entries in the indented style: two spaces a level, one space after each colon and
// no newline at the end. The nested destination object shows the second level.
TEST(AuditEntry, GoldenIndentedTexts) {
  EXPECT_EQ(codec::to_json(kMinimal, json::Style::Indented),
            R"({
  "ts": "2025-03-01T10:00:00Z",
  "tool": "list",
  "secret_name": null,
  "destination": null,
  "actor": "ui",
  "outcome": "ok"
})");
  EXPECT_EQ(codec::to_json(kFull, json::Style::Indented),
            R"({
  "ts": "2025-03-01T10:00:00.123+01:00",
  "tool": "reveal",
  "secret_name": "stripe/live \"key\"",
  "destination": {
    "kind": "clipboard"
  },
  "actor": "mcp:session-7",
  "outcome": "denied: approval timed out",
  "peer_pid": 4242,
  "peer_exe_path": "C:\\Tools\\agent.exe",
  "peer_exe_sha256": "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08"
})");
}

// Writes each entry in both styles and reads it back, so the white space of the indented style
// must not change what is read.
TEST(AuditEntry, RoundTripsCompactAndIndented) {
  AuditEntry pid_zero = kMinimal;
  // Zero must be written and read back as zero. Were it treated as absent, the entry would come
  // back with no peer_pid and the comparison would fail.
  pid_zero.peer_pid = 0;  // a value, not none
  pid_zero.destination = DestinationCommandPlaceholder{};
  for (const AuditEntry& original : {kMinimal, kFull, pid_zero}) {
    for (json::Style style : {json::Style::Compact, json::Style::Indented}) {
      const std::string text = codec::to_json(original, style);
      auto back = read_text<AuditEntry>(text, R);
      // Ends the test here on a failed read, because the next line dereferences the result.
      ASSERT_TRUE(back) << back.error().message;
      EXPECT_EQ(*back, original) << text;
    }
  }
}

// Carries the rows of both suites below, which give an entry as an object and as an array.
class AuditEntryReads : public ::testing::TestWithParam<Case> {};

TEST_P(AuditEntryReads, AsWritten) {
  EXPECT_EQ(outcome<AuditEntry>(GetParam().input), GetParam().expected);
}

// The text that several different inputs must come down to, whatever their key order or form and
// whether an optional value is null or absent.
constexpr const char* kTinyMinimal =
    R"({"ts":"t","tool":"x","secret_name":null,"destination":null,"actor":"a","outcome":"o"})";

// Keys may come in any order, and undeclared ones such as "Actor" and "z" are ignored whatever
// they hold. An optional key may be null or absent with the same result. With both tool and
// outcome absent, the error names tool, the earlier field. peer_pid ends at 4294967295, which is
// 2^32 - 1; one more, or -1, is an invalid value, while the string "7" is an invalid type. A
// second peer_exe_path is a duplicate even though it is null.
INSTANTIATE_TEST_SUITE_P(
    Object, AuditEntryReads,
    ::testing::Values(
        Case{R"({"outcome":"o","actor":"a","tool":"x","ts":"t"})", kTinyMinimal},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","secret_name":null,)"
             R"("destination":null,"peer_pid":null,"peer_exe_path":null,"peer_exe_sha256":null})",
             kTinyMinimal},
        Case{
            R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_pid":0,"Actor":1,"z":[]})",
            R"({"ts":"t","tool":"x","secret_name":null,"destination":null,"actor":"a","outcome":"o","peer_pid":0})"},
        Case{
            R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_pid":4294967295,)"
            R"("destination":{"kind":"env"},"peer_exe_sha256":"h"})",
            R"({"ts":"t","tool":"x","secret_name":null,"destination":{"kind":"env"},"actor":"a","outcome":"o","peer_pid":4294967295,"peer_exe_sha256":"h"})"},
        Case{R"({"ts":"t","tool":"x","outcome":"o"})", "error: missing field `actor`"},
        Case{R"({"ts":"t","actor":"a"})", "error: missing field `tool`"},
        Case{R"({"ts":null,"tool":"x","actor":"a","outcome":"o"})",
             "error: invalid type: null, expected a string"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","secret_name":1})",
             "error: invalid type: integer `1`, expected a string"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_pid":4294967296})",
             "error: invalid value: integer `4294967296`, expected u32"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_pid":-1})",
             "error: invalid value: integer `-1`, expected u32"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_pid":"7"})",
             R"(error: invalid type: string "7", expected u32)"},
        Case{
            R"({"ts":"t","tool":"x","actor":"a","outcome":"o","peer_exe_path":"p","peer_exe_path":null})",
            "error: duplicate field `peer_exe_path`"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","destination":"env"})",
             R"(error: invalid type: string "env", expected internally tagged enum Destination)"},
        Case{R"({"ts":"t","tool":"x","actor":"a","outcome":"o","destination":{}})",
             "error: missing field `kind`"},
        Case{"5", "error: invalid type: integer `5`, expected struct AuditEntry"},
        Case{R"("entry")", R"(error: invalid type: string "entry", expected struct AuditEntry)"}));

// In an array the position decides the field. The three peer fields at the end may be left out, so
// six elements are enough, but secret_name and destination need their place, filled with null if
// empty. Five elements fail with "invalid length 5", the position of the first element that is
// lacking, and ten fail for being more than nine. A null actor has its place but the wrong type.
INSTANTIATE_TEST_SUITE_P(
    Array, AuditEntryReads,
    ::testing::Values(
        Case{R"(["t","x",null,null,"a","o"])", kTinyMinimal},
        Case{
            R"(["t","x","s",["display"],"a","o",7])",
            R"({"ts":"t","tool":"x","secret_name":"s","destination":{"kind":"display"},"actor":"a","outcome":"o","peer_pid":7})"},
        Case{
            R"(["t","x",null,null,"a","o",1,"p","h"])",
            R"({"ts":"t","tool":"x","secret_name":null,"destination":null,"actor":"a","outcome":"o","peer_pid":1,"peer_exe_path":"p","peer_exe_sha256":"h"})"},
        Case{R"(["t","x",null,null,"a"])",
             "error: invalid length 5, expected struct AuditEntry with 9 elements"},
        Case{R"(["t","x"])", "error: invalid length 2, expected struct AuditEntry with 9 elements"},
        Case{"[]", "error: invalid length 0, expected struct AuditEntry with 9 elements"},
        Case{R"(["t","x",null,null,"a","o",1,"p","h",null])",
             "error: invalid length 10, expected 9 elements in sequence"},
        Case{R"(["t","x",null,null,null,"o"])", "error: invalid type: null, expected a string"}));

// Reads a destination on its own, outside an entry, so the messages come from the tag rules alone.
class DestinationReads : public ::testing::TestWithParam<Case> {};

TEST_P(DestinationReads, AsWritten) {
  EXPECT_EQ(outcome<Destination>(GetParam().input), GetParam().expected);
}

// A tag may be a name or an index: 3 gives command_placeholder, 6 is past the last of six
// variants, and -1 is refused as a type, not as a range. Names are case-sensitive. In an array the
// first element is the tag and the length in an error counts just what follows it, so
// ["display",null] reports 1.
INSTANTIATE_TEST_SUITE_P(
    Tags, DestinationReads,
    ::testing::Values(
        // The tag alone matters: other entries are ignored whatever they hold.
        Case{R"({"path":"/x","kind":"clipboard","n":{"kind":"env"}})", R"({"kind":"clipboard"})"},
        Case{R"({"kind":3})", R"({"kind":"command_placeholder"})"},
        Case{R"({"kind":6})",
             "error: invalid value: integer `6`, expected variant index 0 <= i < 6"},
        Case{R"({"kind":-1})", "error: invalid type: integer `-1`, expected variant identifier"},
        Case{R"({"kind":null})", "error: invalid type: null, expected variant identifier"},
        Case{R"({"kind":"Clipboard"})",
             "error: unknown variant `Clipboard`, expected one of `env`, `file`, `clipboard`, "
             "`command_placeholder`, `display`, `browser`"},
        Case{R"({"kind":"env","kind":"env"})", "error: duplicate field `kind`"},
        Case{R"({"path":"/x"})", "error: missing field `kind`"},
        Case{R"(["display"])", R"({"kind":"display"})"}, Case{R"([5])", R"({"kind":"browser"})"},
        Case{R"(["display",null])", "error: invalid length 1, expected 0 elements in sequence"},
        Case{R"(["file","a","b"])", "error: invalid length 2, expected 0 elements in sequence"},
        Case{"[]", "error: missing field `kind`"},
        Case{R"("env")",
             R"(error: invalid type: string "env", expected internally tagged enum Destination)"},
        Case{"true",
             "error: invalid type: boolean `true`, expected internally tagged enum Destination"}));

// Takes each position in the tag list and reads it twice, once by name and once by number, for
// example "env" and 0. Both must select the variant alternative at that position, so the list has
// to keep the order of the alternatives.
TEST(Destination, EveryTagAndIndexSelectsItsVariant) {
  const auto& tags = codec::TaggedTraits<Destination>::names;
  // The loop runs over the tags, so without this check an alternative that has no tag would go
  // unnoticed.
  ASSERT_EQ(tags.size(), std::variant_size_v<Destination>);
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string written = R"({"kind":")" + std::string(tags[i]) + "\"}";
    for (const std::string& input : {written, R"({"kind":)" + std::to_string(i) + "}"}) {
      auto d = read_text<Destination>(input, R);
      ASSERT_TRUE(d) << input;
      EXPECT_EQ(d->index(), i) << input;
      // Written back, both inputs give the name; the number is accepted on reading but not
      // produced.
      EXPECT_EQ(codec::to_json(*d), written);
    }
  }
}

}  // namespace
}  // namespace tovrik_proto
