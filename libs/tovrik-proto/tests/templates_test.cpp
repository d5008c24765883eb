/*
 * Pins the template table, which pairs each secret kind with its fields, label keys and
 * primary-value flags. The lookup and order tests tie template_for and TEMPLATES to SecretKind,
 * then a slug list per kind fixes which fields exist, their sequence and which are required. One
 * loop over the whole table checks rules that hold across kinds, and the last test spells out
 * single strings that those rules can't derive. The tests only read the table, so they may run in
 * any order.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tovrik_proto/codec/value.hpp"
#include "tovrik_proto/templates.hpp"

namespace tovrik_proto {
namespace {

using codec::name_of;

// Joins the slugs in table order with commas, so one string comparison covers presence, order and
// count. With required_only set, optional fields are skipped before the comma is added, so Cloud
// gives "access_key_id" with no stray separators. A kind with no matching field gives "".
std::string slugs(const KindTemplate& t, bool required_only = false) {
  std::string out;
  for (const TemplateField& f : t.fields) {
    if (required_only && f.optional) continue;
    if (!out.empty()) out += ",";
    out += f.slug;
  }
  return out;
}

TEST(Templates, LookupGivesEachKindItsOwnEntryOfTheTable) {
  for (std::size_t k = 0; k < kKindCount; ++k) {
    // The cast walks the enumerators by number, which relies on them running from 0 to kKindCount
    // - 1 without gaps.
    const auto kind = static_cast<SecretKind>(k);
    const KindTemplate& t = template_for(kind);
    EXPECT_EQ(t.kind, kind) << name_of(kind);
    // A reference into the table itself, not a copy.
    EXPECT_GE(&t, TEMPLATES.data());
    EXPECT_LT(&t, TEMPLATES.data() + TEMPLATES.size());
    // Label keys are built from name_of, so renaming a kind there also changes the key its
    // template must carry.
    EXPECT_EQ(t.label_key, "secrets.add.kind." + std::string(name_of(kind)));
  }
}

TEST(Templates, TableIsInPresentationOrder) {
  const SecretKind order[] = {
      SecretKind::Login,    SecretKind::Password, SecretKind::ApiKey,     SecretKind::Token,
      SecretKind::Database, SecretKind::Cloud,    SecretKind::CreditCard, SecretKind::SshKey,
      SecretKind::Wifi,     SecretKind::Identity, SecretKind::Cert,       SecretKind::SecureNote,
      SecretKind::Env,      SecretKind::Generic,
  };
  // Fatal on purpose: the loop below indexes both arrays with one counter and would read past the
  // shorter one if the sizes differed.
  ASSERT_EQ(std::size(order), TEMPLATES.size());
  for (std::size_t i = 0; i < TEMPLATES.size(); ++i)
    EXPECT_EQ(TEMPLATES[i].kind, order[i]) << i;
}

TEST(Templates, FieldsInOrderAndRequiredOnes) {
  struct Case {
    SecretKind kind;
    const char* fields;
    const char* required;
  };
  // The third column is the second with optional fields removed. Database lists five slugs but
  // requires just "username,host", and an empty third column means that nothing but the primary
  // value is required.
  const Case cases[] = {
      {SecretKind::Login, "username,url,otp,recovery_codes", "username"},
      {SecretKind::Password, "username,url", ""},
      {SecretKind::ApiKey, "access_key_id,endpoint,account_id", ""},
      {SecretKind::Token, "url", ""},
      {SecretKind::Database, "username,host,port,database,url", "username,host"},
      {SecretKind::Cloud, "access_key_id,region,account_id,endpoint", "access_key_id"},
      {SecretKind::CreditCard, "cardholder,cvv,expiration,pin", "cardholder,cvv,expiration"},
      {SecretKind::SshKey, "public_key,passphrase,host", ""},
      {SecretKind::Wifi, "ssid,security", "ssid"},
      {SecretKind::Identity, "email,phone,address", ""},
      {SecretKind::Cert, "passphrase", ""},
      {SecretKind::SecureNote, "", ""},
      {SecretKind::Env, "", ""},
      {SecretKind::Generic, "", ""},
  };
  // A kind added to the enum fails here until it has a row of its own.
  ASSERT_EQ(std::size(cases), kKindCount);
  for (const Case& c : cases) {
    EXPECT_EQ(slugs(template_for(c.kind)), c.fields) << name_of(c.kind);
    EXPECT_EQ(slugs(template_for(c.kind), true), c.required) << name_of(c.kind);
  }
}

TEST(Templates, KeysSlugsAndFlagsHoldTheirInvariants) {
  for (const KindTemplate& t : TEMPLATES) {
    SCOPED_TRACE(name_of(t.kind));
    // Created afresh per kind, because slugs need to be unique only within one template:
    // "username" appears in Login, Password and Database alike.
    std::set<std::string_view> seen;
    for (const TemplateField& f : t.fields) {
      EXPECT_EQ(f.label_key, "secrets.field." + std::string(f.slug));
      EXPECT_TRUE(seen.insert(f.slug).second) << "repeated slug " << f.slug;
      EXPECT_FALSE(f.label.empty());
    }
    // The value's own key has a slug of its own that names no field.
    ASSERT_TRUE(t.primary_label_key.starts_with("secrets.field."));
    // 14 is the length of "secrets.field.", so "secrets.field.api_secret" leaves "api_secret". The
    // fatal prefix check before it guarantees that substr starts within the string.
    EXPECT_FALSE(seen.contains(t.primary_label_key.substr(14)));

    const bool strength = t.kind == SecretKind::Login || t.kind == SecretKind::Password ||
                          t.kind == SecretKind::Database || t.kind == SecretKind::Wifi;
    EXPECT_EQ(t.primary_strength, strength);
    // Ties the flag to the exact label "Password", so changing either one alone fails the test.
    EXPECT_EQ(t.primary_strength, t.primary_label == "Password");
    const bool multiline = t.kind == SecretKind::SecureNote || t.kind == SecretKind::SshKey ||
                           t.kind == SecretKind::Cert;
    EXPECT_EQ(t.primary_multiline, multiline);
  }
}

TEST(Templates, ExactTexts) {
  // Indexes here and below follow the slug order of the field test: position 1 of "ssid,security"
  // is security. Inserting a field ahead of one of these shifts the index.
  const TemplateField& security = template_for(SecretKind::Wifi).fields[1];
  EXPECT_EQ(security.label, "Security (WPA2\xE2\x80\xA6)");  // U+2026, not three dots
  EXPECT_EQ(security.label_key, "secrets.field.security");

  const TemplateField& otp = template_for(SecretKind::Login).fields[2];
  EXPECT_EQ(otp.slug, "otp");
  EXPECT_EQ(otp.label, "2FA secret (TOTP)");
  EXPECT_EQ(otp.kind, FieldKind::Totp);

  const TemplateField& expiration = template_for(SecretKind::CreditCard).fields[2];
  EXPECT_EQ(expiration.label, "Expiration (MM/YY)");
  EXPECT_EQ(expiration.kind, FieldKind::Date);

  EXPECT_EQ(template_for(SecretKind::Login).fields[0].label, "Username / email");
  // The same slug can be required in one kind and optional in another: username for Login against
  // Password, access_key_id for Cloud against ApiKey. The flag belongs to the template's entry,
  // not to the slug.
  EXPECT_FALSE(template_for(SecretKind::Login).fields[0].optional);
  EXPECT_TRUE(template_for(SecretKind::Password).fields[0].optional);
  EXPECT_FALSE(template_for(SecretKind::Cloud).fields[0].optional);
  EXPECT_TRUE(template_for(SecretKind::ApiKey).fields[0].optional);

  const KindTemplate& api = template_for(SecretKind::ApiKey);
  EXPECT_EQ(api.label, "API key");
  EXPECT_EQ(api.primary_label, "API key / secret");
  EXPECT_EQ(api.primary_label_key, "secrets.field.api_secret");

  EXPECT_EQ(template_for(SecretKind::Wifi).label, "Wi-Fi");
  EXPECT_EQ(template_for(SecretKind::Cloud).primary_label_key, "secrets.field.secret_key");
  EXPECT_EQ(template_for(SecretKind::Env).label, "Env value");
  EXPECT_EQ(template_for(SecretKind::Identity).fields[2].kind, FieldKind::Note);
}

}  // namespace
}  // namespace tovrik_proto
