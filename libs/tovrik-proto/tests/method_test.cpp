/*
 * Fixes the exact JSON text of requests sent as a Method variant. One test spells out full
 * requests for chosen kinds, covering null, omitted and nested fields, enum names and integer
 * limits. The other builds a default request for each alternative of the variant and checks that
 * its tag is the first member. Both get their text from request_text; the second parses it again
 * and ties the position in the variant to the position in kTags, so those two lists must stay in
 * step.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::ipc {
namespace {

// Runs one request through write_method with a Writer in its default style, which the expected
// texts show to be compact. The result is a std::string of its own, because out is destroyed on
// return and a view into it would dangle.
std::string request_text(const Method& m) {
  SecretString out;
  json::Writer w(out);
  write_method(w, m);
  return std::string(out.view());
}

// One request and the full text it must produce. The comparison is on raw text, not on parsed
// values, so a moved key or an added space fails the row even where the JSON would mean the same.
struct Case {
  // Printed when the row fails, since the texts alone don't say which rule the row is about.
  const char* what;
  Method request;
  std::string_view expected;
};

TEST(Method, WritesExactRequests) {
  // An unset field follows one of two rules, depending on the field. In update_metadata, notes,
  // env and tier are written as null, while expires_at and pinned are left out altogether. Set to
  // false, pinned does appear, so unset and false stay distinct; flags such as clear_notes are
  // written even when false. In breach_check, unset names give null but an empty vector gives [].
  // The place of "role" also varies: second in list, before "force" in pair_accept_start, last in
  // many others, and absent from audit.
  const std::vector<Case> cases = {
      {"no fields", method::Status{}, R"({"method":"status"})"},
      {"empty filter: five nulls", method::List{},
       R"({"method":"list","role":"ui","scope":null,"cwd":null,"project_only":false,)"
       R"("filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})"},
      {"filter set, env and tier by name",
       method::List{
           .scope = "work",
           .project_only = true,
           .filter = {.provider = "aws", .env = SecretEnv::Prod, .tier = SecretTier::Paid}},
       R"({"method":"list","role":"ui","scope":"work","cwd":null,"project_only":true,)"
       R"("filter":{"provider":"aws","project":null,"client":null,"env":"prod","tier":"paid"}})"},
      {"add_with_fields without fields",
       method::AddWithFields{
           .name = "db", .kind = SecretKind::Database, .value_b64 = SecretString("cHc=")},
       R"({"method":"add_with_fields","name":"db","kind":"database","scope":null,)"
       R"("purpose":null,"value_b64":"cHc=","fields":[]})"},
      {"add_with_fields with fields",
       method::AddWithFields{.name = "db",
                             .kind = SecretKind::Login,
                             .scope = "team",
                             .purpose = "ci",
                             .value_b64 = SecretString("cHc="),
                             .fields = {FieldSpec{.slug = "user",
                                                  .kind = FieldKind::Text,
                                                  .value_b64 = SecretString("YQ==")},
                                        FieldSpec{.slug = "otp",
                                                  .kind = FieldKind::Totp,
                                                  .label = "Code",
                                                  .value_b64 = SecretString("Yg==")}}},
       R"({"method":"add_with_fields","name":"db","kind":"login","scope":"team","purpose":"ci",)"
       R"("value_b64":"cHc=","fields":[{"slug":"user","kind":"text","value_b64":"YQ=="},)"
       R"({"slug":"otp","kind":"totp","label":"Code","value_b64":"Yg=="}]})"},
      {"update_metadata: nulls and flags, no expiry or pin",
       method::UpdateMetadata{.name = "k", .clear_env = true, .clear_tier = true},
       R"({"method":"update_metadata","name":"k","add_tags":[],"remove_tags":[],"notes":null,)"
       R"("clear_notes":false,"env":null,"clear_env":true,"tier":null,"clear_tier":true,)"
       R"("clear_expires_at":false,"role":"ui"})"},
      {"update_metadata: everything set",
       method::UpdateMetadata{.name = "k",
                              .add_tags = {"a", "b"},
                              .remove_tags = {"c"},
                              .notes = "n",
                              .env = SecretEnv::Dev,
                              .tier = SecretTier::Free,
                              .expires_at = "2025-01-31",
                              .pinned = false},
       R"({"method":"update_metadata","name":"k","add_tags":["a","b"],"remove_tags":["c"],)"
       R"("notes":"n","clear_notes":false,"env":"dev","clear_env":false,"tier":"free",)"
       R"("clear_tier":false,"expires_at":"2025-01-31","clear_expires_at":false,)"
       R"("pinned":false,"role":"ui"})"},
      {"omitted field absent", method::Reveal{.name = "k"},
       R"({"method":"reveal","name":"k","role":"ui","purpose":"display"})"},
      {"omitted field present, enum by name",
       method::Reveal{.name = "k", .purpose = RevealPurpose::Clipboard, .field = "otp"},
       R"({"method":"reveal","name":"k","role":"ui","purpose":"clipboard","field":"otp"})"},
      {"mixed null rules",
       method::SecretEditField{
           .name = "k", .field = "f", .new_kind = FieldKind::Url, .clear_label = true},
       R"({"method":"secret_edit_field","name":"k","field":"f","new_name":null,"new_kind":"url",)"
       R"("clear_label":true,"role":"ui"})"},
      {"or null, both absent", method::ReleaseGrants{},
       R"({"method":"release_grants","name":null,"session_id":null,"role":"ui"})"},
      {"or null integer", method::ApprovalDecide{.request_id = "r1", .approve = true},
       R"({"method":"approval_decide","request_id":"r1","approve":true,"ttl_secs":null,)"
       R"("once":false,"role":"ui"})"},
      {"list or null: none", method::BreachCheck{},
       R"({"method":"breach_check","names":null,"role":"ui"})"},
      {"list or null: empty", method::BreachCheck{.names = std::vector<std::string>{}},
       R"({"method":"breach_check","names":[],"role":"ui"})"},
      {"array of enums",
       method::BrowserFill{.name = "k",
                           .origin = "https://a.example",
                           .tab_id = -7,
                           .fields = {BrowserField::Username, BrowserField::Otp},
                           .initiator = FillInitiator::Agent},
       R"({"method":"browser_fill","name":"k","origin":"https://a.example","tab_id":-7,)"
       R"("fields":["username","otp"],"initiator":"agent","request_id":null,)"
       R"("link_origin":false,"role":"ui"})"},
      {"approval mode under its own key",
       method::SecretSetApproval{.name = "k", .mode = ApprovalMode::Ask},
       R"({"method":"secret_set_approval","name":"k","mode":"ask","role":"ui"})"},
      {"role before the last field",
       method::PairAcceptStart{.pairing_code = SecretString("123-456")},
       R"({"method":"pair_accept_start","pairing_code":"123-456","role":"ui","force":false})"},
      {"_b64 fields",
       method::PairAcceptFinish{.pair_session = "s",
                                .peer_msg_b64 = SecretString("AAE="),
                                .sealed_handoff_b64 = SecretString("Ag==")},
       R"({"method":"pair_accept_finish","pair_session":"s","peer_msg_b64":"AAE=",)"
       R"("sealed_handoff_b64":"Ag==","role":"ui"})"},
      {"nested draft", method::PartyCreate{.draft = {.kind = PartyKind::Person, .name = "Ann"}},
       R"({"method":"party_create","draft":{"kind":"person","name":"Ann"},"role":"ui"})"},
      {"nested patch that changes nothing", method::SpaceUpdate{.id = "s1"},
       R"({"method":"space_update","id":"s1","patch":{},"role":"ui"})"},
      {"nested patch", method::SpaceUpdate{.id = "s1", .patch = {.order = 2, .add_include = {"k"}}},
       R"({"method":"space_update","id":"s1","patch":{"order":2,"add_include":["k"]},"role":"ui"})"},
      {"first secret none", method::FirstRunCommit{.passphrase = SecretString("pw")},
       R"({"method":"first_run_commit","passphrase":"pw","unlock_method":"biometric",)"
       R"("first_secret":null,"role":"ui"})"},
      {"first secret given",
       method::FirstRunCommit{.passphrase = SecretString("pw"),
                              .unlock_method = UnlockMethod::Interactive,
                              .first_secret = FirstSecret{.name = "k",
                                                          .kind = SecretKind::Token,
                                                          .value_b64 = SecretString("eA==")}},
       R"({"method":"first_run_commit","passphrase":"pw","unlock_method":"interactive",)"
       R"("first_secret":{"name":"k","kind":"token","value_b64":"eA==","purpose":null},)"
       R"("role":"ui"})"},
      {"integers", method::Audit{.limit = 1000, .offset = 18446744073709551615u},
       R"({"method":"audit","limit":1000,"offset":18446744073709551615})"},
      {"no role", method::BrowserTaintCheck{}, R"({"method":"browser_taint_check","tab_id":null})"},
  };
  // The rows are independent, so a mismatch is recorded and the loop carries on, showing all
  // broken requests in one run.
  for (const Case& c : cases) {
    EXPECT_EQ(request_text(c.request), c.expected) << c.what;
  }
}

// Wire names in the daemon's declaration order.
constexpr std::array<std::string_view, 89> kTags = {
    "status",
    "unlock",
    "lock",
    "list",
    "add",
    "update",
    "capture",
    "delete",
    "restore",
    "list_deleted",
    "purge_prepare",
    "purge",
    "resolve",
    "audit",
    "scrub_register",
    "scrub_fetch",
    "reveal",
    "secret_set_never_reveal",
    "secret_set_approval",
    "secret_set_acl",
    "secret_set_inventory",
    "secret_set_field",
    "secret_merge_field",
    "secret_retype",
    "secret_remove_field",
    "secret_edit_field",
    "secret_reorder_fields",
    "add_with_fields",
    "add_field_with_value",
    "request_reveal",
    "pending_reveal_requests",
    "reveal_request_dismiss",
    "render_template",
    "taint_check",
    "pending_approvals",
    "approval_decide",
    "approve",
    "request_access",
    "list_grants",
    "release_grants",
    "describe",
    "update_metadata",
    "secret_history_list",
    "secret_history_restore",
    "secret_duplicate",
    "update_basics",
    "set_rotation",
    "rotation_due",
    "secret_strength_report",
    "backup_export",
    "backup_import",
    "rotate_passphrase",
    "pair_init_start",
    "pair_init_finish",
    "pair_accept_start",
    "pair_accept_finish",
    "sync_status",
    "sync_forget",
    "sync_configure",
    "sync_now",
    "capabilities",
    "first_run_commit",
    "restash_keychain",
    "unlock_method_status",
    "try_auto_restash",
    "party_create",
    "party_list",
    "party_describe",
    "party_update",
    "project_create",
    "project_list",
    "project_describe",
    "project_update",
    "space_create",
    "space_list",
    "space_update",
    "space_delete",
    "entity_merge",
    "project_delete",
    "party_delete",
    "breach_check",
    "browser_candidates",
    "browser_fill",
    "browser_save_login",
    "browser_tab_event",
    "browser_taint_check",
    "browser_fill_request",
    "browser_pending_requests",
    "browser_request_dismiss",
};

// A default request of every kind, by index.
template <std::size_t... I>
std::vector<Method> every_kind(std::index_sequence<I...>) {
  return {Method{std::in_place_index<I>}...};
}

// Catches a tag that is misspelt, in the wrong place or not written first. Requests are left at
// their defaults, since only the leading member matters here and field contents belong to the test
// above.
TEST(Method, EveryKindWritesItsTagFirst) {
  // Adding a request kind without a tag, or the reverse, stops the build here. Without this check
  // a longer variant would leave its last kinds untested. It compares counts alone; a wrong order
  // shows up in the loop below.
  static_assert(std::variant_size_v<Method> == kTags.size());
  const std::vector<Method> kinds = every_kind(std::make_index_sequence<kTags.size()>{});
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    const std::string text = request_text(kinds[i]);
    auto doc = json::parse(text);
    // Also proves that a default request of this kind is well-formed JSON. A failure ends the
    // test, as doc is dereferenced next.
    ASSERT_TRUE(doc) << text;
    const json::Value root = doc->root();
    // member(0) needs an object with at least one member, so both are settled before it is used.
    ASSERT_TRUE(root.is_object() && root.size() > 0) << text;
    // The parser keeps members in document order, which is why member 0 is the first one written.
    EXPECT_EQ(root.member(0).key, "method") << text;
    // The index i selects both the variant alternative and the expected name. If "status" and
    // "unlock" traded places in kTags, kinds 0 and 1 would both fail here while the count check
    // still passed. The printed number is the one to look up in either list.
    EXPECT_EQ(root.member(0).value.str(), kTags[i]) << "kind " << i;
  }
}

}  // namespace
}  // namespace tovrik_proto::ipc
