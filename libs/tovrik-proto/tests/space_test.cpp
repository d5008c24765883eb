/*
 * Checks the JSON form of spaces and of the types around them: the version listed with members,
 * the shorter view, the draft and the patch. Values are read under the setting they travel in, R
 * for what replies bring and P for what the page sends. Round trips compare values, while the read
 * tests compare rewritten JSON, read values or error texts. The types treat absence differently:
 * Space and SpaceDraft fill in defaults, SpaceView insists on an order, and SpacePatch takes a
 * missing key as no change.
 */
#include <gtest/gtest.h>

#include <string>

#include "codec_testing.hpp"
#include "tovrik_proto/space.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;
using codec::to_json;

// Icon, colour, order, anchor and flag are always written; include and the
// three optional texts only when set.
constexpr const char* kMinimalSpace =
    R"({"id":"s1","name":"Work","slug":"work","icon":"box","color":"neutral","order":0,)"
    R"("anchor":{"kind":"manual"},"confidential":false,"created_at":"2024-05-01T10:00:00Z"})";

// Sets just the four members that have no default when read; the remaining ones show what a
// default-built Space writes.
Space minimal_space() {
  return Space{.id = "s1", .name = "Work", .slug = "work", .created_at = "2024-05-01T10:00:00Z"};
}

// Empty lists are not treated alike: an empty include is dropped from a space, but an empty
// members list is still written as `[]`. A draft writes its default icon, colour and anchor,
// whereas an untouched patch writes nothing at all.
TEST(Space, WritesDefaultsButNotEmptyOrNone) {
  EXPECT_EQ(to_json(minimal_space()), kMinimalSpace);
  EXPECT_EQ(to_json(SpaceWithMembers{minimal_space(), {}}),
            std::string(R"({"space":)") + kMinimalSpace + R"(,"members":[]})");
  EXPECT_EQ(to_json(SpaceDraft{.name = "Work"}),
            R"({"name":"Work","icon":"box","color":"neutral","anchor":{"kind":"manual"}})");
  EXPECT_EQ(to_json(SpacePatch{}), "{}");
}

TEST(Space, RoundTripsWhereItTravels) {
  // Spaces come from replies; drafts and patches from the page.
  const Space full{.id = "s1",
                   .name = "Clients",
                   .slug = "clients",
                   .icon = SpaceIcon::Moon,
                   .color = SpaceColor::Iris,
                   .order = 4294967295,
                   .anchor = SpaceAnchorProject{"j1"},
                   .include = {"db", "api"},
                   .confidential = true,
                   .created_at = "2024-05-01T10:00:00Z",
                   .updated_at = "2024-05-02",
                   .device_id = "dev-7",
                   .deleted_at = "2024-06-01T00:00:00Z"};
  for (const Space& s : {full, minimal_space()}) {
    auto back = round_trip(s, R);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, s);
  }
  const SpaceWithMembers listed{full, {"db", "api", "ci"}};
  // Compares the result of the read directly with the plain value, so an error fails the check
  // just as a different value would.
  EXPECT_EQ(round_trip(listed, R), listed);

  for (const SpaceDraft& d :
       {SpaceDraft{"Ops", SpaceIcon::Server, SpaceColor::Rust, SpaceAnchorParty{"p1"}},
        SpaceDraft{.name = "Ops"}}) {
    auto back = round_trip(d, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, d);
  }
  // confidential is set to false here, which is not the same as leaving it unset: the round trip
  // must keep a request to turn the flag off.
  const SpacePatch patch{
      .name = "Ops",
      .icon = SpaceIcon::Flask,
      .color = SpaceColor::Sky,
      .order = 3,
      .anchor = SpaceAnchor{SpaceAnchorFilter{{.env = SecretEnv::Prod}}},
      .add_include = {"a"},
      .remove_include = {"b"},
      .confidential = false,
  };
  for (const SpacePatch& p : {patch, SpacePatch{}}) {
    auto back = round_trip(p, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
  }
}

class SpaceRead : public ::testing::TestWithParam<Case> {};

TEST_P(SpaceRead, WritesBackOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(outcome<Space>(c.input, c.setting), c.expected);
}

// Lengths in the array errors name the position where reading stopped, not the number of elements
// sent. `["s1","W","w","box","neutral"]` has five; order, anchor, include and confidential take
// their defaults at positions 5 to 8, and created_at is missing at 9, hence "invalid length 9".
// Ten elements are enough, since the last three texts may be cut off, and a fourteenth is refused.
// Adding or moving a member of Space shifts these numbers.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpaceRead,
    ::testing::Values(
        // A reply's unknown keys, empty include and null texts drop out on the way through.
        Case{R"({"id":"s1","name":"Work","slug":"work","created_at":"2024-05-01T10:00:00Z",)"
             R"("include":[],"updated_at":null,"device_id":null,"members":["x"]})",
             R, kMinimalSpace},
        Case{R"({"id":"s1","name":"W","slug":"w"})", R, "error: missing field `created_at`"},
        Case{R"({"name":"W","created_at":"t"})", R, "error: missing field `id`"},
        // Defaulted non-optional fields refuse null.
        Case{R"({"id":"s1","name":"W","slug":"w","created_at":"t","icon":null})", R,
             "error: invalid type: null, expected string or map"},
        Case{R"({"id":"s1","name":"W","slug":"w","created_at":"t","anchor":null})", R,
             "error: invalid type: null, expected internally tagged enum SpaceAnchor"},
        Case{R"({"id":"s1","name":"W","slug":"w","created_at":"t","icon":"Box"})", R,
             "error: unknown variant `Box`, expected one of `box`, `building`, `person`, `code`, "
             "`server`, `wallet`, `flask`, `moon`"},
        Case{R"({"id":"s1","name":"W","slug":"w","created_at":"t","color":"red"})", R,
             "error: unknown variant `red`, expected one of `neutral`, `sky`, `moss`, `amber`, "
             "`rust`, `iris`"},
        // The anchor may come as an index inside a reply.
        Case{R"({"id":"s1","name":"W","slug":"w","created_at":"t","anchor":{"kind":1,)"
             R"("party_id":"p1"}})",
             R,
             R"({"id":"s1","name":"W","slug":"w","icon":"box","color":"neutral","order":0,)"
             R"("anchor":{"kind":"party","party_id":"p1"},"confidential":false,"created_at":"t"})"},
        // created_at sits at position 9, behind six defaulted fields.
        Case{R"(["s1","W","w","box","neutral"])", R,
             "error: invalid length 9, expected struct Space with 13 elements"},
        Case{R"(["s1","W","w","box","neutral",0,{"kind":"manual"},[],false,"t"])", R,
             R"({"id":"s1","name":"W","slug":"w","icon":"box","color":"neutral","order":0,)"
             R"("anchor":{"kind":"manual"},"confidential":false,"created_at":"t"})"},
        Case{R"(["s1","W","w","box","neutral",0,["manual"],[],false,"t",null,null,null,null])", R,
             "error: invalid length 14, expected 13 elements in sequence"}));

// Unlike in Space, order is required here. In array form the second element may be null or cut
// off, so `["s1"]` passes position 1 and fails at 2, where order belongs.
TEST(SpaceView, Reads) {
  EXPECT_EQ(read_text<SpaceView>(R"({"id":"s1","order":2})", R),
            (SpaceView{.id = "s1", .order = 2}));
  EXPECT_EQ(read_text<SpaceView>(R"(["s1",null,2,true])", R),
            (SpaceView{.id = "s1", .order = 2, .confidential = true}));
  EXPECT_EQ(error_of<SpaceView>(R"({"id":"s1","name":"W"})", R), "missing field `order`");
  EXPECT_EQ(error_of<SpaceView>(R"(["s1"])", R),
            "invalid length 2, expected struct SpaceView with 4 elements");
}

// Errors from the inner space come through without a prefix: `["s1","W","w"]` inside `space`
// reports length 9 for Space, not a length for the outer struct. members is required in both
// types, even though an empty list is a valid value.
TEST(SpaceWithMembers, Reads) {
  EXPECT_EQ(outcome<SpaceWithMembers>(R"({"space":["s1","W","w"]})", R),
            "error: invalid length 9, expected struct Space with 13 elements");
  EXPECT_EQ(error_of<SpaceWithMembers>(
                R"({"space":{"id":"s1","name":"W","slug":"w","created_at":"t"}})", R),
            "missing field `members`");
  EXPECT_EQ(
      error_of<SpaceWithMembers>(R"([{"id":"s1","name":"W","slug":"w","created_at":"t"}])", R),
      "invalid length 1, expected struct SpaceWithMembers with 2 elements");
  EXPECT_EQ(
      read_text<SpaceViewWithMembers>(R"({"members":["a","b"],"space":{"id":"s","order":1}})", R),
      (SpaceViewWithMembers{{.id = "s", .order = 1}, {"a", "b"}}));
  EXPECT_EQ(error_of<SpaceViewWithMembers>(R"({"space":{"id":"s","order":1}})", R),
            "missing field `members`");
}

TEST(SpaceDraft, Reads) {
  // A draft has no order, so the key is ignored like any unknown one and the result equals a draft
  // with just the name.
  EXPECT_EQ(outcome<SpaceDraft>(R"({"name":"Work","order":3})", P), to_json(SpaceDraft{"Work"}));
  EXPECT_EQ(outcome<SpaceDraft>(R"({"icon":"code"})", P), "error: missing field `name`");
  EXPECT_EQ(outcome<SpaceDraft>(R"({"name":"W","icon":null})", P),
            "error: invalid type: null, expected string or map");
  // Page arguments take the anchor's tag by name only.
  EXPECT_EQ(outcome<SpaceDraft>(R"({"name":"W","anchor":{"kind":1,"party_id":"p1"}})", P),
            "error: invalid type: integer `1`, expected variant identifier");
  // The draft has four members, so the fifth element is refused. The wording differs from that for
  // Space under R, which names the expected count.
  EXPECT_EQ(outcome<SpaceDraft>(R"(["W","code","sky",{"kind":"party","party_id":"p1"},0])", P),
            "error: invalid length 5, expected fewer elements in array");
}

TEST(SpacePatch, WritesOnlyWhatChanges) {
  // For the optional members null means the same as absent, so nothing is left to write. An empty
  // add_include vanishes too.
  EXPECT_EQ(outcome<SpacePatch>(R"({"name":null,"icon":null,"color":null,"order":null,)"
                                R"("anchor":null,"confidential":null,"add_include":[]})",
                                P),
            "{}");
  // Only the snake_case key counts; `addInclude` is skipped as unknown and its "x" is not merged
  // in.
  EXPECT_EQ(outcome<SpacePatch>(R"({"add_include":["db"],"addInclude":["x"]})", P),
            R"({"add_include":["db"]})");
  // false is a change in its own right and has to be written, in contrast to the null above.
  EXPECT_EQ(outcome<SpacePatch>(R"({"confidential":false})", P), R"({"confidential":false})");
  EXPECT_EQ(outcome<SpacePatch>(R"({"order":-1})", P),
            "error: invalid value: integer `-1`, expected u32");
  // The include lists are not nullable: leaving the key out or sending `[]` means no change, but
  // null is an error.
  EXPECT_EQ(outcome<SpacePatch>(R"({"add_include":null})", P),
            "error: invalid type: null, expected a sequence");
  EXPECT_EQ(outcome<SpacePatch>(R"({"anchor":{"kind":"project"}})", P),
            "error: missing field `project_id`");
  // order is the fourth element. The nulls before it leave name, icon and colour alone, and the
  // elements after it may be cut off.
  EXPECT_EQ(outcome<SpacePatch>(R"([null,null,null,7])", P), R"({"order":7})");
}

}  // namespace
}  // namespace tovrik_proto
