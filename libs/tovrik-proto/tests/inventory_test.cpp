/*
 * Checks how inventory records and inventory patches are written to JSON and read back, in object
 * form and in positional array form. The table tests run a text through outcome, which yields the
 * decoded value written again or the word error and a message, so one string shows defaults,
 * ignored members and field order. The round-trip tests go from a value through its text to an
 * equal value. The full_ builders and kFull constants fill every field, so a new field has to be
 * added there to be covered.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "codec_testing.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/inventory.hpp"
#include "tovrik_proto/inventory_patch.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;

// Writes the value, reads the text back under the given setting and compares the two with
// operator==. An encoder and a decoder that made the same mistake would still agree here, so the
// exact text needs the separate writing tests.
template <class T>
void expect_round_trip(const T& original, Setting s) {
  const std::string text = codec::to_json(original);
  auto back = read_text<T>(text, s);
  // ASSERT_TRUE leaves this helper on failure, so back is not dereferenced below without a value;
  // the calling test carries on with its next check.
  ASSERT_TRUE(back) << back.error().message;
  EXPECT_EQ(*back, original) << text;
}

// The views don't own their text. Literals are fine, but a built string has to be a named variable
// that outlives the table, as unknown_role does below.
struct Case {
  std::string_view input;
  Setting setting;
  std::string_view expected;
};

const UsageRef kFullUsage{"vercel",
                          "web",
                          "prj_1",
                          "https://web.example",
                          "Production",
                          "2024-01-01T00:00:00Z",
                          "2024-02-01T00:00:00Z"};
const SecretPartyLink kFullPartyLink{"party-1", SecretPartyRole::Billing, true,
                                     "2024-03-01T00:00:00Z"};

// The second elements of usages and party_links set just the required fields, so the written text
// shows a complete and a sparse element in the same list.
SecretInventory full_inventory() {
  return SecretInventory{
      .provider = "stripe",
      .provider_account = "acct_1",
      .client = "acme",
      .project = "shop",
      .dashboard_url = "https://dash.example",
      .runbook_url = "https://runbook.example",
      .owner = "ops",
      .usages = {kFullUsage, UsageRef{.platform = "fly"}},
      .links = {{"Docs", "https://docs.example"}},
      .party_links = {kFullPartyLink, {"party-2", SecretPartyRole::Contact}},
      .project_ids = {"proj-1"},
  };
}

TEST(SecretInventory, EmptyOnlyWhenNothingIsSet) {
  EXPECT_TRUE(SecretInventory{}.is_empty());
  struct Single {
    void (*set)(SecretInventory&);
    std::string_view written;
  };
  // Being set is a matter of presence, not content: an empty provider string and a project_ids
  // list holding one empty string both make the inventory non-empty and are written out. If
  // is_empty overlooked a field, that field's row would fail. The lambdas capture nothing, which
  // lets them convert to the plain function pointer in Single.
  const Single singles[] = {
      {[](SecretInventory& i) { i.provider = ""; }, R"({"provider":""})"},
      {[](SecretInventory& i) { i.provider_account = "a"; }, R"({"provider_account":"a"})"},
      {[](SecretInventory& i) { i.client = "c"; }, R"({"client":"c"})"},
      {[](SecretInventory& i) { i.project = "p"; }, R"({"project":"p"})"},
      {[](SecretInventory& i) { i.dashboard_url = "d"; }, R"({"dashboard_url":"d"})"},
      {[](SecretInventory& i) { i.runbook_url = "r"; }, R"({"runbook_url":"r"})"},
      {[](SecretInventory& i) { i.owner = "o"; }, R"({"owner":"o"})"},
      {[](SecretInventory& i) { i.usages = {{.platform = "fly"}}; },
       R"({"usages":[{"platform":"fly"}]})"},
      {[](SecretInventory& i) {
         i.links = {{"L", "u"}};
       },
       R"({"links":[{"label":"L","url":"u"}]})"},
      {[](SecretInventory& i) {
         i.party_links = {{"p", SecretPartyRole::Owner}};
       },
       R"({"party_links":[{"party_id":"p","role":"owner","primary":false}]})"},
      {[](SecretInventory& i) { i.project_ids = {""}; }, R"({"project_ids":[""]})"},
  };
  for (const Single& s : singles) {
    // A fresh object per row keeps fields set by earlier rows out of the expected text.
    SecretInventory inv;
    s.set(inv);
    EXPECT_FALSE(inv.is_empty()) << s.written;
    EXPECT_EQ(codec::to_json(inv), s.written);
  }
}

TEST(SecretInventory, WritesPresentFieldsInDeclarationOrder) {
  // Absent optional fields leave no trace in the text, as the second usage shows, whereas primary
  // is written even when false. Key order is part of the comparison, so reordering the fields
  // would break it.
  EXPECT_EQ(
      codec::to_json(full_inventory()),
      R"({"provider":"stripe","provider_account":"acct_1","client":"acme","project":"shop",)"
      R"("dashboard_url":"https://dash.example","runbook_url":"https://runbook.example","owner":"ops",)"
      R"("usages":[{"platform":"vercel","project_name":"web","project_id":"prj_1","url":"https://web.example",)"
      R"("env":"Production","first_seen":"2024-01-01T00:00:00Z","last_seen":"2024-02-01T00:00:00Z"},)"
      R"({"platform":"fly"}],"links":[{"label":"Docs","url":"https://docs.example"}],)"
      R"("party_links":[{"party_id":"party-1","role":"billing","primary":true,"linked_at":"2024-03-01T00:00:00Z"},)"
      R"({"party_id":"party-2","role":"contact","primary":false}],"project_ids":["proj-1"]})");
}

TEST(SecretInventory, RoundTrips) {
  expect_round_trip(full_inventory(), R);
  // Absent fields must come back absent, not as empty strings, for the comparison to hold.
  expect_round_trip(SecretInventory{.client = "acme"}, R);
  // The elements also come from the page, inside an inventory patch.
  for (Setting s : {R, P}) {
    expect_round_trip(kFullUsage, s);
    expect_round_trip(UsageRef{.platform = "fly", .env = "eu-west"}, s);
    expect_round_trip(NamedLink{"Docs", "https://docs.example"}, s);
    expect_round_trip(kFullPartyLink, s);
    expect_round_trip(SecretPartyLink{"party-2", SecretPartyRole::Security}, s);
  }
}

TEST(SecretInventory, Reads) {
  // None of the 11 fields is required, so an empty object and an empty array both read as an empty
  // inventory. A shorter array fills fields from the front: three elements set provider,
  // provider_account and client. Null means absent for the optional strings but is refused for a
  // list. Names match case-sensitively, so Owner is skipped just like other. Twelve elements are
  // one too many even though the extra one is null.
  const Case cases[] = {
      {"{}", R, "{}"},
      {"[]", R, "{}"},
      {R"({"provider":null,"usages":[],"Owner":"x","other":[1,{}]})", R, "{}"},
      {R"(["a","b","c"])", R, R"({"provider":"a","provider_account":"b","client":"c"})"},
      {R"([null,null,null,null,null,null,null,[],[],[],[],null])", R,
       "error: invalid length 12, expected 11 elements in sequence"},
      {R"({"usages":null})", R, "error: invalid type: null, expected a sequence"},
      {"null", R, "error: invalid type: null, expected struct SecretInventory"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<SecretInventory>(c.input, c.setting), c.expected) << c.input;
}

TEST(InventoryElements, ReadInBothSettings) {
  constexpr std::string_view kRoles =
      "one of `account`, `owner`, `billing`, `technical`, `security`, `contact`";
  // The same rows run under each setting, so the elements have to give identical results and
  // messages in both.
  for (Setting s : {R, P}) {
    // platform is the one required field: an object without it reports a missing field, an empty
    // array an invalid length, and a null there is a wrong type, not an absence. A null project_id
    // does count as absent and is dropped from the output.
    const Case usages[] = {
        {R"({"platform":"fly"})", s, R"({"platform":"fly"})"},
        {R"(["fly"])", s, R"({"platform":"fly"})"},
        {R"({"platform":"fly","env":"Production","project_id":null})", s,
         R"({"platform":"fly","env":"Production"})"},
        {R"({"project_name":"web"})", s, "error: missing field `platform`"},
        {"[]", s, "error: invalid length 0, expected struct UsageRef with 7 elements"},
        {R"({"platform":null})", s, "error: invalid type: null, expected a string"},
    };
    for (const Case& c : usages)
      EXPECT_EQ(outcome<UsageRef>(c.input, c.setting), c.expected) << c.input;

    // Both fields are required, so an array needs its full length of 2. The object form names the
    // missing field, while the array form reports the length it found.
    const Case links[] = {
        {R"(["Docs","u"])", s, R"({"label":"Docs","url":"u"})"},
        {R"({"label":"Docs"})", s, "error: missing field `url`"},
        {R"(["Docs"])", s, "error: invalid length 1, expected struct NamedLink with 2 elements"},
    };
    for (const Case& c : links)
      EXPECT_EQ(outcome<NamedLink>(c.input, c.setting), c.expected) << c.input;

    // Held in a named string because Case keeps only a view; if it were built inside the table,
    // expected would dangle by the time the loop runs.
    const std::string unknown_role =
        std::string("error: unknown variant `Owner`, expected ") + std::string(kRoles);
    // An array may stop after party_id and role: primary then defaults to false and linked_at
    // stays absent. With one element the role is missing, so the length is reported. A null
    // primary is an error, since the default stands in for a missing field and not for null. Role
    // names are case-sensitive, hence the refusal of Owner.
    const Case party_links[] = {
        {R"({"party_id":"p","role":"owner"})", s,
         R"({"party_id":"p","role":"owner","primary":false})"},
        {R"(["p","technical"])", s, R"({"party_id":"p","role":"technical","primary":false})"},
        {R"(["p","account",true,"t"])", s,
         R"({"party_id":"p","role":"account","primary":true,"linked_at":"t"})"},
        {R"(["p"])", s, "error: invalid length 1, expected struct SecretPartyLink with 4 elements"},
        {R"({"party_id":"p","role":"Owner"})", s, unknown_role},
        {R"({"party_id":"p","role":null})", s, "error: invalid type: null, expected string or map"},
        {R"({"party_id":"p","role":"owner","primary":null})", s,
         "error: invalid type: null, expected a boolean"},
    };
    for (const Case& c : party_links)
      EXPECT_EQ(outcome<SecretPartyLink>(c.input, c.setting), c.expected) << c.input;
  }
  // UsageRef has 7 fields, so 8 elements are one too many under either setting, but the wording of
  // the message differs, which is why this input can't join the shared rows above.
  EXPECT_EQ(outcome<UsageRef>(R"(["fly",null,null,null,null,null,null,null])", R),
            "error: invalid length 8, expected 7 elements in sequence");
  EXPECT_EQ(outcome<UsageRef>(R"(["fly",null,null,null,null,null,null,null])", P),
            "error: invalid length 8, expected fewer elements in array");
}

// The patch that changes nothing: only the clear flags, all false.
constexpr std::string_view kNoChange =
    R"({"clear_provider":false,"clear_provider_account":false,"clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})";

// Fills all 22 fields and sets each value together with its clear flag. The codec carries both as
// they are and doesn't let one cancel the other, so a round trip must return them unchanged.
InventoryPatch full_patch() {
  return InventoryPatch{
      .provider = "p",
      .clear_provider = true,
      .provider_account = "pa",
      .clear_provider_account = true,
      .client = "c",
      .clear_client = true,
      .project = "pr",
      .clear_project = true,
      .dashboard_url = "d",
      .clear_dashboard_url = true,
      .runbook_url = "r",
      .clear_runbook_url = true,
      .owner = "o",
      .clear_owner = true,
      .add_usages = {kFullUsage},
      .remove_usage_keys = {"vercel:prj_1:production"},
      .add_links = {{"Docs", "u"}},
      .remove_link_labels = {"Old"},
      .add_party_links = {kFullPartyLink},
      .remove_party_link_ids = {"party-9"},
      .add_project_ids = {"proj-1"},
      .remove_project_ids = {"proj-2"},
  };
}

TEST(InventoryPatch, WritesEveryFieldInDeclarationOrder) {
  // A default patch still writes its seven flags, while unset values and empty lists are left out.
  EXPECT_EQ(codec::to_json(InventoryPatch{}), kNoChange);
  EXPECT_EQ(
      codec::to_json(full_patch()),
      R"({"provider":"p","clear_provider":true,"provider_account":"pa","clear_provider_account":true,)"
      R"("client":"c","clear_client":true,"project":"pr","clear_project":true,"dashboard_url":"d",)"
      R"("clear_dashboard_url":true,"runbook_url":"r","clear_runbook_url":true,"owner":"o","clear_owner":true,)"
      R"("add_usages":[{"platform":"vercel","project_name":"web","project_id":"prj_1","url":"https://web.example",)"
      R"("env":"Production","first_seen":"2024-01-01T00:00:00Z","last_seen":"2024-02-01T00:00:00Z"}],)"
      R"("remove_usage_keys":["vercel:prj_1:production"],"add_links":[{"label":"Docs","url":"u"}],)"
      R"("remove_link_labels":["Old"],"add_party_links":[{"party_id":"party-1","role":"billing",)"
      R"("primary":true,"linked_at":"2024-03-01T00:00:00Z"}],"remove_party_link_ids":["party-9"],)"
      R"("add_project_ids":["proj-1"],"remove_project_ids":["proj-2"]})");
}

TEST(InventoryPatch, RoundTripsFromThePage) {
  expect_round_trip(full_patch(), P);
  expect_round_trip(InventoryPatch{}, P);
  // A lone value and a lone list must survive between defaults without setting any neighbouring
  // field.
  expect_round_trip(InventoryPatch{.client = "acme", .add_project_ids = {"proj-1"}}, P);
}

TEST(InventoryPatch, ReadsPageArguments) {
  // Output follows declaration order whatever the input order, so clear_provider given before
  // provider comes out after it. Of two client members the last wins, giving b. The misspelled
  // clear_clinet is ignored, so that patch changes nothing. The two-element array fills provider
  // and its flag and leaves the rest at their defaults, while 23 elements exceed the 22 fields.
  // Null is accepted for a value, but not for a flag or a list.
  const Case cases[] = {
      {"{}", P, kNoChange},
      {"[]", P, kNoChange},
      // A value stands right before its own flag, never at the front.
      {R"({"client":"acme"})", P,
       R"({"clear_provider":false,"clear_provider_account":false,"client":"acme","clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})"},
      {R"({"clear_provider":true,"provider":"aws"})", P,
       R"({"provider":"aws","clear_provider":true,"clear_provider_account":false,"clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})"},
      {R"({"provider":null,"clear_clinet":true})", P, kNoChange},
      {R"({"client":"a","client":"b","clear_client":true})", P,
       R"({"clear_provider":false,"clear_provider_account":false,"client":"b","clear_client":true,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})"},
      {R"(["aws",true])", P,
       R"({"provider":"aws","clear_provider":true,"clear_provider_account":false,"clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})"},
      {R"({"remove_project_ids":["proj-2"]})", P,
       R"({"clear_provider":false,"clear_provider_account":false,"clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false,"remove_project_ids":["proj-2"]})"},
      {R"({"add_usages":[["fly"]],"add_party_links":[{"party_id":"p","role":"owner"}]})", P,
       R"({"clear_provider":false,"clear_provider_account":false,"clear_client":false,"clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false,"add_usages":[{"platform":"fly"}],"add_party_links":[{"party_id":"p","role":"owner","primary":false}]})"},
      {R"({"clear_provider":null})", P, "error: invalid type: null, expected a boolean"},
      {R"({"add_links":null})", P, "error: invalid type: null, expected a sequence"},
      {R"({"add_usages":[{"env":"prod"}]})", P, "error: missing field `platform`"},
      {R"({"add_party_links":[{"party_id":"p","role":"boss"}]})", P,
       "error: unknown variant `boss`, expected one of `account`, `owner`, `billing`, `technical`, "
       "`security`, `contact`"},
      {R"([null,false,null,false,null,false,null,false,null,false,null,false,null,false,[],[],[],[],[],[],[],[],0])",
       P, "error: invalid length 23, expected fewer elements in array"},
      {"null", P, "error: invalid type: null, expected struct InventoryPatch"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<InventoryPatch>(c.input, c.setting), c.expected) << c.input;
}

}  // namespace
}  // namespace tovrik_proto
