// Planning the daemon changes that repair a finding.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tovrik_proto/completeness/repair.hpp"
#include "tovrik_proto/completeness/scan.hpp"

namespace {

using namespace tovrik_proto::completeness;
using tovrik_proto::FieldKind;
using tovrik_proto::SecretFieldMeta;
using tovrik_proto::SecretKind;
using tovrik_proto::SecretMeta;
using tovrik_proto::SecretString;

// Leaves the field list empty; tests that need fields push them afterwards. Omitting the purpose
// gives a secret with none, which differs from one whose purpose is an empty string.
SecretMeta secret(std::string name, SecretKind kind, std::optional<std::string> purpose = {}) {
  SecretMeta s;
  s.name = std::move(name);
  s.kind = kind;
  s.purpose = std::move(purpose);
  return s;
}

// Uses EXPECT because a gtest ASSERT returns without a value and would not compile in a function
// that returns a Finding. After a failed count the test goes on, so an empty result is replaced by
// a default Finding instead of calling front() on an empty vector.
Finding only_finding(const std::vector<SecretMeta>& secrets) {
  auto findings = scan(secrets);
  EXPECT_EQ(findings.size(), 1u);
  return findings.empty() ? Finding{} : findings.front();
}

TEST(RepairSteps, ExtractIdentity) {
  const std::vector<SecretMeta> list = {
      secret("PW", SecretKind::Password, "Login as ana@example.com for billing")};
  const auto steps = repair_steps(only_finding(list), list);
  ASSERT_TRUE(steps);
  // Comparing vectors fixes the order as well as the contents: the address is stored as a field
  // first, then the purpose loses it, then the kind changes. "Login as " goes together with the
  // address, and the remaining "for billing" takes over the capital.
  EXPECT_EQ(*steps, (std::vector<RepairStep>{
                        step::SetField{.secret = "PW",
                                       .field = "username",
                                       .value = SecretString("ana@example.com"),
                                       .kind = FieldKind::Text},
                        step::SetPurpose{.secret = "PW", .purpose = "For billing"},
                        step::Retype{.secret = "PW", .kind = SecretKind::Login},
                    }));

  // Here the address is the whole purpose, so nothing remains and the purpose is cleared with
  // nullopt, not set to an empty string. A token is not retyped, which leaves two steps.
  const std::vector<SecretMeta> token = {secret("T", SecretKind::Token, "ana@example.com")};
  const auto token_steps = repair_steps(only_finding(token), token);
  ASSERT_TRUE(token_steps);
  EXPECT_EQ(*token_steps,
            (std::vector<RepairStep>{
                step::SetField{
                    .secret = "T", .field = "username", .value = SecretString("ana@example.com")},
                step::SetPurpose{.secret = "T", .purpose = std::nullopt},
            }));
}

TEST(RepairSteps, OneStepFixes) {
  std::vector<SecretMeta> list = {secret("L", SecretKind::Login, "Work: ana@example.com"),
                                  secret("AWS_ACCESS_KEY_ID", SecretKind::ApiKey),
                                  secret("AWS_SECRET_ACCESS_KEY", SecretKind::ApiKey),
                                  secret("G", SecretKind::Generic)};
  // With a username field already present, the address in L's purpose is redacted instead of
  // extracted, and that takes a single step.
  list[0].fields.push_back(SecretFieldMeta{.name = "username"});
  list[3].fields.push_back(SecretFieldMeta{.name = "access_key_id"});
  const auto findings = scan(list);
  ASSERT_EQ(findings.size(), 3u);
  // Follows the order of scan, which sorts by secret name (AWS_ACCESS_KEY_ID, G, L), and not the
  // order of the list above. The size check before it keeps expected[i] within bounds.
  const std::vector<RepairStep> expected[] = {
      {step::Merge{.source = "AWS_ACCESS_KEY_ID",
                   .target = "AWS_SECRET_ACCESS_KEY",
                   .field = "access_key_id",
                   .kind = FieldKind::Text}},
      {step::Retype{.secret = "G", .kind = SecretKind::Cloud}},
      {step::SetPurpose{.secret = "L", .purpose = "Work"}},
  };
  for (std::size_t i = 0; i < findings.size(); ++i) {
    const auto steps = repair_steps(findings[i], list);
    ASSERT_TRUE(steps) << i;
    EXPECT_EQ(*steps, expected[i]) << i;
  }
}

TEST(RepairSteps, Refusals) {
  const std::vector<SecretMeta> list = {
      secret("PW", SecretKind::Password, "Login as ana@example.com"),
      secret("DB", SecretKind::Database)};
  // DB sorts before PW and contributes two template gaps, username and host, so PW's finding is at
  // index 2. The name check below stops the test if a change to the scan shifts that position.
  const Finding extract = scan(list).at(2);
  ASSERT_EQ(extract.secret, "PW");

  struct Case {
    const char* what;
    Finding finding;
    std::vector<SecretMeta> list;
    RepairError error;
  };
  Finding renamed = extract;
  renamed.secret = "GONE";
  Finding moved = extract;
  // The purpose is 24 bytes long and the address lies at 9 to 24. Moved by one, the span ends at
  // 25, past the end of the text, and must come back as PurposeChanged.
  std::get<fix::ExtractIdentity>(moved.fix).span = {10, 25};
  Finding other_after = extract;
  std::get<fix::ExtractIdentity>(other_after.fix).purpose_after = "Login";
  // The source PW exists, so the refusal can come only from the absent target.
  const Finding merge{.secret = "PW", .fix = fix::MergeInto{.target = "GONE", .field = "username"}};
  const Finding retype{.secret = "GONE", .fix = fix::Retype{.to = SecretKind::Login}};
  std::vector<SecretMeta> no_purpose = list;
  no_purpose[0].purpose.reset();
  // The first finding of the scan is DB's missing username. Its value is not in the metadata, so
  // no steps can be planned. The other cases pair a finding with a list it no longer matches.
  const Case cases[] = {
      {"collect field", scan(list).at(0), list, RepairError::NeedsHuman},
      {"secret gone", renamed, list, RepairError::SecretVanished},
      {"no purpose", extract, no_purpose, RepairError::PurposeChanged},
      {"address moved", moved, list, RepairError::PurposeChanged},
      {"other rest", other_after, list, RepairError::PurposeChanged},
      {"merge target gone", merge, list, RepairError::SecretVanished},
      {"retype secret gone", retype, list, RepairError::SecretVanished},
  };
  for (const Case& c : cases) {
    const auto steps = repair_steps(c.finding, c.list);
    ASSERT_FALSE(steps) << c.what;
    EXPECT_EQ(steps.error(), c.error) << c.what;
  }
  // The texts are compared literally, so rewording one means changing it here too.
  EXPECT_EQ(display(RepairError::SecretVanished), "secret vanished between scan and fix");
  EXPECT_EQ(display(RepairError::PurposeChanged),
            "purpose changed since the scan \u2014 re-run the scan");
  EXPECT_EQ(display(RepairError::NeedsHuman), "only you can supply this value");
}

// An edit that keeps the address's place and the rest of the purpose still
// matches; the address stored is the one the purpose holds now.
TEST(RepairSteps, CurrentIdentityReadsTheAddressNow) {
  // Both addresses are 15 bytes and start after "For ", so the span 4 to 19 covers either one. A
  // longer or shorter new address would not fill that span and would not suit this test.
  const std::vector<SecretMeta> list = {secret("PW", SecretKind::Token, "For ana@example.com")};
  const Finding finding = only_finding(list);
  const std::vector<SecretMeta> edited = {secret("PW", SecretKind::Token, "For bob@example.org")};
  const auto& f = std::get<fix::ExtractIdentity>(finding.fix);
  // Called directly with the edited list and the old finding's span and remainder, so the result
  // shows which text the address is taken from.
  const auto address = current_identity(edited, "PW", f.span, f.purpose_after);
  ASSERT_TRUE(address);
  EXPECT_EQ(address->view(), "bob@example.org");
}

}  // namespace
