/*
 * Runs the generic codec over the probe types and compares each outcome as one string, either the
 * value written back as JSON or "error: " and the message. Each row also names a setting, R or P,
 * because the two differ on duplicate keys, on the order in which entries are checked and on some
 * forms they accept. Separate tests cover the round trip through text and the indented style.
 */
#include <gtest/gtest.h>

#include "codec_probe.hpp"
#include "codec_testing.hpp"

namespace tovrik_proto::codec {
namespace {

using namespace codec_testing;
using probe::Probe;
using probe::ProbeTagged;

// Each row holds an input, the setting to read it in and the expected outcome, so the same input
// can appear twice with different results.
class ProbeRecord : public ::testing::TestWithParam<Case> {};

// A successful read is checked through what it writes, so an expected text covers the defaults
// that were filled in as well as the values given.
TEST_P(ProbeRecord, ReadsAsWritten) {
  const Case& c = GetParam();
  EXPECT_EQ(outcome<Probe>(c.input, c.setting), c.expected);
}

// What remains when just name and delta are given. tags is missing because an empty list is left
// out, whereas an empty note or env is written as null.
constexpr const char* kMinimal =
    R"({"name":"a","note":null,"count":0,"mode":"always","env":null,"delta":1,"total":0})";

// In the array form, a missing element is passed over if its field is defaulted. ["a",null] lacks
// positions 2 to 7; 2, 3 and 4 have defaults, so the error gives 5, the place of env, and not the
// real length 2. ["a"] stops at once at 1, the place of note. Seven elements are enough, since
// total has a default. For {"name":5,"delta":"x"}, R reports name and P reports delta, although
// name is written first. An empty object passes as unit content in R but not in P. Floats are
// refused for integers even when whole, as with 1.0.
INSTANTIATE_TEST_SUITE_P(
    Rules, ProbeRecord,
    ::testing::Values(
        // Defaults, skip rules, optional none written as null.
        Case{R"({"name":"a","delta":1})", R, kMinimal},
        Case{R"({"name":"a","delta":1})", P, kMinimal},
        Case{
            R"({"delta":1,"name":"a","tags":["x"],"mode":{"ask":null},"env":"prod"})", R,
            R"({"name":"a","note":null,"count":0,"tags":["x"],"mode":"ask","env":"prod","delta":1,"total":0})"},
        // Missing and undeclared keys.
        Case{"{}", R, "error: missing field `name`"},
        Case{R"({"Name":"a","delta":1})", R, "error: missing field `name`"},
        Case{R"({"name":"a"})", R, "error: missing field `delta`"},
        // Duplicates: an error in a reply, the last one wins in a page argument.
        Case{R"({"name":"a","name":"b","delta":1})", R, "error: duplicate field `name`"},
        Case{
            R"({"name":"a","name":"b","delta":1})", P,
            R"({"name":"b","note":null,"count":0,"mode":"always","env":null,"delta":1,"total":0})"},
        // Wrong types.
        Case{R"({"name":null,"delta":1})", R, "error: invalid type: null, expected a string"},
        Case{R"({"name":"a","delta":1,"tags":null})", R,
             "error: invalid type: null, expected a sequence"},
        Case{R"({"name":"a","delta":1,"tags":[1]})", R,
             "error: invalid type: integer `1`, expected a string"},
        Case{R"({"name":"a\n\"q\"\t\\","delta":true})", R,
             "error: invalid type: boolean `true`, expected i64"},
        Case{R"({"name":{"x":1},"delta":1})", R, "error: invalid type: map, expected a string"},
        Case{R"({"name":[],"delta":1})", R, "error: invalid type: sequence, expected a string"},
        Case{R"({"name":"a","delta":"x\n\"\u0000"})", R,
             R"(error: invalid type: string "x\n\"\0", expected i64)"},
        // Integer ranges and floats.
        Case{R"({"name":"a","delta":1,"count":4294967296})", R,
             "error: invalid value: integer `4294967296`, expected u32"},
        Case{R"({"name":"a","delta":1,"count":-1})", R,
             "error: invalid value: integer `-1`, expected u32"},
        Case{R"({"name":"a","delta":1,"count":1.0})", R,
             "error: invalid type: floating point `1.0`, expected u32"},
        Case{R"({"name":"a","delta":1,"count":1e3})", R,
             "error: invalid type: floating point `1000.0`, expected u32"},
        Case{R"({"name":"a","delta":1,"count":1e20})", R,
             "error: invalid type: floating point `1e20`, expected u32"},
        Case{R"({"name":"a","delta":1,"total":-2})", R,
             "error: invalid value: integer `-2`, expected usize"},
        Case{R"({"name":"a","delta":9223372036854775808})", R,
             "error: invalid value: integer `9223372036854775808`, expected i64"},
        Case{
            R"({"name":"a","delta":-9223372036854775808,"total":18446744073709551615})", R,
            R"({"name":"a","note":null,"count":0,"mode":"always","env":null,"delta":-9223372036854775808,"total":18446744073709551615})"},
        // Enumerations.
        Case{R"({"name":"a","delta":1,"mode":"Always"})", R,
             "error: unknown variant `Always`, expected one of `always`, `ask`, `never`"},
        Case{R"({"name":"a","delta":1,"mode":{"Ask":null}})", R,
             "error: unknown variant `Ask`, expected one of `always`, `ask`, `never`"},
        Case{R"({"name":"a","delta":1,"mode":{"ask":{}}})", R,
             R"({"name":"a","note":null,"count":0,"mode":"ask","env":null,"delta":1,"total":0})"},
        Case{R"({"name":"a","delta":1,"mode":{"ask":{}}})", P,
             "error: invalid type: map, expected unit"},
        Case{R"({"name":"a","delta":1,"mode":{"ask":1}})", R,
             "error: invalid type: integer `1`, expected unit"},
        Case{R"({"name":"a","delta":1,"mode":{}})", R,
             "error: invalid value: map, expected map with a single key"},
        Case{R"({"name":"a","delta":1,"mode":{"ask":null,"never":null}})", R,
             "error: invalid value: map, expected map with a single key"},
        Case{R"({"name":"a","delta":1,"mode":7})", R,
             "error: invalid type: integer `7`, expected string or map"},
        Case{R"({"name":"a","delta":1,"mode":null})", R,
             "error: invalid type: null, expected string or map"},
        // First failing entry in the setting's order wins over a missing key.
        Case{R"({"name":5,"delta":"x"})", R, "error: invalid type: integer `5`, expected a string"},
        Case{R"({"name":5,"delta":"x"})", P, R"(error: invalid type: string "x", expected i64)"},
        Case{R"({"delta":"x"})", R, R"(error: invalid type: string "x", expected i64)"},
        // Array form.
        Case{
            R"(["a",null,2,["t"],"never","dev",-3,4])", R,
            R"({"name":"a","note":null,"count":2,"tags":["t"],"mode":"never","env":"dev","delta":-3,"total":4})"},
        Case{R"(["a",null,0,[],"always",null,1])", R, kMinimal},
        Case{R"(["a",null])", R, "error: invalid length 5, expected struct Probe with 8 elements"},
        Case{R"(["a",null,0,[],"always"])", R,
             "error: invalid length 5, expected struct Probe with 8 elements"},
        Case{R"(["a",null,0,[],"always",null])", R,
             "error: invalid length 6, expected struct Probe with 8 elements"},
        Case{R"(["a"])", R, "error: invalid length 1, expected struct Probe with 8 elements"},
        Case{"[]", R, "error: invalid length 0, expected struct Probe with 8 elements"},
        Case{R"(["a",null,0,[],"always",null,1,0,9])", R,
             "error: invalid length 9, expected 8 elements in sequence"},
        Case{R"(["a",null,0,[],"always",null,1,0,9])", P,
             "error: invalid length 9, expected fewer elements in array"},
        Case{R"([5,null,0,[],"always",null,1,0,9])", R,
             "error: invalid type: integer `5`, expected a string"},
        // Neither object nor array.
        Case{"5", R, "error: invalid type: integer `5`, expected struct Probe"},
        Case{R"("x")", R, R"(error: invalid type: string "x", expected struct Probe)"},
        Case{"null", P, "error: invalid type: null, expected struct Probe"}));

// Writing takes no setting, so one text must be readable in both. The comparison covers the whole
// record through its defaulted equality.
TEST(ProbeRecord, RoundTripsInBothSettings) {
  // Every member differs from its default, so a field lost on the way out or back would show up as
  // a difference.
  Probe full{"n", "note", 7, {"a", "b"}, ApprovalMode::Never, SecretEnv::Staging, -5, 9};
  // Sets the two required fields alone. The key for tags is absent from the text, and the reader
  // has to supply the empty list again.
  Probe sparse{.name = "only", .delta = 3};  // tags left out on write
  for (const Probe& original : {full, sparse}) {
    const std::string text = to_json(original);
    for (Setting s : {R, P}) {
      auto back = read_text<Probe>(text, s);
      // Stops before the dereference below and shows the reader's message if the text was refused.
      ASSERT_TRUE(back) << back.error().message;
      EXPECT_EQ(*back, original) << text;
    }
  }
}

// Pins the white space exactly: two spaces a level, each list element on its own line, the closing
// bracket back at the level of its key, and no newline at the end.
TEST(ProbeRecord, IndentedWriting) {
  // tags is filled so that the text includes a nested list; left empty, its key would not be
  // written at all.
  Probe p{.name = "a", .tags = {"x"}, .delta = 1};
  EXPECT_EQ(to_json(p, json::Style::Indented),
            "{\n  \"name\": \"a\",\n  \"note\": null,\n  \"count\": 0,\n  \"tags\": [\n    "
            "\"x\"\n  ],\n  \"mode\": \"always\",\n  \"env\": null,\n  \"delta\": 1,\n  "
            "\"total\": 0\n}");
}

// The same scheme for a variant, where the tag has to be found before the content can be read.
class TaggedRecord : public ::testing::TestWithParam<Case> {};

TEST_P(TaggedRecord, ReadsAsWritten) {
  const Case& c = GetParam();
  // An accepted variant is written with its tag first, wherever the tag stood in the input, and
  // with its name even if the input gave an index.
  EXPECT_EQ(outcome<ProbeTagged>(c.input, c.setting), c.expected);
}

// An index is accepted as the tag in R but refused in P, where the tag has to be a name. An
// unknown first tag is reported before a second one is seen: "c" then "b" gives the unknown
// variant, while "a" then "b" gives the duplicate. In an array the tag does not count towards the
// length, so ["a"] reports 0 and ["a","x","y"] reports 2, with the same words in both settings.
// Undeclared keys are ignored, as "other" shows, but a repeated id is an error in R.
INSTANTIATE_TEST_SUITE_P(
    Rules, TaggedRecord,
    ::testing::Values(
        Case{R"({"kind":"a","id":"x"})", R, R"({"kind":"a","id":"x"})"},
        Case{R"({"id":"x","kind":"a"})", P, R"({"kind":"a","id":"x"})"},
        Case{R"({"kind":"b","other":1})", R, R"({"kind":"b"})"},
        Case{R"({"kind":1})", R, R"({"kind":"b"})"},
        Case{R"({"kind":1})", P, "error: invalid type: integer `1`, expected variant identifier"},
        Case{R"({"kind":2})", R,
             "error: invalid value: integer `2`, expected variant index 0 <= i < 2"},
        Case{R"({"kind":null})", R, "error: invalid type: null, expected variant identifier"},
        Case{R"({"kind":"c"})", R, "error: unknown variant `c`, expected `a` or `b`"},
        Case{R"({"id":"x"})", R, "error: missing field `kind`"},
        Case{R"({"kind":"a","kind":"b","id":"x"})", R, "error: duplicate field `kind`"},
        Case{R"({"kind":"c","kind":"b"})", R, "error: unknown variant `c`, expected `a` or `b`"},
        Case{R"({"kind":"a"})", R, "error: missing field `id`"},
        Case{R"({"kind":"a","id":"x","id":"y"})", R, "error: duplicate field `id`"},
        Case{R"(["a","x"])", R, R"({"kind":"a","id":"x"})"},
        Case{R"([0,"x"])", R, R"({"kind":"a","id":"x"})"},
        Case{R"(["a"])", R,
             "error: invalid length 0, expected struct variant ProbeTagged::A with 1 element"},
        Case{R"(["a","x","y"])", R, "error: invalid length 2, expected 1 element in sequence"},
        Case{R"(["a","x","y"])", P, "error: invalid length 2, expected 1 element in sequence"},
        Case{"[]", R, "error: missing field `kind`"},
        Case{"5", R,
             "error: invalid type: integer `5`, expected internally tagged enum ProbeTagged"}));

}  // namespace
}  // namespace tovrik_proto::codec
