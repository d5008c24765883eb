// How the organisation commands read the page's records and what reaches the
// daemon: each row is an argument object and either the exact request sent
// or the exact refusal (then nothing is sent).

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "command_invoke.hpp"
#include "fake_daemon.hpp"

namespace {

using wenvara_test::FakeDaemon;

// One reading case. The row does not say whether it expects a send or a refusal: `check_rows`
// finds out from the daemon which of the two happened, and the text of `outcome` then has to
// match.
struct Row {
  std::string args;
  std::string outcome;  // the method object sent, or the refusal's JSON string
};

// The method object of a request body, without the envelope around it.
std::string method_of(const std::string& body) {
  // The leading comma matters. The method object itself starts with {"method": and so cannot
  // match; only the envelope's member, which follows another one, does.
  const auto at = body.find(R"(,"method":)");
  // The searched text is 10 characters long, so the object starts at at + 10. Taking size - at -
  // 11 characters stops one short of the end and drops the envelope's closing brace. This relies
  // on the method being the envelope's last member. A body without the marker is returned whole,
  // so that a mismatch shows it in full.
  return at == std::string::npos ? body : body.substr(at + 10, body.size() - at - 11);
}

// Runs every row against one daemon that accepts whatever it is sent.
void check_rows(std::string_view command, std::string_view scenario,
                std::initializer_list<Row> rows) {
  // The scenarios in this file list one reply per method while many rows send, so the rows depend
  // on the fake daemon answering repeated calls from that single entry.
  FakeDaemon daemon(scenario);
  wenvara_ui_lib::core::Services services;
  services.daemon = wenvara_ui_lib::ipc::Endpoint::at(daemon.socket_path());
  for (const Row& row : rows) {
    // The daemon's record grows across the rows, so each row is judged by the difference from this
    // count.
    const std::size_t before = daemon.requests().size();
    const wenvara_test::Answer answer =
        wenvara_test::invoke(services, std::string(command), row.args);
    const auto requests = daemon.requests();
    // No new request means that the arguments were refused before anything was sent. A row that
    // was meant to be sent but was refused fails here too, as its outcome is a method object and
    // not the refusal string.
    if (requests.size() == before) {
      EXPECT_FALSE(answer.ok) << row.args;
      EXPECT_EQ(answer.json, row.outcome) << row.args;
    } else {
      EXPECT_TRUE(answer.ok) << row.args << " -> " << answer.json;
      // Exactly one request per command. A failed ASSERT returns from this helper, so the
      // remaining rows are skipped, whereas the EXPECT checks let them run on.
      ASSERT_EQ(requests.size(), before + 1) << row.args;
      EXPECT_EQ(method_of(requests.back()), row.outcome) << row.args;
    }
  }
}

// The refusal as the page gets it: a JSON string, quotes included. The reason is inserted as it
// stands, so a row whose reason contains quotes must pass them already escaped for JSON, as the
// `stripe` row does. Key comes before command here, and swapping the two still compiles.
std::string refusal(std::string_view key, std::string_view command, std::string_view reason) {
  return "\"invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(reason) + "\"";
}

// An absent key names the command and the key twice, once in the common frame and once in the
// reason. The parameter order is the reverse of `refusal`: command first, then key.
std::string missing_key(std::string_view command, std::string_view key) {
  return refusal(key, command,
                 "command " + std::string(command) + " missing required key " + std::string(key));
}

// Only has to be a reply that `set_inventory` accepts. The rows check that the answer succeeded
// and what was sent, not the contents of this record.
constexpr std::string_view kDescribe =
    R"({"secret_set_inventory":[{"result":{"kind":"describe","secret":{"name":"api","kind":"api_key",)"
    R"("scope":null,"created_at":"t0","last_used_at":null,"purpose":null},)"
    R"("stats":{"last_7d":{"ok":0,"denied":0,"error":0}}}}]})";

// The name is fixed, so each row that is sent must ask for `api`. The patch is the complete object
// with its braces.
std::string inventory_sent(std::string_view patch) {
  return R"({"method":"secret_set_inventory","name":"api","patch":)" + std::string(patch) +
         R"(,"role":"ui"})";
}
// For faults inside `patch` only. A missing `patch` or `name` has a different reason and goes
// through `missing_key`.
std::string inventory_refused(std::string_view reason) {
  return refusal("patch", "set_inventory", reason);
}

// The flags without braces, so that list fields can be appended after them. They stand side by
// side only when no value is given: a value is written just before its own flag, as in
// "owner":"o","clear_owner":false. Rows that set a value therefore mostly spell the object out.
const std::string kSevenFlags =
    R"("clear_provider":false,"clear_provider_account":false,"clear_client":false,)"
    R"("clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false)";

// Inventory patches have the most field kinds: seven values with a clear flag each, and eight
// lists. The kinds treat null differently. A null value counts as absent, while a null flag or
// list is refused.
TEST(InventoryPatchReading, RowsAsSent) {
  const std::string flags = kSevenFlags;
  // The positional form follows the writer's field order, and 7 pairs plus 8 lists make 22 places,
  // so the array with 23 entries is refused even though its extra entry is just 0. Nested records
  // may be positional as well: ["fly",null,"f1"] skips the project name and sets the project id.
  // Empty lists are left out of the request, but repeated entries such as p2, p2 are passed on, as
  // removing duplicates is not done here. A party link without `primary` is sent with false.
  check_rows(
      "set_inventory", kDescribe,
      {
          {R"({"name":"api","patch":{}})", inventory_sent("{" + flags + "}")},
          {R"({"name":"api","patch":{"clear_client":true}})",
           inventory_sent(
               R"({"clear_provider":false,"clear_provider_account":false,"clear_client":true,)"
               R"("clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})")},
          // Misspelled and camelCase keys are skipped; the rest still applies.
          {R"({"name":"api","patch":{"clearClient":true,"provder":"x","Owner":"y","owner":"o"}})",
           inventory_sent(
               R"({"clear_provider":false,"clear_provider_account":false,"clear_client":false,)"
               R"("clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"owner":"o","clear_owner":false})")},
          // An empty text is a value, not a clear; a value and its flag go together as given.
          {R"({"name":"api","patch":{"provider":"","client":" acme ","clear_client":true}})",
           inventory_sent(
               R"({"provider":"","clear_provider":false,"clear_provider_account":false,"client":" acme ","clear_client":true,)"
               R"("clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})")},
          {R"({"name":"api","patch":{"provider":null,"owner":null}})",
           inventory_sent("{" + flags + "}")},
          {R"({"name":"api","patch":{"remove_project_ids":["p2","p2"],"add_project_ids":["p1"],)"
           R"("remove_party_link_ids":["x"],"remove_link_labels":["Docs"],"remove_usage_keys":["a:b:c"],)"
           R"("add_usages":[{"url":null,"env":"prod","platform":"vercel","project_name":"web"},["fly",null,"f1"]],)"
           R"("add_links":[{"url":"https://d","label":"Docs","extra":1},["Runbook","https://r"]],)"
           R"("add_party_links":[{"party_id":"p1","role":"billing"},["p2","owner",true,"t1"]]}})",
           inventory_sent(
               "{" + flags +
               R"(,"add_usages":[{"platform":"vercel","project_name":"web","env":"prod"},{"platform":"fly","project_id":"f1"}],)"
               R"("remove_usage_keys":["a:b:c"],"add_links":[{"label":"Docs","url":"https://d"},{"label":"Runbook","url":"https://r"}],)"
               R"("remove_link_labels":["Docs"],"add_party_links":[{"party_id":"p1","role":"billing","primary":false},)"
               R"({"party_id":"p2","role":"owner","primary":true,"linked_at":"t1"}],"remove_party_link_ids":["x"],)"
               R"("add_project_ids":["p1"],"remove_project_ids":["p2","p2"]})")},
          // Positional: provider and its clear flag, the rest at defaults.
          {R"({"name":"api","patch":["stripe",true]})",
           inventory_sent(
               R"({"provider":"stripe","clear_provider":true,"clear_provider_account":false,"clear_client":false,)"
               R"("clear_project":false,"clear_dashboard_url":false,"clear_runbook_url":false,"clear_owner":false})")},
          {R"({"name":"api","patch":[null,false,null,false,null,false,null,false,null,false,null,false,null,false,[],[],[],[],[],[],[],[],0]})",
           inventory_refused("invalid length 23, expected fewer elements in array")},
          {R"({"name":"api","patch":{"clear_owner":null}})",
           inventory_refused("invalid type: null, expected a boolean")},
          {R"({"name":"api","patch":{"add_project_ids":null}})",
           inventory_refused("invalid type: null, expected a sequence")},
          {R"({"name":"api","patch":{"add_project_ids":["p1",2]}})",
           inventory_refused("invalid type: integer `2`, expected a string")},
          {R"({"name":"api","patch":{"add_links":[{"label":"Docs"}]}})",
           inventory_refused("missing field `url`")},
          {R"({"name":"api","patch":{"add_links":[["Docs"]]}})",
           inventory_refused("invalid length 1, expected struct NamedLink with 2 elements")},
          {R"({"name":"api","patch":{"add_usages":[{"env":"prod"}]}})",
           inventory_refused("missing field `platform`")},
          {R"({"name":"api","patch":{"add_party_links":[{"party_id":"p1","role":"boss"}]}})",
           inventory_refused("unknown variant `boss`, expected one of `account`, `owner`, "
                             "`billing`, `technical`, `security`, `contact`")},
          {R"({"name":"api","patch":{"add_party_links":[{"role":"owner"}]}})",
           inventory_refused("missing field `party_id`")},
          // Keys are examined in byte order: `clear_owner` before `provider`.
          {R"({"name":"api","patch":{"provider":5,"clear_owner":null}})",
           inventory_refused("invalid type: null, expected a boolean")},
          {R"({"name":"api","patch":null})",
           inventory_refused("invalid type: null, expected struct InventoryPatch")},
          {R"({"name":"api","patch":"stripe"})",
           inventory_refused(
               "invalid type: string \\\"stripe\\\", expected struct InventoryPatch")},
          {R"({"name":"api"})", missing_key("set_inventory", "patch")},
          {R"({"patch":{}})", missing_key("set_inventory", "name")},
      });
}

// The result object alone; `space_scenario` adds the wrapping. It leaves out the icon, color,
// order and anchor, which the reader fills in.
constexpr std::string_view kSpace =
    R"({"kind":"space","space":{"id":"s1","name":"Work","slug":"work","created_at":"t0"}})";

// Scripts create and update with the same reply, so the draft and patch tests can share it.
std::string space_scenario() {
  return R"({"space_create":[{"result":)" + std::string(kSpace) +
         R"(}],"space_update":[{"result":)" + std::string(kSpace) + "}]}";
}

// The draft has to be given as the daemon sees it, with the defaults for icon, color and anchor
// filled in.
std::string space_draft_sent(std::string_view draft) {
  return R"({"method":"space_create","draft":)" + std::string(draft) + R"(,"role":"ui"})";
}

// For a draft, leaving a field out and giving null are not the same: without `icon` the request
// says box, but a null icon is refused. Only `name` has no default.
TEST(SpaceDraftReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("draft", "space_create", reason);
  };
  // Names are sent untrimmed, as " Lab " shows, and the unknown key `Name` does not replace
  // `name`. An icon may also be written as a map with a null value, so {"flask":null} is sent as
  // "flask". A filter rule is completed with explicit nulls, unlike the draft's other parts. In
  // the positional form one entry is enough, since the other three have defaults; none fails for
  // want of a name, and five exceed the four fields.
  check_rows(
      "space_create", space_scenario(),
      {
          {R"({"draft":{"name":"Work"}})",
           space_draft_sent(
               R"({"name":"Work","icon":"box","color":"neutral","anchor":{"kind":"manual"}})")},
          {R"({"draft":{"anchor":{"kind":"filter","rule":{"provider":"aws","env":"prod"}},"color":"iris","icon":{"flask":null},"name":" Lab ","Name":"x"}})",
           space_draft_sent(
               R"({"name":" Lab ","icon":"flask","color":"iris","anchor":{"kind":"filter","rule":)"
               R"({"provider":"aws","project":null,"client":null,"env":"prod","tier":null}}})")},
          {R"({"draft":["Work","code","sky",{"kind":"party","party_id":"p1"}]})",
           space_draft_sent(
               R"({"name":"Work","icon":"code","color":"sky","anchor":{"kind":"party","party_id":"p1"}})")},
          {R"({"draft":["Work"]})",
           space_draft_sent(
               R"({"name":"Work","icon":"box","color":"neutral","anchor":{"kind":"manual"}})")},
          {R"({"draft":[]})",
           refused("invalid length 0, expected struct SpaceDraft with 4 elements")},
          {R"({"draft":["Work","box","sky",{"kind":"manual"},1]})",
           refused("invalid length 5, expected fewer elements in array")},
          {R"({"draft":{"name":"Work","icon":null}})",
           refused("invalid type: null, expected string or map")},
          {R"({"draft":{"name":"Work","anchor":null}})",
           refused("invalid type: null, expected internally tagged enum SpaceAnchor")},
          {R"({"draft":{"icon":"code"}})", refused("missing field `name`")},
          {R"({"draft":{"name":null}})", refused("invalid type: null, expected a string")},
          {R"({"draft":{"name":"Work","color":"Sky"}})",
           refused("unknown variant `Sky`, expected one of `neutral`, `sky`, `moss`, `amber`, "
                   "`rust`, `iris`")},
          {R"({"draft":null})", refused("invalid type: null, expected struct SpaceDraft")},
          {R"({})", missing_key("space_create", "draft")},
      });
}

// Works for rows with the id s1 only. What a patch leaves out is also absent from the expected
// text, since a space patch has no clear flags.
std::string space_patch_sent(std::string_view patch) {
  return R"({"method":"space_update","id":"s1","patch":)" + std::string(patch) + R"(,"role":"ui"})";
}

// Without clear flags, null on an optional field means no change, so a patch made of nulls is sent
// as {}. A present value is sent even if it is zero, false or empty.
TEST(SpacePatchReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("patch", "space_update", reason);
  };
  // The `order` rows sit on the edges of an unsigned 32-bit number: 4294967295 is sent, while
  // 4294967296 and -1 are refused instead of wrapping. Positionally, `order` is the fourth of
  // eight fields, so ["N",null,null,7] sets the name and the order, and nine entries are too many.
  // In the row without `id`, the patch is malformed too, yet the missing id is what gets reported:
  // the id is read first.
  check_rows(
      "space_update", space_scenario(),
      {
          {R"({"id":"s1","patch":{}})", space_patch_sent("{}")},
          {R"({"id":"s1","patch":{"name":null,"icon":null,"color":null,"order":null,"anchor":null,"confidential":null}})",
           space_patch_sent("{}")},
          {R"({"id":"s1","patch":{"add_include":[],"addInclude":["x"],"order":0}})",
           space_patch_sent(R"({"order":0})")},
          {R"({"id":"s1","patch":{"confidential":false,"remove_include":["b"],"add_include":["a","a"],)"
           R"("anchor":{"kind":"project","project_id":"pr1"},"order":4294967295,"color":"rust","icon":"moon","name":""}})",
           space_patch_sent(
               R"({"name":"","icon":"moon","color":"rust","order":4294967295,"anchor":{"kind":"project","project_id":"pr1"},)"
               R"("add_include":["a","a"],"remove_include":["b"],"confidential":false})")},
          {R"({"id":"s1","patch":["N",null,null,7]})",
           space_patch_sent(R"({"name":"N","order":7})")},
          {R"({"id":"s1","patch":[null,null,null,null,null,[],[],null,null]})",
           refused("invalid length 9, expected fewer elements in array")},
          {R"({"id":"s1","patch":{"order":-1}})",
           refused("invalid value: integer `-1`, expected u32")},
          {R"({"id":"s1","patch":{"order":4294967296}})",
           refused("invalid value: integer `4294967296`, expected u32")},
          {R"({"id":"s1","patch":{"add_include":null}})",
           refused("invalid type: null, expected a sequence")},
          {R"({"id":"s1","patch":{"confidential":"yes"}})",
           refused("invalid type: string \\\"yes\\\", expected a boolean")},
          {R"({"id":"s1","patch":7})",
           refused("invalid type: integer `7`, expected struct SpacePatch")},
          {R"({"patch":7})", missing_key("space_update", "id")},
          {R"({"id":"s1"})", missing_key("space_update", "patch")},
      });
}

// The same small record answers both methods. Its values need not match the rows, as only success
// is checked on the reply.
constexpr std::string_view kPartyScenario =
    R"({"party_create":[{"result":{"kind":"party","party":{"id":"p1","kind":"person","name":"Ann","created_at":"t0"}}}],)"
    R"("party_update":[{"result":{"kind":"party","party":{"id":"p1","kind":"person","name":"Ann","created_at":"t0"}}}]})";

// Unlike a space draft, a party draft has no defaults to fill in: optional fields that were not
// given do not appear.
std::string party_draft_sent(std::string_view draft) {
  return R"({"method":"party_create","draft":)" + std::string(draft) + R"(,"role":"ui"})";
}

// Both `kind` and `name` are required, and an empty draft is refused for `kind`, the first of
// them. Being an enum, a null `kind` gives a different reason than a null `name`.
TEST(PartyDraftReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("draft", "party_create", reason);
  };
  // Optional texts are not checked for meaning: no-at-sign is sent as an email, and an empty text
  // is sent, while null is dropped. A positional draft needs at least two entries. The length
  // error for ["person"] names 7 elements, the full number of fields, not the number required;
  // eight entries are refused as too many.
  check_rows(
      "party_create", kPartyScenario,
      {
          {R"({"draft":{"kind":"person","name":"Ann"}})",
           party_draft_sent(R"({"kind":"person","name":"Ann"})")},
          {R"({"draft":{"kind":"person","name":"Ann","legal_name":null,"notes":"x"}})",
           party_draft_sent(R"({"kind":"person","name":"Ann"})")},
          {R"({"draft":{"phone":"1","email":"no-at-sign","title":"","domain":"d","legal_name":"","name":" Ann ","kind":"person"}})",
           party_draft_sent(
               R"({"kind":"person","name":" Ann ","legal_name":"","domain":"d","title":"","email":"no-at-sign","phone":"1"})")},
          {R"({"draft":["organization","Acme",null,"acme.io"]})",
           party_draft_sent(R"({"kind":"organization","name":"Acme","domain":"acme.io"})")},
          {R"({"draft":["person"]})",
           refused("invalid length 1, expected struct PartyDraft with 7 elements")},
          {R"({"draft":["person","Ann",null,null,null,null,null,null]})",
           refused("invalid length 8, expected fewer elements in array")},
          {R"({"draft":{"kind":"Person","name":"Ann"}})",
           refused("unknown variant `Person`, expected `organization` or `person`")},
          {R"({"draft":{"kind":"person"}})", refused("missing field `name`")},
          {R"({"draft":{}})", refused("missing field `kind`")},
          {R"({"draft":{"kind":null,"name":"Ann"}})",
           refused("invalid type: null, expected string or map")},
          {R"({"draft":{"kind":"person","name":null}})",
           refused("invalid type: null, expected a string")},
          {R"({"draft":{"kind":"person","name":"Ann","email":false}})",
           refused("invalid type: boolean `false`, expected a string")},
          {R"({"draft":true})",
           refused("invalid type: boolean `true`, expected struct PartyDraft")},
      });
}

// The id p1 is fixed, so rows that are sent must use it. The patch text has to include all five
// clear flags, even when they are false.
std::string party_patch_sent(std::string_view patch) {
  return R"({"method":"party_update","id":"p1","patch":)" + std::string(patch) + R"(,"role":"ui"})";
}

// A party patch can clear the optional texts but not the name. There is no such flag, so
// `clear_name` is skipped like any unknown key.
TEST(PartyPatchReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("patch", "party_update", reason);
  };
  // The patch as sent when nothing changes. Both {} and [] lead to it, because every field may be
  // left out; a draft given as [] would be refused for its required fields.
  const std::string none =
      R"({"clear_legal_name":false,"clear_domain":false,"clear_title":false,"clear_email":false,"clear_phone":false})";
  // A value and its flag are passed on together even when they seem to disagree, as with email "e"
  // and `clear_email` true: the choice between them is not made on this side. Positionally,
  // ["N",null,true] sets the name, leaves the legal name out and raises its clear flag. One name
  // and five pairs make 11 places, so 12 entries are refused. The row with a null patch and no id
  // again reports the id first.
  check_rows(
      "party_update", kPartyScenario,
      {
          {R"({"id":"p1","patch":{}})", party_patch_sent(none)},
          {R"({"id":"p1","patch":{"clear_email":true,"clear_name":true}})",
           party_patch_sent(
               R"({"clear_legal_name":false,"clear_domain":false,"clear_title":false,"clear_email":true,"clear_phone":false})")},
          {R"({"id":"p1","patch":{"phone":"","email":"e","clear_email":true,"name":"N"}})",
           party_patch_sent(
               R"({"name":"N","clear_legal_name":false,"clear_domain":false,"clear_title":false,"email":"e","clear_email":true,"phone":"","clear_phone":false})")},
          {R"({"id":"p1","patch":["N",null,true]})",
           party_patch_sent(
               R"({"name":"N","clear_legal_name":true,"clear_domain":false,"clear_title":false,"clear_email":false,"clear_phone":false})")},
          {R"({"id":"p1","patch":[]})", party_patch_sent(none)},
          {R"({"id":"p1","patch":[null,null,false,null,false,null,false,null,false,null,false,null]})",
           refused("invalid length 12, expected fewer elements in array")},
          {R"({"id":"p1","patch":{"clear_email":null}})",
           refused("invalid type: null, expected a boolean")},
          {R"({"patch":null})", missing_key("party_update", "id")},
          {R"({"id":"p1"})", missing_key("party_update", "patch")},
          {R"({"id":"p1","patch":null})",
           refused("invalid type: null, expected struct PartyPatch")},
      });
}

// Gives only the fields a project cannot do without here; status and confidential are absent, and
// the answer must still succeed.
constexpr std::string_view kProjectScenario =
    R"({"project_create":[{"result":{"kind":"project","project":{"id":"w1","name":"Web","slug":"web","created_at":"t0"}}}],)"
    R"("project_update":[{"result":{"kind":"project","project":{"id":"w1","name":"Web","slug":"web","created_at":"t0"}}}]})";

// Expects the draft in the order name, party, repository path, aliases, with absent optional
// fields and empty aliases left out.
std::string project_draft_sent(std::string_view draft) {
  return R"({"method":"project_create","draft":)" + std::string(draft) + R"(,"role":"ui"})";
}

// Aliases are the draft's one list: absent and [] both send nothing, but null is refused, in
// contrast to the optional texts, where null means absent.
TEST(ProjectDraftReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("draft", "project_create", reason);
  };
  // Texts pass through untouched, so the empty name, the empty party id and the aliases " w", "w",
  // "w" keep their spaces and repeats. A `slug` from the page is skipped as an unknown key, and
  // with nothing else given the complaint is the missing name. The array form stops at four
  // fields: ["Web",null,"/src"] skips the party, and a fifth entry is refused even when null.
  check_rows(
      "project_create", kProjectScenario,
      {
          {R"({"draft":{"name":"Web"}})", project_draft_sent(R"({"name":"Web"})")},
          {R"({"draft":{"name":"Web","aliases":[],"slug":"x","party_id":null}})",
           project_draft_sent(R"({"name":"Web"})")},
          {R"({"draft":{"aliases":[" w","w","w"],"repo_path":"/src/web","party_id":"","name":""}})",
           project_draft_sent(
               R"({"name":"","party_id":"","repo_path":"/src/web","aliases":[" w","w","w"]})")},
          {R"({"draft":["Web",null,"/src"]})",
           project_draft_sent(R"({"name":"Web","repo_path":"/src"})")},
          {R"({"draft":[]})",
           refused("invalid length 0, expected struct ProjectDraft with 4 elements")},
          {R"({"draft":["Web",null,null,[],null]})",
           refused("invalid length 5, expected fewer elements in array")},
          {R"({"draft":{"name":"Web","aliases":null}})",
           refused("invalid type: null, expected a sequence")},
          {R"({"draft":{"name":"Web","aliases":["w",1]}})",
           refused("invalid type: integer `1`, expected a string")},
          {R"({"draft":{"slug":"web"}})", refused("missing field `name`")},
          {R"({"draft":{"name":null}})", refused("invalid type: null, expected a string")},
      });
}

// Rows that are sent must carry the id w1. The given patch text includes both clear flags, as they
// are written whether raised or not.
std::string project_patch_sent(std::string_view patch) {
  return R"({"method":"project_update","id":"w1","patch":)" + std::string(patch) +
         R"(,"role":"ui"})";
}

// A project patch mixes the rules seen above: optional values where null means no change, flags
// and lists where null is refused, and `status`, whose names are matched with their case.
TEST(ProjectPatchReading, RowsAsSent) {
  const auto refused = [](std::string_view reason) {
    return refusal("patch", "project_update", reason);
  };
  // Kept without braces so that a name can be put before it and `status` or `confidential` after
  // it. It does not fit a patch that sets the repository path, since that value is written between
  // the two flags; the row that does so writes the object out.
  const std::string flags = R"("clear_party_id":false,"clear_repo_path":false)";
  // Adding and removing the same alias in one patch is sent as given, with no cancelling out. An
  // empty `add_aliases` is dropped, but `confidential` set to false is sent, because the page
  // stated it. The positional form has nine places, so ten entries are refused. The row without
  // `id` has a wrong `status` as well and still reports only the id.
  check_rows(
      "project_update", kProjectScenario,
      {
          {R"({"id":"w1","patch":{}})", project_patch_sent("{" + flags + "}")},
          {R"({"id":"w1","patch":{"status":"archived"}})",
           project_patch_sent("{" + flags + R"(,"status":"archived"})")},
          {R"({"id":"w1","patch":{"status":null,"confidential":null,"add_aliases":[]}})",
           project_patch_sent("{" + flags + "}")},
          {R"({"id":"w1","patch":{"confidential":false,"addAliases":["x"]}})",
           project_patch_sent("{" + flags + R"(,"confidential":false})")},
          {R"({"id":"w1","patch":{"confidential":true,"remove_aliases":["a"],"add_aliases":["a"],"status":"active",)"
           R"("clear_repo_path":true,"repo_path":"/r","clear_party_id":true,"party_id":"p1","name":" Web "}})",
           project_patch_sent(
               R"({"name":" Web ","party_id":"p1","clear_party_id":true,"repo_path":"/r","clear_repo_path":true,)"
               R"("status":"active","add_aliases":["a"],"remove_aliases":["a"],"confidential":true})")},
          {R"({"id":"w1","patch":["Web"]})", project_patch_sent(R"({"name":"Web",)" + flags + "}")},
          {R"({"id":"w1","patch":[null,null,false,null,false,null,[],[],null,null]})",
           refused("invalid length 10, expected fewer elements in array")},
          {R"({"id":"w1","patch":{"status":"Archived"}})",
           refused("unknown variant `Archived`, expected `active` or `archived`")},
          {R"({"id":"w1","patch":{"add_aliases":null}})",
           refused("invalid type: null, expected a sequence")},
          {R"({"id":"w1","patch":{"clear_party_id":null}})",
           refused("invalid type: null, expected a boolean")},
          {R"({"patch":{"status":7}})", missing_key("project_update", "id")},
          {R"({"id":"w1","patch":"archived"})",
           refused("invalid type: string \\\"archived\\\", expected struct ProjectPatch")},
      });
}

}  // namespace
