/*
 * Pins the JSON form of the small records carried inside replies: grants, pending requests,
 * strength and breach entries, browser items and scrub values. One test writes values built in
 * code, the other runs a table of texts through a reader chosen per row and compares what is
 * written back or the error. Unlike parties and projects, these records write a key for each
 * optional field even when it is empty. The rows also cover the array form, where the reported
 * length depends on which fields may be cut off.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "codec_testing.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/reply_records.hpp"

namespace tovrik_proto::ipc {
namespace {

using namespace codec_testing;

// One row of the reading table. It carries its own reader because the rows cover different record
// types, which a single parameterised test on one type could not hold. The name is found here
// first, ahead of any Case that the using-directive brings in.
struct Case {
  // The pointer type selects the overload of outcome that takes only the text, so
  // `&outcome<GrantInfo>` needs no cast and no setting is passed.
  std::string (*read)(std::string_view);
  // The views refer to string literals, which outlive the table; a temporary std::string put here
  // would leave them dangling.
  std::string_view input;
  std::string_view expected;
};

// Compares complete texts, so a renamed key, a changed order or an optional field that is left out
// instead of written as null makes it fail.
TEST(ReplyRecords, WritesEveryKeyForThePage) {
  // No limit on uses is written as null, not left out and not as 0, so the reader of the text can
  // tell it from a used-up grant.
  EXPECT_EQ(codec::to_json(GrantInfo{"gh", true, 60, std::nullopt}),
            R"({"name":"gh","session_scoped":true,"expires_in_secs":60,"remaining_uses":null})");
  // Zero seconds and false are ordinary values and are written like others.
  EXPECT_EQ(codec::to_json(GrantInfo{"gh", false, 0, 3}),
            R"({"name":"gh","session_scoped":false,"expires_in_secs":0,"remaining_uses":3})");
  // Three optional fields in a row are empty here. The timestamp behind them must still land under
  // requested_at, which a slip in the order of the members would break.
  EXPECT_EQ(codec::to_json(PendingApprovalInfo{"r1", "gh", std::nullopt, std::nullopt, std::nullopt,
                                               "2024-05-01T10:00:00Z"}),
            R"({"id":"r1","name":"gh","session_id":null,"cwd":null,"reason":null,)"
            R"("requested_at":"2024-05-01T10:00:00Z"})");
  EXPECT_EQ(codec::to_json(PendingApprovalInfo{"r1", "gh", "s9", "/w", "deploy", "t"}),
            R"({"id":"r1","name":"gh","session_id":"s9","cwd":"/w","reason":"deploy",)"
            R"("requested_at":"t"})");
  // The quotes inside the reason must come out escaped, or the text would end early and no longer
  // be valid JSON.
  EXPECT_EQ(codec::to_json(PendingRevealInfo{"v1", "gh", "check \"x\"", "t"}),
            R"({"id":"v1","name":"gh","reason":"check \"x\"","requested_at":"t"})");
  // field and reuse_group are empty and stay as nulls in their places, while the bucket is written
  // as a lower-case name rather than a number.
  EXPECT_EQ(
      codec::to_json(StrengthEntry{"db", std::nullopt, StrengthBucket::Fair, 40, std::nullopt, 8}),
      R"({"name":"db","field":null,"bucket":"fair","entropy_bits":40,)"
      R"("reuse_group":null,"length":8})");
  EXPECT_EQ(codec::to_json(StrengthEntry{"db", "pin", StrengthBucket::Strong, 90, "g1", 16}),
            R"({"name":"db","field":"pin","bucket":"strong","entropy_bits":90,)"
            R"("reuse_group":"g1","length":16})");
  // The largest unsigned 64-bit value, 2^64 - 1, must keep all its digits. Passing it through a
  // double would round it to 18446744073709551616.
  EXPECT_EQ(codec::to_json(BreachFinding{"db", std::nullopt, 18446744073709551615u}),
            R"({"name":"db","field":null,"pwned_count":18446744073709551615})");
}

// Feeds each row's text to its reader and expects either the record written back in full, nulls
// included, or the message after `error: `.
TEST(ReplyRecords, Reads) {
  // Leaving a key out and cutting an array short follow different rules. GrantInfo without
  // remaining_uses reads as null in object form, yet `["a",true,60]` fails with length 3. Where a
  // field may be cut off, the error names the next required position: `["r","a"]` skips tab_id and
  // reason at 2 and 3 and reports 4. Numbers are checked by range and by form, so 4294967296,
  // which is 2^32, does not fit u32, and 60.0 is refused although it is whole.
  const Case cases[] = {
      // GrantInfo
      {&outcome<GrantInfo>,
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"x":{"y":[1]}})",
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"remaining_uses":null})"},
      {&outcome<GrantInfo>,
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"remaining_uses":4294967295})",
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"remaining_uses":4294967295})"},
      {&outcome<GrantInfo>,
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"remaining_uses":4294967296})",
       "error: invalid value: integer `4294967296`, expected u32"},
      {&outcome<GrantInfo>, R"({"name":"a","name":"a","session_scoped":true,"expires_in_secs":1})",
       "error: duplicate field `name`"},
      {&outcome<GrantInfo>, R"({"name":"a","session_scoped":1,"expires_in_secs":60})",
       "error: invalid type: integer `1`, expected a boolean"},
      {&outcome<GrantInfo>, R"({"name":"a","session_scoped":true,"expires_in_secs":60.0})",
       "error: invalid type: floating point `60.0`, expected u64"},
      {&outcome<GrantInfo>, R"(["a",true,60])",
       "error: invalid length 3, expected struct GrantInfo with 4 elements"},
      {&outcome<GrantInfo>, R"(["a",true,60,null])",
       R"({"name":"a","session_scoped":true,"expires_in_secs":60,"remaining_uses":null})"},
      {&outcome<GrantInfo>, R"(["a",true,60,2,0])",
       "error: invalid length 5, expected 4 elements in sequence"},
      {&outcome<GrantInfo>, R"("a")",
       R"(error: invalid type: string "a", expected struct GrantInfo)"},
      // PendingApprovalInfo: `reason` may be cut off, `requested_at` after it may not.
      {&outcome<PendingApprovalInfo>, R"({"requested_at":"t","name":"a","id":"1"})",
       R"({"id":"1","name":"a","session_id":null,"cwd":null,"reason":null,"requested_at":"t"})"},
      {&outcome<PendingApprovalInfo>, R"({"name":"a"})", "error: missing field `id`"},
      {&outcome<PendingApprovalInfo>, R"({"id":"1","name":"a","reason":null})",
       "error: missing field `requested_at`"},
      {&outcome<PendingApprovalInfo>, R"(["1","a",null,null])",
       "error: invalid length 5, expected struct PendingApprovalInfo with 6 elements"},
      {&outcome<PendingApprovalInfo>, R"(["1","a",null,null,"r"])",
       "error: invalid length 5, expected struct PendingApprovalInfo with 6 elements"},
      {&outcome<PendingApprovalInfo>, R"(["1","a","s","/w","r","t"])",
       R"({"id":"1","name":"a","session_id":"s","cwd":"/w","reason":"r","requested_at":"t"})"},
      // PendingRevealInfo: `reason` is required here.
      {&outcome<PendingRevealInfo>, R"({"id":"1","name":"a","reason":null,"requested_at":"t"})",
       "error: invalid type: null, expected a string"},
      {&outcome<PendingRevealInfo>, R"(["1","a","r","t"])",
       R"({"id":"1","name":"a","reason":"r","requested_at":"t"})"},
      // StrengthEntry and its bucket.
      {&outcome<StrengthEntry>, R"({"name":"a","bucket":"fair","entropy_bits":40,"length":8})",
       R"({"name":"a","field":null,"bucket":"fair","entropy_bits":40,"reuse_group":null,"length":8})"},
      {&outcome<StrengthEntry>,
       R"({"name":"a","bucket":{"strong":null},"entropy_bits":40,"length":8})",
       R"({"name":"a","field":null,"bucket":"strong","entropy_bits":40,"reuse_group":null,"length":8})"},
      {&outcome<StrengthEntry>, R"({"name":"a","bucket":"Fair","entropy_bits":40,"length":8})",
       "error: unknown variant `Fair`, expected one of `weak`, `fair`, `strong`"},
      {&outcome<StrengthEntry>, R"({"name":"a","bucket":{"strong":1},"entropy_bits":4,"length":8})",
       "error: invalid type: integer `1`, expected unit"},
      {&outcome<StrengthEntry>, R"({"name":"a","bucket":{},"entropy_bits":4,"length":8})",
       "error: invalid value: map, expected map with a single key"},
      {&outcome<StrengthEntry>, R"({"name":"a","bucket":null,"entropy_bits":4,"length":8})",
       "error: invalid type: null, expected string or map"},
      {&outcome<StrengthEntry>, R"(["a"])",
       "error: invalid length 2, expected struct StrengthEntry with 6 elements"},
      {&outcome<StrengthEntry>, R"(["a",null,"weak",4])",
       "error: invalid length 5, expected struct StrengthEntry with 6 elements"},
      // BreachFinding
      {&outcome<BreachFinding>, R"({"name":"a","pwned_count":0})",
       R"({"name":"a","field":null,"pwned_count":0})"},
      {&outcome<BreachFinding>, R"(["a"])",
       "error: invalid length 2, expected struct BreachFinding with 3 elements"},
      // BrowserCandidate: only `purpose` may be cut off, and `kind` follows it.
      {&outcome<BrowserCandidate>, R"(["a",null,"login",true,true,false,"subdomain"])",
       R"({"name":"a","purpose":null,"kind":"login","has_username":true,"has_password":true,)"
       R"("has_otp":false,"match_kind":"subdomain"})"},
      {&outcome<BrowserCandidate>, R"(["a"])",
       "error: invalid length 2, expected struct BrowserCandidate with 7 elements"},
      {&outcome<BrowserCandidate>, R"(["a","p"])",
       "error: invalid length 2, expected struct BrowserCandidate with 7 elements"},
      {&outcome<BrowserCandidate>, R"(["a","p","login",true,true,false])",
       "error: invalid length 6, expected struct BrowserCandidate with 7 elements"},
      {&outcome<BrowserCandidate>,
       R"({"name":"a","kind":"Login","has_username":true,"has_password":true,"has_otp":false,"match_kind":"none"})",
       "error: unknown variant `Login`, expected one of `api_key`, `password`, `token`, `env`, "
       "`ssh_key`, `cert`, `generic`, `login`, `database`, `cloud`, `credit_card`, `identity`, "
       "`wifi`, `secure_note`"},
      {&outcome<BrowserCandidate>,
       R"({"name":"a","kind":"login","has_username":true,"has_password":true,"has_otp":false,"match_kind":"partial"})",
       "error: unknown variant `partial`, expected one of `exact`, `subdomain`, `none`"},
      // BrowserFillValue
      {&outcome<BrowserFillValue>, R"({"field":{"otp":{}},"value_b64":"MTIz"})",
       R"({"field":"otp","value_b64":"MTIz"})"},
      {&outcome<BrowserFillValue>, R"({"field":"pin","value_b64":""})",
       "error: unknown variant `pin`, expected one of `username`, `password`, `otp`"},
      {&outcome<BrowserFillValue>, R"({"field":"password"})", "error: missing field `value_b64`"},
      // BrowserFillRequestInfo: `tab_id` and `reason` may be cut off, `created_at` may not.
      {&outcome<BrowserFillRequestInfo>, R"(["r","a"])",
       "error: invalid length 4, expected struct BrowserFillRequestInfo with 5 elements"},
      {&outcome<BrowserFillRequestInfo>, R"(["r","a",1])",
       "error: invalid length 4, expected struct BrowserFillRequestInfo with 5 elements"},
      {&outcome<BrowserFillRequestInfo>, R"(["r","a",1,null])",
       "error: invalid length 4, expected struct BrowserFillRequestInfo with 5 elements"},
      {&outcome<BrowserFillRequestInfo>, R"(["r","a",-3,null,"t"])",
       R"({"request_id":"r","name":"a","tab_id":-3,"reason":null,"created_at":"t"})"},
      {&outcome<BrowserFillRequestInfo>,
       R"({"request_id":"r","name":"a","tab_id":1.5,"created_at":"t"})",
       "error: invalid type: floating point `1.5`, expected i64"},
      {&outcome<BrowserFillRequestInfo>,
       R"({"request_id":"r","name":"a","tab_id":9223372036854775808,"created_at":"t"})",
       "error: invalid value: integer `9223372036854775808`, expected i64"},
      // ScrubValue, as the list element it always is.
      {&outcome<std::vector<ScrubValue>>, R"([{"name":"a","value_b64":"dg=="}])",
       R"([{"name":"a","value_b64":"dg=="}])"},
      {&outcome<std::vector<ScrubValue>>, R"([{"name":"a","value_b64":"dg=="},"x"])",
       R"(error: invalid type: string "x", expected struct ScrubValue)"},
      {&outcome<std::vector<ScrubValue>>, R"([{"name":"a"}])", "error: missing field `value_b64`"},
      {&outcome<std::vector<ScrubValue>>, R"({"name":"a","value_b64":""})",
       "error: invalid type: map, expected a sequence"},
  };
  // A failed row prints its input and the loop goes on, so one run shows all rows that differ.
  for (const Case& c : cases)
    EXPECT_EQ(c.read(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace tovrik_proto::ipc
