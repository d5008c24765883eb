// The JSON forms of findings: the page receives them and sends one back.

#include <gtest/gtest.h>

#include <string>

#include "codec_testing.hpp"
#include "tovrik_proto/completeness/finding.hpp"

namespace {

using namespace tovrik_proto::completeness;
using codec_testing::P;
using codec_testing::R;
using tovrik_proto::FieldKind;
using tovrik_proto::SecretKind;
using tovrik_proto::codec::to_json;

// Takes the fix by value and moves it in, so findings built here differ in their fix alone. The
// detail mixes an em dash with backticks and braces, which makes every round trip through this
// helper also carry multi-byte text and template syntax.
Finding with_fix(Fix fix) {
  return Finding{.secret = "S",
                 .detector = Detector::KindMismatch,
                 .confidence = Confidence::High,
                 .detail = "d \u2014 `{{S}}`",
                 .fix = std::move(fix)};
}

// The text is compared whole, so key order, enum spellings and the absence of spaces are all part
// of what is pinned. The fix carries its own variant name under the key `fix`, ahead of the
// variant's fields.
TEST(CompletenessFinding, WritesKeysInOrderWithNulls) {
  const Finding f{.secret = "BILLING",
                  .detector = Detector::IdentityInPurpose,
                  .confidence = Confidence::High,
                  .detail = "x",
                  .fix = fix::ExtractIdentity{.field = "username",
                                              .span = {9, 26},
                                              .purpose_after = "For billing portal",
                                              .retype_to = SecretKind::Login}};
  EXPECT_EQ(
      to_json(f),
      R"({"secret":"BILLING","detector":"identity_in_purpose","confidence":"high",)"
      R"("detail":"x","fix":{"fix":"extract_identity","field":"username",)"
      R"("span":{"start":9,"end":26},"purpose_after":"For billing portal","retype_to":"login"}})");
  EXPECT_EQ(to_json(with_fix(fix::RedactPurpose{.span = {0, 3}, .purpose_after = std::nullopt})),
            R"({"secret":"S","detector":"kind_mismatch","confidence":"high",)"
            "\"detail\":\"d \u2014 `{{S}}`\",\"fix\":{\"fix\":\"redact_purpose\","
            R"("span":{"start":0,"end":3},"purpose_after":null}})");
}

TEST(CompletenessFinding, EveryVariantReadsBackEqual) {
  // One finding for each of the five fix variants, with ExtractIdentity present twice: once with
  // its optional fields left unset and once with both set. A new variant needs a row here to have
  // its round trip checked.
  const Finding findings[] = {
      with_fix(fix::ExtractIdentity{.field = "username", .span = {1, 2}}),
      with_fix(fix::ExtractIdentity{.field = "username",
                                    .span = {1, 2},
                                    .purpose_after = "p",
                                    .retype_to = SecretKind::Login}),
      with_fix(
          fix::MergeInto{.target = "T", .field = "access_key_id", .field_kind = FieldKind::Text}),
      with_fix(fix::RedactPurpose{.span = {4, 30}, .purpose_after = "Work"}),
      with_fix(fix::Retype{.to = SecretKind::Cloud}),
      with_fix(
          fix::CollectField{.field = "cvv", .field_kind = FieldKind::Password, .label = "CVV"}),
  };
  for (const Finding& f : findings) {
    for (auto setting : {R, P}) {
      const auto back = codec_testing::round_trip(f, setting);
      // The assertion has to stop the test, because dereferencing an expected that holds an error
      // is undefined. The written text goes into the message since the loop gives no other clue to
      // which finding failed.
      ASSERT_TRUE(back) << to_json(f) << ": " << back.error().message;
      EXPECT_EQ(*back, f) << to_json(f);
    }
  }
}

TEST(CompletenessFinding, EqualityTakesEveryField) {
  // Each copy below departs from this base in one part: the span's end (31 against 30), the
  // optional text, one trailing space in the detail, or the fix variant.
  const Finding base = with_fix(fix::RedactPurpose{.span = {4, 30}, .purpose_after = "Work"});
  Finding other_end = base;
  std::get<fix::RedactPurpose>(other_end.fix).span.end = 31;
  Finding no_after = base;
  std::get<fix::RedactPurpose>(no_after.fix).purpose_after.reset();
  Finding other_detail = base;
  other_detail.detail += " ";
  Finding other_variant = base;
  // Span and purpose_after stay the same as in the base, so a comparison that looked at the shared
  // parts and ignored which variant is held would wrongly find these equal.
  other_variant.fix =
      fix::ExtractIdentity{.field = "username", .span = {4, 30}, .purpose_after = "Work"};
  for (const Finding* f : {&other_end, &no_after, &other_detail, &other_variant})
    EXPECT_NE(*f, base) << to_json(*f);
  // The equal value is built afresh instead of copied, which shows that equality rests on
  // contents.
  EXPECT_EQ(base, with_fix(fix::RedactPurpose{.span = {4, 30}, .purpose_after = "Work"}));
}

// The page may send the keys in any order, leave out the two optional fix
// fields, add keys of its own, or use the array forms.
TEST(CompletenessFinding, TolerantForms) {
  const Finding expected = with_fix(fix::ExtractIdentity{.field = "username", .span = {1, 5}});
  const char* inputs[] = {
      R"({"fix":{"span":{"end":5,"start":1},"field":"username","fix":"extract_identity"},)"
      R"("detail":"d \u2014 `{{S}}`","confidence":"high","detector":"kind_mismatch","secret":"S","note":1})",
      R"({"secret":"S","detector":"kind_mismatch","confidence":"high","detail":"d \u2014 `{{S}}`",)"
      R"("fix":{"fix":"extract_identity","field":"username","span":[1,5],"purpose_after":null,"retype_to":null,"x":[]}})",
      R"(["S","kind_mismatch","high","d \u2014 `{{S}}`",["extract_identity","username",{"start":1,"end":5},null,null]])",
  };
  for (const char* input : inputs) {
    for (auto setting : {R, P}) {
      const auto read = codec_testing::read_text<Finding>(input, setting);
      ASSERT_TRUE(read) << input << ": " << read.error().message;
      EXPECT_EQ(*read, expected) << input;
    }
  }
}

TEST(CompletenessFinding, RefusedWithTheReadersMessage) {
  const std::string fix = R"("fix":{"fix":"retype","to":"login"})";
  // Ends in a comma so that a fix can be appended directly. The first case, which has no fix, cuts
  // that comma off again; otherwise the parser would report a syntax error before the reader could
  // miss the field.
  const std::string head =
      R"("secret":"S","detector":"kind_mismatch","confidence":"high","detail":"d",)";
  // The input is an owning string because most cases are joined at run time; a pointer, as in the
  // shared Case, would dangle once the joined temporary was gone.
  struct Case {
    std::string input;
    const char* message;
  };
  // A fix object without its variant name gives the same message as a finding without a fix, since
  // both keys are called `fix`. Two choices are listed with "or", longer lists with "one of". In
  // the last case the repeated detail is a number, yet the duplicate is what gets reported, so
  // repetition is noticed before the value's type.
  const Case cases[] = {
      {"{" + head.substr(0, head.size() - 1) + "}", "missing field `fix`"},
      {R"({"detector":"kind_mismatch","confidence":"high","detail":"d",)" + fix + "}",
       "missing field `secret`"},
      {"{" + head + R"("fix":{"to":"login"}})", "missing field `fix`"},
      {"{" + head + R"("fix":{"fix":"retype"}})", "missing field `to`"},
      {"{" + head + R"("fix":{"fix":"collect_field","field":"cvv","field_kind":"text"}})",
       "missing field `label`"},
      {"{" + head + R"("fix":{"fix":"merge","to":"login"}})",
       "unknown variant `merge`, expected one of `extract_identity`, `merge_into`, "
       "`redact_purpose`, `retype`, `collect_field`"},
      {R"({"secret":"S","detector":"kind","confidence":"high","detail":"d",)" + fix + "}",
       "unknown variant `kind`, expected one of `identity_in_purpose`, `pii_in_purpose`, "
       "`orphan_pair`, `kind_mismatch`, `template_gap`"},
      {R"({"secret":"S","detector":"kind_mismatch","confidence":"sure","detail":"d",)" + fix + "}",
       "unknown variant `sure`, expected `low` or `high`"},
      {"{" + head + R"("fix":{"fix":"retype","to":"login"},"secret":"T"})",
       "duplicate field `secret`"},
      {"{" + head + R"("fix":{"fix":"retype","to":"login","to":"cloud"}})", "duplicate field `to`"},
      {"{" + head + R"("fix":{"fix":"redact_purpose","span":{"start":1},"purpose_after":null}})",
       "missing field `end`"},
      {"{" + head + R"("fix":{"fix":"redact_purpose","span":[1,2,3],"purpose_after":null}})",
       "invalid length 3, expected 2 elements in sequence"},
      {R"(["S","kind_mismatch","high","d"])",
       "invalid length 4, expected struct Finding with 5 elements"},
      {R"("S")", "invalid type: string \"S\", expected struct Finding"},
      {"{" + head + R"("fix":"retype"})",
       "invalid type: string \"retype\", expected internally tagged enum Fix"},
      {"{" + head + R"("fix":{"fix":"retype","to":"login"},"detail":7})",
       "duplicate field `detail`"},
  };
  for (const Case& c : cases) {
    // Read as a reply only; the page setting is not tried for refusals. The error may be taken
    // only from a failed read, hence the assertion before the message is compared.
    const auto read = codec_testing::read_text<Finding>(c.input, R);
    ASSERT_FALSE(read) << c.input;
    EXPECT_EQ(read.error().message, c.message) << c.input;
  }
}

}  // namespace
