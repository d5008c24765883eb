/*
 * Pins the JSON text that parties, their short view, drafts and patches are written as, and the
 * exact message given when a text cannot be read. Writing is checked by comparing whole strings
 * and reading by comparing values, while the table of cases joins the two by writing back what was
 * read. Values are also sent out and read in again, which catches a field that one direction
 * handles and the other drops.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codec_testing.hpp"
#include "tovrik_proto/party.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;
using codec::to_json;

// Serves as expected text twice: for a party built in code and for one read from an object with
// null, empty and unknown members. Strings are compared whole, so key order and the lack of spaces
// count.
constexpr const char* kMinimalParty =
    R"({"id":"p1","kind":"organization","name":"Acme","created_at":"2024-05-01T10:00:00Z"})";

// Gives all fifteen fields a value, so the round trip covers each of them. A field added to Party
// but not here would keep its default, and losing it on the way would go unnoticed.
Party full_party() {
  return Party{.id = "p1",
               .kind = PartyKind::Person,
               .name = "Ann",
               .legal_name = "Ann Example",
               .domain = "example.org",
               .title = "CTO",
               .email = "ann@example.org",
               .phone = "+1 555 0100",
               .created_at = "2024-05-01T10:00:00Z",
               .updated_at = "2024-05-02",
               .device_id = "dev-7",
               .deleted_at = "2024-06-01T00:00:00Z",
               .aliases = {"A.", "Annie"},
               .merged_into = "p9",
               .merged_ids = {"p2", "p3"}};
}

TEST(Party, WritesOnlyWhatIsSet) {
  // Absent optional values and empty lists leave no key behind, rather than a null or an empty
  // array.
  EXPECT_EQ(to_json(Party{.id = "p1",
                          .kind = PartyKind::Organization,
                          .name = "Acme",
                          .created_at = "2024-05-01T10:00:00Z"}),
            kMinimalParty);
  EXPECT_EQ(to_json(PartyDraft{.kind = PartyKind::Person, .name = "Ann"}),
            R"({"kind":"person","name":"Ann"})");
  // The clear flags are plain booleans, so an untouched patch still spells out all five as false.
  EXPECT_EQ(to_json(PartyPatch{}),
            R"({"clear_legal_name":false,"clear_domain":false,"clear_title":false,)"
            R"("clear_email":false,"clear_phone":false})");
}

TEST(Party, RoundTripsWhereItTravels) {
  // Parties come from replies; drafts and patches from the page.
  Party sparse{.id = "p2", .kind = PartyKind::Person, .name = "Bo", .created_at = "t"};
  for (const Party& p : {full_party(), sparse}) {
    auto back = round_trip(p, R);
    // ASSERT_TRUE leaves the whole test here, before the next line dereferences a result that
    // holds an error instead of a value.
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
  }
  // Positional values follow the declaration order: kind, name, legal_name, domain, title, email,
  // phone.
  PartyDraft draft{PartyKind::Person, "Ann", "Ann Example", "example.org", "CTO", "a@x", "1"};
  for (const PartyDraft& d : {draft, PartyDraft{.name = "Acme"}}) {
    auto back = round_trip(d, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, d);
  }
  // phone and clear_phone are both set: the codec carries the pair as it stands and does not
  // settle which one wins.
  PartyPatch patch{.name = "Acme Inc",
                   .legal_name = "Acme Incorporated",
                   .clear_domain = true,
                   .title = "Vendor",
                   .clear_email = true,
                   .phone = "2",
                   .clear_phone = true};
  for (const PartyPatch& p : {patch, PartyPatch{}}) {
    auto back = round_trip(p, P);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, p);
  }
}

// Position 8 (created_at) is required behind five defaulted contact fields,
// so every array that stops short of it names 8.
TEST(Party, ArrayFormNamesFirstUnreachedRequiredPosition) {
  // Sixteen elements, one more than Party has, so the loop also reaches an array that is too long.
  // Positions 12 and 14 are the lists aliases and merged_ids, hence [] there and null for the
  // optional fields.
  const std::vector<std::string> elements = {
      R"("p1")", R"("person")", R"("Ann")", "null", "null", "null", "null", "null",
      R"("t")",  "null",        "null",     "null", "[]",   "null", "[]",   "null"};
  for (std::size_t n = 0; n <= elements.size(); ++n) {
    std::string text = "[";
    for (std::size_t i = 0; i < n; ++i)
      text += (i ? "," : "") + elements[i];
    text += "]";
    std::string expected;
    // Positions 0 to 2 are required, so the first gap is at n itself: an array of two lacks the
    // name at position 2 and reports length 2.
    if (n <= 2) {
      expected = "invalid length " + std::to_string(n) + ", expected struct Party with 15 elements";
    } else if (n <= 8) {
      expected = "invalid length 8, expected struct Party with 15 elements";
    } else if (n <= 15) {
      // error_of is expected to answer `read` when nothing went wrong, here for nine to fifteen
      // elements.
      expected = "read";
    } else {
      expected = "invalid length 16, expected 15 elements in sequence";
    }
    EXPECT_EQ(error_of<Party>(text, R), expected) << text;
  }
  EXPECT_EQ(outcome<Party>(R"(["p1","person","Ann",null,null,null,null,null,"t"])", R),
            R"({"id":"p1","kind":"person","name":"Ann","created_at":"t"})");
}

class PartyRead : public ::testing::TestWithParam<Case> {};

// outcome gives either the value written back as JSON or the message after `error: `, so one
// string comparison covers good and bad input alike.
TEST_P(PartyRead, WritesBackOrFails) {
  const Case& c = GetParam();
  EXPECT_EQ(outcome<Party>(c.input, c.setting), c.expected);
}

// When several required fields are absent, the first in declaration order is named: the second
// case lacks both kind and name and reports kind. Variant names match by exact case, and a variant
// may also come as a map with one key and a null value.
INSTANTIATE_TEST_SUITE_P(
    Cases, PartyRead,
    ::testing::Values(
        Case{R"({"id":"p1","kind":"organization","name":"Acme"})", R,
             "error: missing field `created_at`"},
        Case{R"({"id":"p1","created_at":"t"})", R, "error: missing field `kind`"},
        // A null contact field is none and then left out altogether.
        Case{R"({"id":"p1","kind":"organization","name":"Acme",)"
             R"("created_at":"2024-05-01T10:00:00Z","legal_name":null,"aliases":[],"x":{}})",
             R, kMinimalParty},
        Case{R"({"id":"p1","kind":"person","name":"A","created_at":"t","aliases":null})", R,
             "error: invalid type: null, expected a sequence"},
        Case{R"({"id":"p1","kind":"Organization","name":"A","created_at":"t"})", R,
             "error: unknown variant `Organization`, expected `organization` or `person`"},
        Case{R"({"id":"p1","kind":"organisation","name":"A","created_at":"t"})", R,
             "error: unknown variant `organisation`, expected `organization` or `person`"},
        Case{R"({"id":"p1","kind":{"person":null},"name":"A","created_at":"t"})", R,
             R"({"id":"p1","kind":"person","name":"A","created_at":"t"})"},
        Case{R"({"id":"p1","kind":null,"name":"A","created_at":"t"})", R,
             "error: invalid type: null, expected string or map"}));

TEST(PartyView, Reads) {
  const PartyView ann{.id = "p1", .kind = PartyKind::Person, .name = "Ann", .title = "CTO"};
  EXPECT_EQ(read_text<PartyView>(
                R"({"title":"CTO","name":"Ann","kind":"person","id":"p1","email":"x"})", R),
            ann);
  // title is last and may be cut off; name, at position 2, may not.
  EXPECT_EQ(read_text<PartyView>(R"(["p1","person","Ann"])", R),
            (PartyView{.id = "p1", .kind = PartyKind::Person, .name = "Ann"}));
  EXPECT_EQ(error_of<PartyView>(R"(["p1","person"])", R),
            "invalid length 2, expected struct PartyView with 4 elements");
  EXPECT_EQ(error_of<PartyView>(R"({"id":"p1","kind":"person"})", R), "missing field `name`");
  EXPECT_EQ(error_of<PartyView>("true", R),
            "invalid type: boolean `true`, expected struct PartyView");
}

TEST(PartyDraft, ReadsPageNullsAsNone) {
  // The page sends null for an empty form field; none of them reach the request.
  EXPECT_EQ(outcome<PartyDraft>(R"({"name":"Ann","kind":"person","legal_name":null,)"
                                R"("domain":null,"title":null,"email":null,"phone":null})",
                                P),
            R"({"kind":"person","name":"Ann"})");
  EXPECT_EQ(outcome<PartyDraft>(R"({"kind":"person"})", P), "error: missing field `name`");
  EXPECT_EQ(outcome<PartyDraft>(R"(["person"])", P),
            "error: invalid length 1, expected struct PartyDraft with 7 elements");
}

TEST(PartyPatch, ClearFlagsAreAlwaysWritten) {
  EXPECT_EQ(outcome<PartyPatch>("{}", P), to_json(PartyPatch{}));
  EXPECT_EQ(outcome<PartyPatch>("[]", P), to_json(PartyPatch{}));
  // Keys match by exact case, so `Name` counts as an unknown key and is skipped instead of setting
  // the name.
  EXPECT_EQ(outcome<PartyPatch>(R"({"email":null,"clear_email":true,"Name":"x"})", P),
            R"({"clear_legal_name":false,"clear_domain":false,"clear_title":false,)"
            R"("clear_email":true,"clear_phone":false})");
  EXPECT_EQ(outcome<PartyPatch>(R"({"name":"B","phone":"1"})", P),
            R"({"name":"B","clear_legal_name":false,"clear_domain":false,"clear_title":false,)"
            R"("clear_email":false,"phone":"1","clear_phone":false})");
  // An absent flag means false, but an explicit null is refused because the flag is not optional.
  EXPECT_EQ(outcome<PartyPatch>(R"({"clear_email":null})", P),
            "error: invalid type: null, expected a boolean");
}

}  // namespace
}  // namespace tovrik_proto
