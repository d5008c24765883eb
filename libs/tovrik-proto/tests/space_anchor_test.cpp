/*
 * Checks the JSON form of SpaceAnchor, a choice of four variants told apart by a `kind` key that
 * sits beside the variant's own field. Values are written and read back under both settings, R for
 * replies and P for page arguments, and a parameterized table then covers odd and failing inputs.
 * The settings differ in one point here: R also takes the tag as a number, P takes it by name
 * alone.
 */
#include <gtest/gtest.h>

#include "codec_testing.hpp"
#include "tovrik_proto/space_anchor.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;
using codec::to_json;

// A filter rule writes its unset members as null instead of dropping them, so even an empty rule
// has all five keys.
constexpr const char* kEmptyFilter =
    R"({"kind":"filter","rule":{"provider":null,"project":null,"client":null,"env":null,)"
    R"("tier":null}})";

TEST(SpaceAnchor, WritesTagFirst) {
  EXPECT_EQ(to_json(SpaceAnchor{}), R"({"kind":"manual"})");
  EXPECT_EQ(to_json(SpaceAnchor{SpaceAnchorParty{"p1"}}), R"({"kind":"party","party_id":"p1"})");
  EXPECT_EQ(to_json(SpaceAnchor{SpaceAnchorProject{"j1"}}),
            R"({"kind":"project","project_id":"j1"})");
  EXPECT_EQ(to_json(SpaceAnchor{SpaceAnchorFilter{}}), kEmptyFilter);
}

TEST(SpaceAnchor, RoundTripsInBothSettings) {
  const SpaceAnchor anchors[] = {
      SpaceAnchorManual{},
      SpaceAnchorParty{"p1"},
      SpaceAnchorProject{"j1"},
      SpaceAnchorFilter{{.provider = "aws", .client = "c", .tier = SecretTier::Paid}},
  };
  for (const SpaceAnchor& a : anchors) {
    // Both settings must accept what to_json produces, which works because the writer puts the tag
    // out by name and not as an index.
    for (Setting s : {R, P}) {
      auto back = round_trip(a, s);
      ASSERT_TRUE(back) << back.error().message;
      EXPECT_EQ(*back, a) << to_json(a);
    }
  }
}

class SpaceAnchorRead : public ::testing::TestWithParam<Case> {};

// A successful read is judged by its rewritten text, so the expected JSON is in the writer's form,
// with the tag first and foreign keys gone, however the input was laid out.
TEST_P(SpaceAnchorRead, WritesBackOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(outcome<SpaceAnchor>(c.input, c.setting), c.expected);
}

// Index tags count the variants from 0 in the order manual, party, project, filter, so 2 is
// project, 3 is filter and 4 is out of range. Reordering the variants would change what a number
// means. The tag may follow the fields, as in `{"party_id":"p1","kind":"party"}`, so a reader
// can't rely on seeing it first. In array form the lengths in errors leave the tag out:
// `["project","j1","j2"]` counts as length 2 against 1 expected, and `["party"]` as length 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceAnchorRead,
    ::testing::Values(
        // Other keys beside the variant's own are ignored.
        Case{R"({"kind":"manual","party_id":"p1"})", R, R"({"kind":"manual"})"},
        Case{R"({"party_id":"p1","kind":"party","x":[1]})", R,
             R"({"kind":"party","party_id":"p1"})"},
        Case{R"({"party_id":"p1"})", R, "error: missing field `kind`"},
        Case{R"({"kind":"party"})", P, "error: missing field `party_id`"},
        Case{R"({"kind":"party","party_id":null})", R,
             "error: invalid type: null, expected a string"},
        Case{R"({"kind":"Party","party_id":"p1"})", P,
             "error: unknown variant `Party`, expected one of `manual`, `party`, `project`, "
             "`filter`"},
        Case{R"({"kind":"filter","rule":{"env":"prod"}})", P,
             R"({"kind":"filter","rule":{"provider":null,"project":null,"client":null,)"
             R"("env":"prod","tier":null}})"},
        Case{R"({"kind":"filter","rule":{"env":"live"}})", P,
             "error: unknown variant `live`, expected one of `dev`, `staging`, `prod`"},
        Case{R"({"kind":"filter","rule":null})", R,
             "error: invalid type: null, expected struct ListFilter"},
        // Index tags only inside a reply.
        Case{R"({"kind":2,"project_id":"j1"})", R, R"({"kind":"project","project_id":"j1"})"},
        Case{R"({"kind":2,"project_id":"j1"})", P,
             "error: invalid type: integer `2`, expected variant identifier"},
        Case{R"({"kind":4})", R,
             "error: invalid value: integer `4`, expected variant index 0 <= i < 4"},
        // Array form: the tag, then the variant's one field.
        Case{R"(["project","j1"])", P, R"({"kind":"project","project_id":"j1"})"},
        Case{R"([3,{}])", R, kEmptyFilter},  // an index tag here too
        Case{R"(["manual"])", P, R"({"kind":"manual"})"},
        Case{R"(["manual","x"])", R, "error: invalid length 1, expected 0 elements in sequence"},
        Case{R"(["party"])", R,
             "error: invalid length 0, expected struct variant SpaceAnchor::Party with 1 element"},
        Case{R"(["project"])", P,
             "error: invalid length 0, expected struct variant SpaceAnchor::Project with 1 "
             "element"},
        Case{R"(["filter"])", R,
             "error: invalid length 0, expected struct variant SpaceAnchor::Filter with 1 element"},
        Case{R"(["project","j1","j2"])", R,
             "error: invalid length 2, expected 1 element in sequence"},
        Case{R"(["project","j1","j2"])", P,
             "error: invalid length 2, expected 1 element in sequence"},
        Case{R"(["manual","x"])", P, "error: invalid length 1, expected 0 elements in sequence"},
        Case{"null", R, "error: invalid type: null, expected internally tagged enum SpaceAnchor"},
        Case{
            R"("manual")", P,
            R"(error: invalid type: string "manual", expected internally tagged enum SpaceAnchor)"}));

}  // namespace
}  // namespace tovrik_proto
