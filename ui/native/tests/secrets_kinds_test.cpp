// Kind names, required template fields and the template view of each kind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "secrets/kinds.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

using tovrik_proto::SecretKind;

// No trimming and no case folding: near misses such as "login " or "secure-note" are refused, and
// the message repeats the text exactly as given.
TEST(SecretKinds, ParsesExactNamesOnly) {
  EXPECT_EQ(parse_secret_kind("login").value(), SecretKind::Login);
  EXPECT_EQ(parse_secret_kind("secure_note").value(), SecretKind::SecureNote);
  for (const char* text : {"Login", "login ", " login", "", "secure-note", "LOGIN"}) {
    auto k = parse_secret_kind(text);
    ASSERT_FALSE(k.has_value()) << text;
    EXPECT_EQ(k.error().code(), "invalid_kind");
    EXPECT_EQ(k.error().kind(), "daemon");
    EXPECT_EQ(k.error().message(), std::string("unknown secret kind: ") + text);
  }
}

// The names are the fields a secret already has. The result follows the template and not the order
// given: with cvv and pin present, a credit card still lacks cardholder, then expiration. Names
// match exactly, so "Username" does not satisfy username, and a name given twice does no harm. A
// kind without required fields gives an empty list.
TEST(SecretKinds, ListsMissingRequiredFieldsInTemplateOrder) {
  struct Case {
    SecretKind kind;
    std::vector<std::string> names;
    std::vector<std::string> missing;
  };
  const std::vector<Case> cases = {
      {SecretKind::CreditCard, {"cvv", "pin"}, {"cardholder", "expiration"}},
      {SecretKind::Database, {}, {"username", "host"}},
      {SecretKind::Database, {"host", "username"}, {}},
      {SecretKind::Login, {"Username", " username"}, {"username"}},
      {SecretKind::Cloud, {"access_key_id", "access_key_id"}, {}},
      {SecretKind::Wifi, {}, {"ssid"}},
      {SecretKind::ApiKey, {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(missing_required_fields(c.kind, c.names), c.missing)
        << tovrik_proto::codec::name_of(c.kind);
  }
}

TEST(SecretKinds, ViewsEachKindsPrimaryValue) {
  struct Case {
    SecretKind kind;
    const char* primary;
    bool multiline;
    // The primary value is not counted among these: Env has a value but 0 fields, and the 4 of
    // Login are the slugs listed at the end of this test, without the password.
    std::size_t fields;
  };
  const std::vector<Case> cases = {
      {SecretKind::ApiKey, "secrets.field.api_secret", false, 3},
      {SecretKind::Password, "secrets.field.password", false, 2},
      {SecretKind::Token, "secrets.field.token", false, 1},
      {SecretKind::Env, "secrets.field.value", false, 0},
      {SecretKind::SshKey, "secrets.field.private_key", true, 3},
      {SecretKind::Cert, "secrets.field.cert", true, 1},
      {SecretKind::Generic, "secrets.field.value", false, 0},
      {SecretKind::Login, "secrets.field.password", false, 4},
      {SecretKind::Database, "secrets.field.password", false, 5},
      {SecretKind::Cloud, "secrets.field.secret_key", false, 4},
      {SecretKind::CreditCard, "secrets.field.card_number", false, 4},
      {SecretKind::Identity, "secrets.field.full_name", false, 3},
      {SecretKind::Wifi, "secrets.field.password", false, 2},
      {SecretKind::SecureNote, "secrets.field.note", true, 0},
  };
  for (const Case& c : cases) {
    const FieldTemplateView v = field_template_view(c.kind, {});
    EXPECT_EQ(v.primary_label_key, c.primary);
    EXPECT_EQ(v.primary_multiline, c.multiline);
    EXPECT_EQ(v.fields.size(), c.fields) << c.primary;
  }
  const FieldTemplateView login = field_template_view(SecretKind::Login, {});
  std::vector<std::string> slugs;
  for (const TemplateFieldView& f : login.fields)
    slugs.push_back(f.slug);
  // Compares the order as well as the names, so moving a field in the template fails here.
  EXPECT_EQ(slugs, (std::vector<std::string>{"username", "url", "otp", "recovery_codes"}));
}

}  // namespace
}  // namespace wenvara_ui_lib::secrets
