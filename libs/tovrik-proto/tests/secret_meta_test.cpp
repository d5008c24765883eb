/*
 * Checks the JSON form of SecretMeta and FieldSpec: which keys are written and in what order, what
 * a reader fills in, and how errors are worded. On the read side a table goes through outcome,
 * which gives back either the value written out again or "error: " and the message. Expected texts
 * are mostly derived from kMinimal through minimal_with and minimal_replacing, so a change to the
 * keys a bare secret writes has to be made in kMinimal.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec_testing.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/secret_meta.hpp"

namespace tovrik_proto {
namespace {

using namespace codec_testing;

// Written for the page by a bare secret: every tail key left out.
constexpr std::string_view kMinimal =
    R"({"name":"x","kind":"login","scope":null,"created_at":"t","last_used_at":null,"purpose":null,"tags":[],"notes":null,"env":null,"tier":null,"rotation":null,"deleted_at":null,"purge_after":null,"never_reveal":false,"approval":"always","allowed_paths":[]})";

// kMinimal with `tail` added before the closing brace.
std::string minimal_with(std::string_view tail) {
  // Drops the closing brace, so the tail has to bring its own leading comma: `,"pinned":true`
  // gives `..."allowed_paths":[],"pinned":true}`.
  std::string s(kMinimal.substr(0, kMinimal.size() - 1));
  return s.append(tail).append("}");
}

// Designated initializers must follow the order in which SecretMeta declares its members, so a
// member moved there has to move here too. The label left unset on `code` shows that an absent
// label gets no key.
SecretMeta full_meta() {
  return SecretMeta{
      .name = "stripe/live",
      .kind = SecretKind::ApiKey,
      .scope = "billing",
      .created_at = "2024-01-02T03:04:05Z",
      .last_used_at = "2024-05-06T07:08:09Z",
      .purpose = "charges",
      .tags = {"payments", "live"},
      .notes = "rotate with finance",
      .env = SecretEnv::Prod,
      .tier = SecretTier::Paid,
      .rotation = RotationSchedule{90, "2024-01-02", "2024-04-01", -3},
      .deleted_at = "2024-06-01T00:00:00Z",
      .purge_after = "2024-07-01T00:00:00Z",
      .never_reveal = true,
      .approval = ApprovalMode::Ask,
      .allowed_paths = {"/srv/app"},
      .inventory = SecretInventory{.owner = "ops"},
      .fields = {{"user", FieldKind::Text, "User", 0}, {"code", FieldKind::Totp, std::nullopt, 1}},
      .expires_at = "2025-06-30",
      .pinned = true,
  };
}

TEST(SecretMeta, WritesEveryKeyInDeclarationOrder) {
  EXPECT_EQ(
      codec::to_json(full_meta()),
      R"({"name":"stripe/live","kind":"api_key","scope":"billing","created_at":"2024-01-02T03:04:05Z",)"
      R"("last_used_at":"2024-05-06T07:08:09Z","purpose":"charges","tags":["payments","live"],)"
      R"("notes":"rotate with finance","env":"prod","tier":"paid","rotation":{"interval_days":90,)"
      R"("last_rotated_at":"2024-01-02","next_due_at":"2024-04-01","days_remaining":-3},)"
      R"("deleted_at":"2024-06-01T00:00:00Z","purge_after":"2024-07-01T00:00:00Z","never_reveal":true,)"
      R"("approval":"ask","allowed_paths":["/srv/app"],"inventory":{"owner":"ops"},)"
      R"("fields":[{"name":"user","kind":"text","label":"User","order":0},{"name":"code","kind":"totp","order":1}],)"
      R"("expires_at":"2025-06-30","pinned":true})");
}

// Changes one object step by step. Output follows declaration order, not the order of assignment:
// expires_at is set after pinned yet is written before it. Setting pinned back to false drops its
// key again, so false and absent look the same in the text.
TEST(SecretMeta, TailKeysAreLeftOutUnlessSet) {
  SecretMeta m{.name = "x", .kind = SecretKind::Login, .created_at = "t"};
  EXPECT_EQ(codec::to_json(m), kMinimal);
  m.pinned = true;
  EXPECT_EQ(codec::to_json(m), minimal_with(R"(,"pinned":true)"));
  m.expires_at = "2025-06-30";
  EXPECT_EQ(codec::to_json(m), minimal_with(R"(,"expires_at":"2025-06-30","pinned":true)"));
  m.pinned = false;
  EXPECT_EQ(codec::to_json(m), minimal_with(R"(,"expires_at":"2025-06-30")"));
}

// The bare secret matters as much as the full one: its omitted tail keys must come back as
// defaults that compare equal to the original.
TEST(SecretMeta, RoundTripsThroughAReply) {
  const SecretMeta bare{.name = "x", .kind = SecretKind::Login, .created_at = "t"};
  for (const SecretMeta& original : {full_meta(), bare}) {
    const std::string text = codec::to_json(original);
    auto back = read_text<SecretMeta>(text, R);
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(*back, original) << text;
  }
}

// kMinimal with one of its keys given another value.
std::string minimal_replacing(std::string_view entry, std::string_view by) {
  // The entry has to occur in kMinimal exactly as spelled. Otherwise find returns npos and replace
  // throws std::out_of_range.
  std::string s(kMinimal);
  return s.replace(s.find(entry), entry.size(), by);
}

// Owns its strings, because many inputs are put together at run time and a string_view of such a
// temporary would dangle.
struct Case {
  std::string input;
  std::string expected;
};

TEST(SecretMeta, Reads) {
  // Left without its closing brace so that a case can add keys; the case then supplies the brace.
  const std::string bare = R"({"name":"x","kind":"login","created_at":"t")";
  // Used both as input and as expected output, so its keys stand in the order the writer uses.
  const std::string rotation =
      R"("rotation":{"interval_days":30,"last_rotated_at":"a","next_due_at":"b","days_remaining":-3})";
  // With several keys missing, the first in declaration order is reported: `{"created_at":"t"}`
  // lacks name and kind, and the error is about name. Keys are case-sensitive, so `Name` is
  // skipped as unknown. Null is fine for env or expires_at but refused for defaulted members such
  // as approval and pinned. In array form scope, last_used_at and purpose need a null in their
  // place although the key form may omit them: with five elements, reading stops at index 5,
  // purpose.
  const Case cases[] = {
      {bare + "}", std::string(kMinimal)},
      {R"({"created_at":"t","env":null,"pinned":false,"expires_at":null,"Name":"y","kind":"login","name":"x"})",
       std::string(kMinimal)},
      {R"({"created_at":"t"})", "error: missing field `name`"},
      {R"({"name":"x","kind":"login"})", "error: missing field `created_at`"},
      {bare + R"(,"approval":null})", "error: invalid type: null, expected string or map"},
      {bare + R"(,"pinned":null})", "error: invalid type: null, expected a boolean"},
      // Inventory: an empty one is left out again, anything set is kept.
      {bare + R"(,"inventory":{"provider":null,"usages":[]}})", std::string(kMinimal)},
      {bare + R"(,"inventory":{"owner":"o"}})", minimal_with(R"(,"inventory":{"owner":"o"})")},
      {bare + R"(,"inventory":null})",
       "error: invalid type: null, expected struct SecretInventory"},
      // Rotation, carried as sent (overdue included).
      {bare + "," + rotation + "}", minimal_replacing(R"("rotation":null)", rotation)},
      {bare +
           R"(,"rotation":{"interval_days":1,"last_rotated_at":"a","next_due_at":"b","days_remaining":9223372036854775808}})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      {bare +
           R"(,"rotation":{"interval_days":-1,"last_rotated_at":"a","next_due_at":"b","days_remaining":0}})",
       "error: invalid value: integer `-1`, expected u32"},
      {bare + R"(,"rotation":{"last_rotated_at":"a","next_due_at":"b","days_remaining":0}})",
       "error: missing field `interval_days`"},
      {bare + R"(,"rotation":[1,"a","b"]})",
       "error: invalid length 3, expected struct RotationSchedule with 4 elements"},
      // Fields: order defaults to 0, a null label is not written.
      {bare + R"(,"fields":[{"name":"u","kind":"text","label":null},["c","otp"]]})",
       minimal_with(
           R"(,"fields":[{"name":"u","kind":"text","order":0},{"name":"c","kind":"otp","order":0}])")},
      {bare + R"(,"fields":[["c"]]})",
       "error: invalid length 1, expected struct SecretFieldMeta with 4 elements"},
      // Array form: the first six elements are needed, the rest may be cut off.
      {R"(["x","login",null,"t",null,null])", std::string(kMinimal)},
      {R"(["x","login",null,"t",null])",
       "error: invalid length 5, expected struct SecretMeta with 20 elements"},
      {R"(["x","login",null])",
       "error: invalid length 3, expected struct SecretMeta with 20 elements"},
      {R"(["x","login",null,"t",null,null,[],null,null,null,null,null,null,false,"always",[],{},[],null,false,0])",
       "error: invalid length 21, expected 20 elements in sequence"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<SecretMeta>(c.input), c.expected) << c.input;
}

// value_b64 comes out character for character as the SecretString holds it; the writer adds no
// encoding of its own.
TEST(FieldSpec, WritesLabelOnlyWhenSet) {
  EXPECT_EQ(codec::to_json(std::vector<FieldSpec>{}), "[]");
  const std::vector<FieldSpec> specs = {
      {"user", FieldKind::Text, "User", SecretString("YWxpY2U=")},
      {"pin", FieldKind::Password, std::nullopt, SecretString("MTIzNA==")},
  };
  EXPECT_EQ(
      codec::to_json(specs),
      R"([{"slug":"user","kind":"text","label":"User","value_b64":"YWxpY2U="},{"slug":"pin","kind":"password","value_b64":"MTIzNA=="}])");
}

}  // namespace
}  // namespace tovrik_proto
