/*
 * Checks the body of a reply by placing each result text inside a complete ok reply and reading
 * the whole thing. A table with one entry per kind drives the test that picks the right reader,
 * and also supplies the list of names expected in errors. Further tables cover payloads that read,
 * payloads that fail, and the position given with each fault. The last tests look at a default for
 * describe and at the envelope itself, for both ok and err outcomes.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/response.hpp"

namespace tovrik_proto::ipc {
namespace {

// Pastes the result in unchanged, so it must already be JSON. The envelope is one line with
// nothing after its closing brace; at_end depends on that when it turns the length into a column.
std::string ok_reply(std::string_view result) {
  return R"({"id":"r1","status":"ok","result":)" + std::string(result) + "}";
}

// The body written back compactly, or the reader's message.
std::string read_result(std::string_view result) {
  auto reply = read_reply(ok_reply(result));
  // Must come before the line below, since a failed read has no outcome to look into.
  if (!reply) return reply.error().message;
  // std::get throws if the outcome is not the ok one. The envelope from ok_reply states status ok,
  // so a reply that was read is expected to hold it.
  return codec::to_json(std::get<OutcomeOk>(reply->outcome).result);
}

// A body fault is found only once the envelope is read, so it points just past
// the envelope's closing brace.
std::string at_end(std::string_view result, std::string_view message) {
  return std::string(message) + " at line 1 column " + std::to_string(ok_reply(result).size());
}

// These record texts are shared by the object and the array form of a kind: the record itself
// stays an object in both, only the body around it changes. Being constexpr, they are ready before
// the table below builds strings from them at start-up.
constexpr std::string_view kMeta = R"({"name":"gh","kind":"token","created_at":"t"})";
constexpr std::string_view kParty = R"({"id":"p","kind":"person","name":"n","created_at":"t"})";
// Has no created_at, so the reader for a full party would refuse it. Since both kinds use the key
// party, this shows up a party kind sent to the wrong reader.
constexpr std::string_view kPartyView = R"({"id":"p","kind":"person","name":"n"})";
constexpr std::string_view kProject = R"({"id":"j","name":"n","slug":"s","created_at":"t"})";
// Neither project text fits the other's reader: this one lacks the name that Project requires, and
// the full project above lacks the status that the view requires.
constexpr std::string_view kProjectView = R"({"id":"j","status":"active"})";
constexpr std::string_view kSpace = R"({"id":"s","name":"n","slug":"s","created_at":"t"})";
constexpr std::string_view kSpaceView = R"({"id":"s","order":0})";
// Every list is present but empty, and the two strings are the survivor's, so the text is small
// yet has all the keys in place.
constexpr std::string_view kPlan =
    R"({"survivor_id":"a","survivor_name":"b","absorbed_ids":[],"absorbed_names":[],)"
    R"("affected_secrets":[],"kept_aliases":[],"already_merged":[]})";

// Makes one member such as `"party":{...}`, without braces or a comma around it. Only the key gets
// quotes; the value goes in as it is, so a string value would have to bring its own.
std::string with(std::string_view key, std::string_view value) {
  return "\"" + std::string(key) + "\":" + std::string(value);
}

// One kind with the two fragments its test texts are built from. The fragments have no outer
// brackets and no leading comma, because the kind may go before or after the members. They are
// std::string since some rows are joined from the record texts above.
struct KindCase {
  std::string_view name;
  std::string members;   // object form, beside `kind`
  std::string elements;  // array form, after the kind
};

// Every kind in index order, with just the fields it cannot do without.
const KindCase kKinds[] = {
    {"strength_report", R"("checked":0,"entries":[])", "0,[]"},
    {"status", R"("protocol_version":13,"unlocked":true,"vault_path":"/v")", R"(13,true,"/v")"},
    {"ok", "", "null"},
    {"list", R"("secrets":[])", "[]"},
    {"describe", with("secret", kMeta), std::string(kMeta)},
    {"party", with("party", kParty), std::string(kParty)},
    {"party_view", with("party", kPartyView), std::string(kPartyView)},
    {"parties", R"("parties":[])", "[]"},
    {"party_views", R"("parties":[])", "[]"},
    {"project", with("project", kProject), std::string(kProject)},
    {"project_view", with("project", kProjectView), std::string(kProjectView)},
    {"projects", R"("projects":[])", "[]"},
    {"spaces", R"("spaces":[])", "[]"},
    {"space_views", R"("spaces":[])", "[]"},
    {"space", with("space", kSpace), std::string(kSpace)},
    {"space_view", with("space", kSpaceView), std::string(kSpaceView)},
    {"merge_plan", with("plan", kPlan), std::string(kPlan)},
    {"project_views", R"("projects":[])", "[]"},
    {"resolved", R"("value_b64":"dg==")", R"("dg==")"},
    {"audit", R"("entries":[])", "[]"},
    {"secret_history", R"("name":"gh","entries":[])", R"("gh",[])"},
    {"scrub_set", R"("values":[])", "[]"},
    {"pending_approvals", R"("requests":[])", "[]"},
    {"pending_reveal_requests", R"("requests":[])", "[]"},
    {"grants", R"("grants":[])", "[]"},
    {"rendered", R"("dest_path":"d","secrets_used":[],"gitignored":false)", R"("d",[],false)"},
    {"taint_status", R"("tainted":false,"names":[])", "false,[]"},
    {"captured", R"("name":"gh","bytes":0)", R"("gh",0)"},
    {"purge_token", R"("token":"k","expires_at":"t")", R"("k","t")"},
    {"backup_import_report", R"("added":0,"overwritten":0,"skipped":0)", "0,0,0"},
    {"pair_init_started",
     R"("pair_session":"s","pairing_code":[],"outbound_msg_b64":"m","qr_uri":"q")",
     R"("s",[],"m","q")"},
    {"pair_init_finished", R"("sealed_handoff_b64":"h","repo_id":"r")", R"("h","r")"},
    {"pair_accept_started", R"("pair_session":"s","outbound_msg_b64":"m")", R"("s","m")"},
    {"pair_accept_finished", R"("repo_id":"r")", R"("r")"},
    {"sync_status", R"("paired":false,"device_id":"d")", R"(false,null,"d",null)"},
    {"sync_report", R"("pulled":0,"pushed":0,"kept_local":0,"rejected_remote":0)", "0,0,0,0"},
    {"capabilities",
     R"("os":"linux","arch":"x86_64","biometric_keystore":false,"os_keystore_usable":true,)"
     R"("ever_installed":false,"vault_present":true)",
     R"("linux","x86_64",false,true,false,true)"},
    {"first_run_result",
     R"("vault_initialized":true,"unlock_outcome":"no_keychain","first_secret_added":false,)"
     R"("hooks_registered":false,"mcp_registered":false)",
     R"(true,"no_keychain",false,false,false)"},
    {"restash_result", R"("unlock_outcome":"dpapi")", R"("dpapi")"},
    {"breach_report", R"("results":[])", "[]"},
    {"unlock_method_status", R"("configured_mode":"keychain","biometric_available":false,"os":"l")",
     R"("keychain",null,null,false,"l")"},
    {"browser_candidates", R"("exact":[],"related":[])", "[],[]"},
    {"browser_fill_values", R"("values":[])", "[]"},
    {"browser_saved", R"("name":"gh")", R"("gh")"},
    {"browser_taint", R"("dom":false,"network":true)", "false,true"},
    {"browser_fill_requested", R"("request_id":"q")", R"("q")"},
    {"browser_requests", R"("requests":[])", "[]"},
};

// Proves for each kind that its name and its number lead to the same reader, wherever the kind
// stands in the body. Only the choice is checked here; the contents of the payloads are compared
// in the tests further down.
TEST(ResponseBody, EveryKindDispatchesToItsReader) {
  // The position in the table is used as the kind's number, so a new kind has to go in at its own
  // index and raise this count. The same 47 appears in the out-of-range messages of the next test.
  ASSERT_EQ(std::size(kKinds), 47u);
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    const KindCase& k = kKinds[i];
    const std::string name = "\"" + std::string(k.name) + "\"";
    // The comma belongs to the fragment and not to the form, because ok has no members: with a
    // fixed comma its text would be `{"kind":"ok",}`, which is not JSON.
    const std::string members = k.members.empty() ? "" : "," + k.members;
    const std::string elements = k.elements.empty() ? "" : "," + k.elements;
    // For status, at index 1, the five forms are the kind by name first, by name last, by number,
    // and then the arrays `["status",13,true,"/v"]` and `[1,13,true,"/v"]`. With the kind last,
    // the reader meets the members before it knows which fields to expect, so it cannot simply
    // read in one pass from left to right.
    const std::string forms[] = {
        "{\"kind\":" + name + members + "}",
        "{" + k.members + (k.members.empty() ? "" : ",") + "\"kind\":" + name + "}",
        "{\"kind\":" + std::to_string(i) + members + "}",
        "[" + name + elements + "]",
        "[" + std::to_string(i) + elements + "]",
    };
    for (const std::string& form : forms) {
      auto reply = read_reply(ok_reply(form));
      // A failed read ends the whole test at this point, as there is no body to inspect. The form
      // is printed first, so the kind and the layout can be told from the output.
      ASSERT_TRUE(reply) << form << ": " << reply.error().message;
      const ResponseBody& body = std::get<OutcomeOk>(reply->outcome).result;
      // Index and name are both compared: the index ties the kind to its place among the
      // alternatives, the name to its spelling, and a swap of two entries would upset one of them.
      EXPECT_EQ(kind_index(body), i) << form;
      EXPECT_EQ(kind_name(body), k.name) << form;
    }
  }
}

// Builds the list of names that an unknown kind is answered with, in table order. Taking it from
// the table keeps the expected text in step when a kind is added, and it also pins that the
// message lists the kinds by index.
std::string all_kind_names() {
  std::string list = "one of ";
  for (const KindCase& k : kKinds) {
    // Comparing addresses tells the first row from the others without a counter. This works
    // because k is a reference into the table and not a copy.
    if (&k != &kKinds[0]) list += ", ";
    list += "`" + std::string(k.name) + "`";
  }
  return list;
}

// Covers the ways in which the kind cannot be determined, before any payload field matters: an
// unknown name, a number out of range, a wrong type, a missing or repeated key, and a body that is
// neither object nor array.
TEST(ResponseBody, SelectsTheKindOrFails) {
  // Both members own their text, as the first two messages are put together at run time from the
  // list of names.
  struct Case {
    std::string result;
    std::string message;
  };
  // Valid numbers run from 0 to 46, so 47 is the first one refused and gets a range message, while
  // -1 is refused by type. A null kind is also a type fault and not a missing field. Both the key
  // and the names match by exact case: `Kind` is not seen as the kind, and `Status` is unknown. An
  // empty array is said to lack the field kind, with no mention of a length.
  const Case cases[] = {
      {R"({"kind":"nope"})", "unknown variant `nope`, expected " + all_kind_names()},
      {R"({"kind":"Status"})", "unknown variant `Status`, expected " + all_kind_names()},
      {R"({"kind":47})", "invalid value: integer `47`, expected variant index 0 <= i < 47"},
      {"[47]", "invalid value: integer `47`, expected variant index 0 <= i < 47"},
      {R"({"kind":-1})", "invalid type: integer `-1`, expected variant identifier"},
      {R"({"kind":true})", "invalid type: boolean `true`, expected variant identifier"},
      {R"({"kind":null,"detail":"x"})", "invalid type: null, expected variant identifier"},
      {"{}", "missing field `kind`"},
      {R"({"Kind":"ok"})", "missing field `kind`"},
      {R"({"kind":"ok","kind":"ok"})", "duplicate field `kind`"},
      {"[]", "missing field `kind`"},
      {"null", "invalid type: null, expected internally tagged enum ResponseBody"},
      {R"("ok")", R"(invalid type: string "ok", expected internally tagged enum ResponseBody)"},
      {"2", "invalid type: integer `2`, expected internally tagged enum ResponseBody"},
  };
  // The position is worked out from each result, so rows can be added or changed without counting
  // columns by hand.
  for (const Case& c : cases)
    EXPECT_EQ(read_result(c.result), at_end(c.result, c.message)) << c.result;
}

// Per family of kinds: what reads, as written back, and the array lengths that
// do not.
TEST(ResponseBody, ReadsPayloads) {
  // Here both sides are literals, so views are enough and nothing is copied.
  struct Case {
    std::string_view result;
    std::string_view written;
  };
  // Whatever the input form, the body is written back as an object with the kind first, the
  // members in their fixed order and empty optional fields as null. `["resolved","dg=="]` thus
  // gains two nulls, and a breach report without failed gains a 0. Records inside an array body
  // may be arrays too: `[2,"t",12]` becomes index, replaced_at and length. In sync_status four
  // elements are enough, as relay_url and bearer_set may be cut off, but paired_at must be there,
  // even if null.
  const Case cases[] = {
      // Vault state and set-up.
      {R"(["status",13,true,"/v"])",
       R"({"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"})"},
      {R"({"vault_path":"/v","x":{"a":[null]},"kind":"status","unlocked":false,"protocol_version":4294967295})",
       R"({"kind":"status","protocol_version":4294967295,"unlocked":false,"vault_path":"/v"})"},
      {R"([36,"linux","x86_64",true,false,true,true])",
       R"({"kind":"capabilities","os":"linux","arch":"x86_64","biometric_keystore":true,)"
       R"("os_keystore_usable":false,"ever_installed":true,"vault_present":true})"},
      {R"(["unlock_method_status","keychain",null,true,true,"macos"])",
       R"({"kind":"unlock_method_status","configured_mode":"keychain","configured_biometric":null,)"
       R"("keystore_entry_present":true,"biometric_available":true,"os":"macos"})"},
      {R"({"kind":"purge_token","token":"k","expires_at":"soon"})",
       R"({"kind":"purge_token","token":"k","expires_at":"soon"})"},
      // Outcomes of changes and reveals.
      {R"({"kind":"ok"})", R"({"kind":"ok","detail":null})"},
      {R"({"kind":"ok","detail":null})", R"({"kind":"ok","detail":null})"},
      {R"(["ok","done"])", R"({"kind":"ok","detail":"done"})"},
      {R"(["resolved","dg=="])",
       R"({"kind":"resolved","value_b64":"dg==","totp_period":null,"totp_expires_at":null})"},
      {R"({"kind":"resolved","value_b64":"dg==","totp_period":30,"totp_expires_at":1700000000})",
       R"({"kind":"resolved","value_b64":"dg==","totp_period":30,"totp_expires_at":1700000000})"},
      // Secret activity.
      {R"({"kind":"breach_report","results":[{"name":"a","pwned_count":3}]})",
       R"({"kind":"breach_report","results":[{"name":"a","field":null,"pwned_count":3}],"failed":0})"},
      {R"(["breach_report",[]])", R"({"kind":"breach_report","results":[],"failed":0})"},
      {R"({"kind":"strength_report","checked":18446744073709551615,"entries":[]})",
       R"({"kind":"strength_report","checked":18446744073709551615,"entries":[]})"},
      {R"({"kind":"grants","grants":[{"name":"a","session_scoped":false,"expires_in_secs":5}]})",
       R"({"kind":"grants","grants":[{"name":"a","session_scoped":false,"expires_in_secs":5,"remaining_uses":null}]})"},
      {R"(["secret_history","gh",[[2,"t",12]]])",
       R"({"kind":"secret_history","name":"gh","entries":[{"index":2,"replaced_at":"t","length":12}]})"},
      // Organisation: the kind alone decides the record read under a shared key.
      {R"(["party_view",{"id":"p","kind":"person","name":"n"}])",
       R"({"kind":"party_view","party":{"id":"p","kind":"person","name":"n","title":null}})"},
      {R"({"parties":[],"kind":"party_views"})", R"({"kind":"party_views","parties":[]})"},
      // Agent tooling.
      {R"(["captured","k",0])", R"({"kind":"captured","name":"k","bytes":0})"},
      {R"({"kind":"taint_status","tainted":false,"names":[]})",
       R"({"kind":"taint_status","tainted":false,"names":[]})"},
      // Pairing and sync.
      {R"({"kind":"sync_status","paired":false,"device_id":"d"})",
       R"({"kind":"sync_status","paired":false,"repo_id":null,"device_id":"d","paired_at":null,)"
       R"("relay_url":null,"bearer_set":false})"},
      {R"(["sync_status",true,null,"d",null])",
       R"({"kind":"sync_status","paired":true,"repo_id":null,"device_id":"d","paired_at":null,)"
       R"("relay_url":null,"bearer_set":false})"},
      {R"(["sync_status",true,"r","d","t","u",true])",
       R"({"kind":"sync_status","paired":true,"repo_id":"r","device_id":"d","paired_at":"t",)"
       R"("relay_url":"u","bearer_set":true})"},
      {R"({"kind":"pair_init_started","pair_session":"s","pairing_code":["a","b"],"outbound_msg_b64":"m","qr_uri":"q"})",
       R"({"kind":"pair_init_started","pair_session":"s","pairing_code":["a","b"],"outbound_msg_b64":"m","qr_uri":"q"})"},
      // Browser bridge.
      {R"({"kind":"browser_candidates","exact":[],"related":[]})",
       R"({"kind":"browser_candidates","exact":[],"related":[],"others":[]})"},
      {R"(["browser_candidates",[],[["a",null,"login",true,true,false,"exact"]]])",
       R"({"kind":"browser_candidates","exact":[],"related":[{"name":"a","purpose":null,"kind":"login",)"
       R"("has_username":true,"has_password":true,"has_otp":false,"match_kind":"exact"}],"others":[]})"},
      {R"(["browser_taint",true,false])",
       R"({"kind":"browser_taint","dom":true,"network":false,"origin":null,"expires_at":null})"},
      {R"(["browser_fill_values",[["otp","MTIz"]]])",
       R"({"kind":"browser_fill_values","values":[{"field":"otp","value_b64":"MTIz"}],"otp_expires_at":null})"},
  };
  // When a read fails, read_result returns the error text, so a row that should have read shows
  // the reason right in the comparison.
  for (const Case& c : cases)
    EXPECT_EQ(read_result(c.result), c.written) << c.result;
}

// Counterpart of the test above: payloads of known kinds that must fail, with the exact message
// and the position at the end of the envelope.
TEST(ResponseBody, RejectsPayloads) {
  struct Case {
    std::string_view result;
    std::string_view message;
  };
  // Lengths do not count the kind, so `["status",13,true]` has length 2 and `["ok"]` has 0,
  // although `{"kind":"ok"}` reads well. Too few elements name the variant, too many only the
  // count. A bad value is reported ahead of a missing field: status with `"unlocked":1` complains
  // about the 1 and not about protocol_version. For the u32 and usize fields, -1 is a wrong value,
  // but 18446744073709551616, which is 2^64, no longer fits an integer, turns into a floating
  // point number and is refused by type.
  const Case cases[] = {
      // Array lengths.
      {R"(["status",13,true])",
       "invalid length 2, expected struct variant ResponseBody::Status with 3 elements"},
      {R"(["status",13,true,"/v",0])", "invalid length 4, expected 3 elements in sequence"},
      {R"(["ok"])", "invalid length 0, expected struct variant ResponseBody::Ok with 1 element"},
      {R"([36,"linux","x86_64",true,false,true])",
       "invalid length 5, expected struct variant ResponseBody::Capabilities with 6 elements"},
      {R"(["unlock_method_status","keychain"])",
       "invalid length 1, expected struct variant ResponseBody::UnlockMethodStatus with 5 "
       "elements"},
      {R"(["strength_report",1])",
       "invalid length 1, expected struct variant ResponseBody::StrengthReport with 2 elements"},
      {R"(["breach_report",[],0,0])", "invalid length 3, expected 2 elements in sequence"},
      {R"(["space_view"])",
       "invalid length 0, expected struct variant ResponseBody::SpaceView with 1 element"},
      {R"(["space_view",{"id":"s","order":0},1])",
       "invalid length 2, expected 1 element in sequence"},
      {R"(["captured","k"])",
       "invalid length 1, expected struct variant ResponseBody::Captured with 2 elements"},
      {R"(["rendered","d",[],true,1])", "invalid length 4, expected 3 elements in sequence"},
      {R"(["sync_status",true,null,"d"])",
       "invalid length 3, expected struct variant ResponseBody::SyncStatus with 6 elements"},
      {R"(["sync_status",true,null,"d",null,null,false,1])",
       "invalid length 7, expected 6 elements in sequence"},
      {R"(["pair_accept_finished","r","x"])", "invalid length 2, expected 1 element in sequence"},
      {R"(["browser_candidates",[]])",
       "invalid length 1, expected struct variant ResponseBody::BrowserCandidates with 3 elements"},
      {R"(["browser_candidates",[],[],[],[]])",
       "invalid length 4, expected 3 elements in sequence"},
      {R"(["browser_taint",true])",
       "invalid length 1, expected struct variant ResponseBody::BrowserTaint with 4 elements"},
      {R"(["resolved"])",
       "invalid length 0, expected struct variant ResponseBody::Resolved with 3 elements"},
      // Values.
      {R"({"kind":"ok","detail":5})", "invalid type: integer `5`, expected a string"},
      {R"({"kind":"status","unlocked":1})", "invalid type: integer `1`, expected a boolean"},
      {R"({"kind":"status","protocol_version":13})", "missing field `unlocked`"},
      {R"({"kind":"list","Secrets":[]})", "missing field `secrets`"},
      {R"({"kind":"list","secrets":[],"secrets":[]})", "duplicate field `secrets`"},
      {R"({"kind":"unlock_method_status","configured_mode":"x","biometric_available":null,"os":"l"})",
       "invalid type: null, expected a boolean"},
      {R"({"kind":"backup_import_report","added":-1,"overwritten":0,"skipped":0})",
       "invalid value: integer `-1`, expected u32"},
      {R"({"kind":"backup_import_report","added":1.0,"overwritten":0,"skipped":0})",
       "invalid type: floating point `1.0`, expected u32"},
      {R"({"kind":"strength_report","checked":-1,"entries":[]})",
       "invalid value: integer `-1`, expected usize"},
      {R"({"kind":"captured","name":"k","bytes":18446744073709551616})",
       "invalid type: floating point `1.8446744073709552e19`, expected usize"},
      {R"({"kind":"breach_report","results":[],"failed":null})",
       "invalid type: null, expected u32"},
      {R"({"kind":"grants","grants":null})", "invalid type: null, expected a sequence"},
      {R"({"kind":"grants","grants":[{"name":"a","session_scoped":true,"expires_in_secs":1},{"session_scoped":true,"expires_in_secs":1}]})",
       "missing field `name`"},
      {R"({"kind":"sync_status","paired":false,"device_id":"d","bearer_set":null})",
       "invalid type: null, expected a boolean"},
      {R"({"kind":"pair_init_started","pair_session":"s","pairing_code":"a b","outbound_msg_b64":"m","qr_uri":"q"})",
       R"(invalid type: string "a b", expected a sequence)"},
      {R"({"kind":"browser_candidates","exact":[],"related":[],"others":null})",
       "invalid type: null, expected a sequence"},
      {R"({"kind":"merge_plan","plan":{"survivor_name":"b"}})", "missing field `survivor_id`"},
      {R"(["status","x"])", R"(invalid type: string "x", expected u32)"},
  };
  // EXPECT_EQ does not stop the loop, so each row is tried even after a mismatch.
  for (const Case& c : cases) {
    EXPECT_EQ(read_result(c.result), at_end(c.result, c.message)) << c.result;
  }
}

// Leaves out the statistics in object and in array form and expects the same value as a
// default-constructed SecretStats, not an error.
TEST(ResponseBody, DescribeWithoutStatsHasTheEmptyStatistics) {
  for (const std::string& result : {R"({"kind":"describe","secret":)" + std::string(kMeta) + "}",
                                    R"(["describe",)" + std::string(kMeta) + "]"}) {
    auto reply = read_reply(ok_reply(result));
    ASSERT_TRUE(reply) << reply.error().message;
    // get_if gives a null pointer when the body holds another kind, where std::get would throw out
    // of the test.
    const auto* describe =
        std::get_if<reply::Describe>(&std::get<OutcomeOk>(reply->outcome).result);
    // Has to be an ASSERT, since the checks below go through the pointer.
    ASSERT_NE(describe, nullptr);
    EXPECT_EQ(describe->secret.name, "gh");
    EXPECT_EQ(describe->stats, SecretStats{});
  }
  // The reverse case: statistics may be left out but the secret may not. The empty stats object is
  // not what gets reported; the missing secret is.
  EXPECT_EQ(read_result(R"({"kind":"describe","stats":{}})"),
            at_end(R"({"kind":"describe","stats":{}})", "missing field `secret`"));
}

TEST(Response, CarriesIdAndOutcome) {
  // The id comes last here, so this also shows that the members of the envelope may arrive in
  // another order than ok_reply uses.
  auto ok = read_reply(
      R"({"status":"ok","result":{"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"},"id":"q7"})");
  ASSERT_TRUE(ok) << ok.error().message;
  // Compares the whole reply at once: the id, the kind of outcome and each field of the status
  // body.
  EXPECT_EQ(*ok, (Response{"q7", OutcomeOk{reply::Status{13, true, "/v"}}}));

  auto err = read_reply(R"({"id":"q8","status":"err","code":"version_mismatch","message":"old"})");
  ASSERT_TRUE(err) << err.error().message;
  // The code arrives as the text `version_mismatch` and must end up as the enum value, with the
  // message kept as sent.
  EXPECT_EQ(*err, (Response{"q8", OutcomeErr{ErrorCode::VersionMismatch, "old"}}));

  // A body fault in a reply spread over lines points past the closing brace.
  auto bad = read_reply(
      "{\"id\":\"q9\",\n\"status\":\"ok\",\n\"result\":{\"kind\":\"ok\",\"detail\":5}\n}  ");
  // Guards the next line, which may only ask for the error when the read has failed.
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message, "invalid type: integer `5`, expected a string at line 4 column 1");
}

}  // namespace
}  // namespace tovrik_proto::ipc
