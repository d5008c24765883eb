// The completeness scan: addresses in purposes, credential halves, kinds and
// template gaps.

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/completeness/scan.hpp"

namespace {

using namespace tovrik_proto::completeness;
using tovrik_proto::FieldKind;
using tovrik_proto::SecretFieldMeta;
using tovrik_proto::SecretKind;
using tovrik_proto::SecretMeta;

// Fields get a name and nothing else, which is enough for the tests here: they vary which fields
// exist, not what the fields contain.
SecretMeta secret(std::string name, SecretKind kind, std::optional<std::string> purpose = {},
                  std::initializer_list<const char*> fields = {}) {
  SecretMeta s;
  s.name = std::move(name);
  s.kind = kind;
  s.purpose = std::move(purpose);
  for (const char* f : fields)
    s.fields.push_back(SecretFieldMeta{.name = f});
  return s;
}

// "detector secret" per finding, in scan order.
std::vector<std::string> summary(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  // Uses the detector's JSON name, so the expected lists below read like the wire form. Only
  // detector and secret are kept; tests that care about the fix or the confidence look at the
  // finding itself.
  for (const Finding& f : findings)
    out.push_back(std::string(tovrik_proto::codec::name_of(f.detector)) + " " + f.secret);
  return out;
}

TEST(FindEmail, Table) {
  struct Case {
    const char* text;
    std::optional<ByteRange> range;
  };
  // Ranges count bytes and exclude the end: "Login as " takes 9 bytes and the address 15, giving 9
  // to 24. The é takes two bytes, so the match after it starts at 2, with the dot kept as part of
  // the local part. Trailing dots and hyphens are left outside the range, and an @ that yields no
  // address does not stop the search for a later one.
  const Case cases[] = {
      {"Login as ana@example.com for billing", ByteRange{9, 24}},
      {"ana.b+tag_x%y-z@mail.example.org", ByteRange{0, 32}},
      {"@nobody then bob@x.io", ByteRange{13, 21}},  // nothing allowed before the first @
      {"a @b.com and c@d.org", ByteRange{13, 20}},
      {"ana@localhost", std::nullopt},    // no dot in the domain
      {"ana@example.c", std::nullopt},    // last label of one letter
      {"ana@example.c0m", std::nullopt},  // digit in the last label
      {"ana@example.com.", ByteRange{0, 15}},
      {"ana@example.com-.", ByteRange{0, 15}},
      {"ana@ex-ample.co.uk: x", ByteRange{0, 18}},
      {"é.ana@example.com", ByteRange{2, 18}},  // non-ASCII ends the local part
      {"ana@exämple.com", std::nullopt},
      {"no address", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(find_email(c.text), c.range) << c.text;
}

TEST(StripSpan, Table) {
  struct Case {
    std::string before;
    std::string after;
    const char* expected;
  };
  // Connector words and punctuation come off the end of the text before the address, which is why
  // "Login as " vanishes while the "for" that follows the address stays. They count only as whole
  // words: "Superuser" survives although it ends in "user". With "Work email: " the colon goes
  // first and then "email", leaving "Work". Text after the address loses leading punctuation, so
  // ". Rotated yearly" joins on without its dot.
  const Case cases[] = {
      {"Login as ", " for billing", "For billing"},
      {"Stripe account (", ")", "Stripe account"},
      {"Work email: ", "", "Work"},
      {"Admin user=", "", "Admin"},
      {"Superuser ", "", "Superuser"},
      {"usuario de ", "", ""},
      {"login as ", ", main account", "main account"},
      {"Primary: ", ". Rotated yearly", "Primary Rotated yearly"},
      {"Log In As ", "", ""},
      {"For user: ", " \t", ""},
      {"Deploy user as ", "", "Deploy"},  // connectors come off one by one
      // Full upper-case mapping of a non-ASCII first letter.
      {"Email: ", " \u00e9b\u00e8ne", "\u00c9b\u00e8ne"},
      {"Login as ", " \u00dfig", "SSig"},
      // Only a lower-case first letter changes, and only after an upper-case purpose start.
      {"\u00c9lan as ", " \u00e9t\u00e9", "\u00c9lan \u00e9t\u00e9"},
      {"1 for ", " x", "1 x"},
      {"Sign-in email - ", "", "Sign-in"},
  };
  const std::string address = "ana@example.com";
  for (const Case& c : cases) {
    const std::string purpose = c.before + address + c.after;
    // The span is worked out from the pieces in bytes, so a row with a non-ASCII start such as
    // "Élan as " still points at the address.
    EXPECT_EQ(strip_span(purpose, c.before.size(), c.before.size() + address.size()), c.expected)
        << purpose;
  }
}

TEST(CompletenessScan, EmailFindings) {
  // The list is not in name order, so the expected order also shows the sorting. NOPE has no
  // purpose and must yield nothing.
  const std::vector<SecretMeta> secrets = {
      secret("PW", SecretKind::Password, "Login as ana@example.com for billing portal"),
      secret("TOK", SecretKind::Token, "usuario de ana@example.com"),
      secret("GEN", SecretKind::Generic, "ana@example.com"),
      secret("HAS", SecretKind::Login, "Work email: ana@example.com", {"username"}),
      secret("NOPE", SecretKind::Password, std::nullopt),
  };
  const auto findings = scan(secrets);
  // Stops the test on a mismatch, since the checks below index into the findings by position.
  ASSERT_EQ(summary(findings),
            (std::vector<std::string>{"identity_in_purpose GEN", "pii_in_purpose HAS",
                                      "identity_in_purpose PW", "identity_in_purpose TOK"}));
  // The address fills the purpose from 0 to 15, so the remainder is nullopt and not an empty
  // string.
  EXPECT_EQ(findings[0].fix, Fix(fix::ExtractIdentity{.field = "username",
                                                      .span = {0, 15},
                                                      .purpose_after = std::nullopt,
                                                      .retype_to = SecretKind::Login}));
  EXPECT_EQ(findings[1].confidence, Confidence::Low);
  // "Work email: " is 12 bytes, which puts the address at 12 to 27. The username field already
  // holds the identity, so the fix only cleans the purpose, and the confidence is low.
  EXPECT_EQ(findings[1].fix, Fix(fix::RedactPurpose{.span = {12, 27}, .purpose_after = "Work"}));
  EXPECT_EQ(findings[1].detail,
            "`HAS` already keeps its identity in a field, but its purpose text still contains an "
            "email address \u2014 which the model reads on every listing.");
  EXPECT_EQ(findings[2].confidence, Confidence::High);
  EXPECT_EQ(findings[2].fix, Fix(fix::ExtractIdentity{.field = "username",
                                                      .span = {9, 24},
                                                      .purpose_after = "For billing portal",
                                                      .retype_to = SecretKind::Login}));
  EXPECT_EQ(findings[2].detail,
            "`PW` keeps its account identity in the purpose text, where the model can read it "
            "and `{{PW.username}}` cannot.");
  // A token with an address still gets the username field but keeps its kind, unlike the password
  // and the generic secret above. std::get throws if the fix is of another variant, which fails
  // the test.
  EXPECT_EQ(std::get<fix::ExtractIdentity>(findings[3].fix).retype_to, std::nullopt);
}

TEST(CompletenessScan, OrphanPairs) {
  struct Case {
    const char* what;
    std::vector<SecretMeta> secrets;
    std::vector<std::string> expected;
  };
  // Two possible secret halves make the pairing ambiguous, so no pair is reported and
  // GITHUB_USERNAME falls back to its address finding. GIT_USER does pair with GITHUB_TOKEN,
  // because the stem GIT begins GITHUB. An identity half that has fields of its own is not offered
  // for merging. For SMTP_LOGIN the pair takes the place of the address finding, while SMTP_PASS
  // is still checked for its kind.
  const Case cases[] = {
      {"upper case",
       {secret("AWS_ACCESS_KEY_ID", SecretKind::ApiKey),
        secret("AWS_SECRET_ACCESS_KEY", SecretKind::ApiKey)},
       {"orphan_pair AWS_ACCESS_KEY_ID"}},
      {"two candidates",
       {secret("GITHUB_USERNAME", SecretKind::Generic, "me ana@example.com"),
        secret("GITHUB_TOKEN", SecretKind::Token), secret("GITHUB_API_KEY", SecretKind::ApiKey)},
       {"identity_in_purpose GITHUB_USERNAME"}},
      {"stems that begin one another",
       {secret("GIT_USER", SecretKind::Generic), secret("GITHUB_TOKEN", SecretKind::Token)},
       {"orphan_pair GIT_USER"}},
      {"identity half with a field",
       {secret("DB_USER", SecretKind::Generic, std::nullopt, {"x"}),
        secret("DB_PASSWORD", SecretKind::Password)},
       {}},
      {"secret half with fields, identity half with an address",
       {secret("SMTP_LOGIN", SecretKind::Password, "Login as ana@example.com"),
        secret("SMTP_PASS", SecretKind::Password, std::nullopt, {"username"})},
       {"orphan_pair SMTP_LOGIN", "kind_mismatch SMTP_PASS"}},
      // A name that is nothing but the suffix has no stem and is no half.
      {"suffix without stem",
       {secret("_USER", SecretKind::Token), secret("A_TOKEN", SecretKind::Token)},
       {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(summary(scan(c.secrets)), c.expected) << c.what;

  // Lower-case names must pair as upper-case ones do, and the fix and the detail must repeat them
  // as they were stored. The new field's name, access_key_id, matches the suffix of the half that
  // is merged away.
  const auto lower =
      scan(std::vector<SecretMeta>{secret("aws_access_key_id", SecretKind::ApiKey),
                                   secret("aws_secret_access_key", SecretKind::ApiKey)});
  ASSERT_EQ(lower.size(), 1u);
  EXPECT_EQ(lower[0].secret, "aws_access_key_id");
  EXPECT_EQ(lower[0].confidence, Confidence::High);
  EXPECT_EQ(lower[0].fix, Fix(fix::MergeInto{.target = "aws_secret_access_key",
                                             .field = "access_key_id",
                                             .field_kind = FieldKind::Text}));
  EXPECT_EQ(lower[0].detail,
            "`aws_access_key_id` and `aws_secret_access_key` are two halves of one credential "
            "stored as two secrets. Merged, it becomes `{{aws_secret_access_key}}` + "
            "`{{aws_secret_access_key.access_key_id}}`.");
}

TEST(CompletenessScan, KindMismatchRuleOrder) {
  // The initializer lists point at arrays that live as long as the cases array does. A Case copied
  // somewhere that outlives it would be left with a dangling list.
  struct Case {
    SecretKind kind;
    std::initializer_list<const char*> fields;
    std::optional<SecretKind> suggested;
  };
  // The login rule is tried first for passwords and generic secrets, so Generic with both fields
  // becomes Login, not Cloud. It does not apply to tokens: the same two fields on a Token give
  // Cloud, and a username alone gives nothing.
  const Case cases[] = {
      {SecretKind::Password, {"email"}, SecretKind::Login},
      {SecretKind::Generic, {"access_key_id", "username"}, SecretKind::Login},
      {SecretKind::Generic, {"access_key_id"}, SecretKind::Cloud},
      {SecretKind::Token, {"access_key_id", "username"}, SecretKind::Cloud},
      {SecretKind::Token, {"username"}, std::nullopt},
      {SecretKind::Login, {"username"}, std::nullopt},
      {SecretKind::Password, {"Username"}, std::nullopt},  // names are case-sensitive
      {SecretKind::Password, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    // Calls the detector directly, so findings of the other detectors cannot blur the result.
    const auto found = kind_mismatch(secret("S", c.kind, std::nullopt, c.fields));
    // An empty suggestion means no finding is expected. The continue keeps such rows away from the
    // dereferences below.
    if (!c.suggested) {
      EXPECT_FALSE(found);
      continue;
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(found->fix, Fix(fix::Retype{.to = *c.suggested}));
  }
  const auto pw = kind_mismatch(secret("PW", SecretKind::Password, std::nullopt, {"username"}));
  ASSERT_TRUE(pw);
  EXPECT_EQ(pw->detail,
            "`PW` carries the fields of a `Login` but is typed `Password`, so the app lays it out "
            "wrong and nothing reports it as incomplete.");
  const auto cloud = kind_mismatch(secret("T", SecretKind::Token, std::nullopt, {"access_key_id"}));
  ASSERT_TRUE(cloud);
  // The detail uses display names, and the one for Cloud is "Cloud credentials", not the
  // enumerator. Only that fragment is checked, since the full sentence is already compared for PW.
  EXPECT_NE(cloud->detail.find("a `Cloud credentials` but is typed `Token`"), std::string::npos);
}

TEST(CompletenessScan, TemplateGapsInTemplateOrder) {
  const auto db = scan(std::vector<SecretMeta>{secret("DB", SecretKind::Database)});
  // Both gaps have the same secret and detector, so their order comes from the template: username,
  // then host.
  ASSERT_EQ(db.size(), 2u);
  EXPECT_EQ(db[0].fix,
            Fix(fix::CollectField{
                .field = "username", .field_kind = FieldKind::Text, .label = "Username / email"}));
  EXPECT_EQ(std::get<fix::CollectField>(db[1].fix).field, "host");
  EXPECT_EQ(db[1].detail,
            "`DB` is a `Database` with no `host` \u2014 only the human can supply that value.");

  struct Case {
    SecretKind kind;
    std::initializer_list<const char*> fields;
    std::vector<std::string> missing;
  };
  // Fields already present are taken out of the expected gaps: a database with a host lacks only
  // the username, and a card with a cvv lacks the other two. API keys and secure notes have no
  // fields that are reported as gaps.
  const Case cases[] = {
      {SecretKind::Login, {}, {"username"}},
      {SecretKind::Database, {"host"}, {"username"}},
      {SecretKind::Cloud, {}, {"access_key_id"}},
      {SecretKind::CreditCard, {"cvv"}, {"cardholder", "expiration"}},
      {SecretKind::Wifi, {}, {"ssid"}},
      {SecretKind::ApiKey, {}, {}},
      {SecretKind::SecureNote, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> missing;
    for (const Finding& f :
         scan(std::vector<SecretMeta>{secret("S", c.kind, std::nullopt, c.fields)})) {
      // Checked before std::get, so a finding from another detector is named in the output before
      // the access throws.
      EXPECT_EQ(f.detector, Detector::TemplateGap);
      EXPECT_EQ(f.confidence, Confidence::Low);
      missing.push_back(std::get<fix::CollectField>(f.fix).field);
    }
    EXPECT_EQ(missing, c.missing) << tovrik_proto::codec::name_of(c.kind);
  }
}

// A kind mismatch hides the template gaps; the e-mail finding comes with it.
TEST(CompletenessScan, PiiWithMismatchAndNoGap) {
  // The username field has two effects here: it turns the address finding into the pii kind and
  // makes the password look like a login. Within one secret the address finding comes before the
  // mismatch.
  const auto findings = scan(
      std::vector<SecretMeta>{secret("PW", SecretKind::Password, "ana@example.com", {"username"})});
  EXPECT_EQ(summary(findings), (std::vector<std::string>{"pii_in_purpose PW", "kind_mismatch PW"}));
  const auto generic = scan(std::vector<SecretMeta>{
      secret("G", SecretKind::Generic, std::nullopt, {"username", "access_key_id"})});
  // A single finding shows that two matching field names do not give two mismatches: the login
  // rule wins and the cloud rule adds nothing.
  ASSERT_EQ(generic.size(), 1u);
  EXPECT_EQ(generic[0].fix, Fix(fix::Retype{.to = SecretKind::Login}));
}

TEST(CompletenessScan, SortByBytesThenDetectorStably) {
  // Names compare as bytes: Z (0x5A) sorts before a (0x61), a before ab, and é, whose first byte
  // is 0xC3, comes last. The input order differs from that. Secret b also shows that an address
  // finding, unlike a mismatch, does not hide a template gap.
  const std::vector<SecretMeta> secrets = {
      secret("b", SecretKind::Login, "ana@example.com"),
      secret("a", SecretKind::CreditCard),
      secret("Z", SecretKind::Password, "ana@example.com", {"username"}),
      secret("ab", SecretKind::Wifi),
      secret("\u00e9", SecretKind::Wifi),
  };
  EXPECT_EQ(
      summary(scan(secrets)),
      (std::vector<std::string>{"pii_in_purpose Z", "kind_mismatch Z", "template_gap a",
                                "template_gap a", "template_gap a", "template_gap ab",
                                "identity_in_purpose b", "template_gap b", "template_gap \u00e9"}));
  // The summaries above show three identical entries for the card, so the order among them is
  // checked through the field names. A sort that was not stable could mix them up.
  const auto card = scan(std::vector<SecretMeta>{secret("a", SecretKind::CreditCard)});
  std::vector<std::string> order;
  for (const Finding& f : card)
    order.push_back(std::get<fix::CollectField>(f.fix).field);
  EXPECT_EQ(order, (std::vector<std::string>{"cardholder", "cvv", "expiration"}));
  // An empty list is valid input and gives no findings.
  EXPECT_TRUE(scan({}).empty());
}

}  // namespace
