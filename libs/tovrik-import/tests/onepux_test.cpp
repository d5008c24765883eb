// The mapping half of the 1PUX reader: one fixture per category family
// (fixtures/onepux/make_fixtures.py), and the section value rules.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixture.hpp"
#include "tovrik_import/onepux.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_import {
namespace {

using V = std::vector<std::string>;

Drafts family(const std::string& name) {
  auto drafts = onepux::parse(testing::read_file(testing::fixture_path("onepux/" + name)));
  EXPECT_TRUE(drafts) << name << ": " << drafts.error().text();
  return drafts ? std::move(*drafts) : Drafts{};
}

V names_of(const ItemDraft& d) {
  V out;
  for (const ImportField& f : d.fields)
    out.push_back(f.name);
  return out;
}

const ImportField& field_of(const ItemDraft& d, std::string_view name) {
  for (const ImportField& f : d.fields) {
    if (f.name == name) return f;
  }
  ADD_FAILURE() << "no field " << name << " in " << d.title;
  static const ImportField none;
  return none;
}

TEST(OnePux, Logins) {
  const Drafts d = family("logins.1pux");
  ASSERT_EQ(d.items.size(), 5u);
  EXPECT_EQ(d.skipped, (std::vector<SkippedItem>{{"Only concealed", SkipReason::NoValue}}));

  const ItemDraft& gh = d.items[0];
  EXPECT_EQ(gh.kind, SecretKind::Login);
  EXPECT_EQ(gh.value, SecretString("first"));  // the first non-empty password field
  EXPECT_EQ(gh.folder, "Personal");
  EXPECT_EQ(gh.tags, (V{"dev", "work-stuff"}));
  EXPECT_EQ(gh.urls,
            (V{"https://github.com", "https://gist.github.com", "https://status.github.com"}));
  EXPECT_EQ(names_of(gh), (V{"username", "recovery_pin", "field", "field_2", "otp", "backup_code",
                             "url", "url_2", "url_3"}));
  EXPECT_EQ(field_of(gh, "username").value, "octo");
  EXPECT_EQ(field_of(gh, "username").label, std::nullopt);
  EXPECT_EQ(field_of(gh, "recovery_pin").kind, FieldKind::Password);
  EXPECT_EQ(field_of(gh, "recovery_pin").label, "Recovery PIN");
  EXPECT_EQ(field_of(gh, "field").kind, FieldKind::Url);
  EXPECT_EQ(field_of(gh, "field").label, "field");
  EXPECT_EQ(field_of(gh, "field_2").value, "remember");
  EXPECT_EQ(field_of(gh, "otp").kind, FieldKind::Totp);
  // A concealed field of a login stays a field.
  EXPECT_EQ(field_of(gh, "backup_code").kind, FieldKind::Password);
  EXPECT_EQ(field_of(gh, "backup_code").label, "Backup code");
  EXPECT_EQ(gh.note->view(), "my note");

  const ItemDraft& server = d.items[1];
  EXPECT_EQ(server.value, SecretString("srv-pw"));
  EXPECT_EQ(names_of(server), (V{"username", "url"}));
  EXPECT_EQ(field_of(server, "username").label, "User");
  EXPECT_EQ(server.urls, (V{"ssh://srv.test"}));

  const ItemDraft& mail = d.items[2];
  EXPECT_EQ(mail.kind, SecretKind::Login);
  EXPECT_EQ(mail.value, SecretString("mail-pw"));
  EXPECT_EQ(names_of(mail), (V{"host", "port", "username"}));
  EXPECT_EQ(field_of(mail, "username").label, "pop_username");  // no title: the id

  const ItemDraft& fallback = d.items[3];
  EXPECT_EQ(fallback.value, SecretString("dp"));
  ASSERT_EQ(fallback.tags.size(), 16u);
  EXPECT_EQ(fallback.tags.back(), "t15");

  EXPECT_EQ(d.items[4].kind, SecretKind::Password);
  EXPECT_EQ(d.items[4].folder, std::nullopt);  // a vault without a name
}

TEST(OnePux, PasswordsCardsAndNotes) {
  const Drafts pw = family("passwords.1pux");
  ASSERT_EQ(pw.items.size(), 2u);
  EXPECT_EQ(pw.items[0].value, SecretString("c-1"));
  EXPECT_EQ(names_of(pw.items[0]), (V{"second_secret"}));
  EXPECT_EQ(pw.items[1].value, SecretString("  spaced  "));  // as written
  EXPECT_EQ(names_of(pw.items[1]), (V{"secret"}));

  const Drafts cards = family("cards.1pux");
  ASSERT_EQ(cards.items.size(), 1u);
  const ItemDraft& visa = cards.items[0];
  EXPECT_EQ(visa.kind, SecretKind::CreditCard);
  EXPECT_EQ(visa.value, SecretString("4111111111111111"));
  EXPECT_EQ(names_of(visa), (V{"cardholder", "card_type", "cvv", "expiration", "pin"}));
  EXPECT_EQ(field_of(visa, "cvv").kind, FieldKind::Password);
  EXPECT_EQ(field_of(visa, "cvv").label, "verification number");
  EXPECT_EQ(field_of(visa, "expiration").value, "12/26");
  EXPECT_EQ(field_of(visa, "expiration").kind, FieldKind::Text);
  EXPECT_EQ(field_of(visa, "card_type").value, "visa");

  const Drafts notes = family("notes.1pux");
  ASSERT_EQ(notes.items.size(), 2u);
  EXPECT_EQ(notes.items[0].kind, SecretKind::SecureNote);
  EXPECT_EQ(notes.items[0].value, SecretString("the secret text"));  // the note, trimmed
  EXPECT_EQ(notes.items[0].note, std::nullopt);
  EXPECT_EQ(notes.items[1].value, SecretString("note-key"));
  EXPECT_EQ(names_of(notes.items[1]), (V{"created"}));  // the fractional date is dropped
  EXPECT_EQ(field_of(notes.items[1], "created").value, "1970-01-01");
  EXPECT_EQ(notes.items[1].note->view(), "body");
  EXPECT_EQ(notes.skipped, (std::vector<SkippedItem>{{"Blank note", SkipReason::NoValue}}));
}

TEST(OnePux, Identities) {
  const Drafts d = family("identities.1pux");
  ASSERT_EQ(d.items.size(), 3u);
  const ItemDraft& me = d.items[0];
  EXPECT_EQ(me.kind, SecretKind::Identity);
  EXPECT_EQ(me.value, SecretString("Ann Example"));
  EXPECT_EQ(names_of(me),
            (V{"email", "address", "phone", "phone_2", "phone_3", "phone_4", "birth_date"}));
  EXPECT_EQ(field_of(me, "email").value, "ann@x.test");
  EXPECT_EQ(field_of(me, "address").value, "Springfield, US");
  EXPECT_EQ(field_of(me, "address").kind, FieldKind::Note);
  EXPECT_EQ(field_of(me, "phone_2").value, "222");
  EXPECT_EQ(field_of(me, "phone_2").label, "mobile");
  EXPECT_EQ(field_of(me, "birth_date").value, "1970-01-01");

  EXPECT_EQ(d.items[1].value, SecretString("Just a title"));
  EXPECT_EQ(names_of(d.items[1]), (V{"phone"}));     // two equal numbers give one field
  EXPECT_EQ(d.items[2].value, SecretString("New"));  // the later last name
}

TEST(OnePux, InfrastructureAndOtherCategories) {
  const Drafts d = family("infrastructure.1pux");
  ASSERT_EQ(d.items.size(), 6u);
  struct Want {
    SecretKind kind;
    std::string value;
    V fields;
  };
  const Want want[] = {
      {SecretKind::Database, "db-pw", {"host", "port", "database", "username"}},
      {SecretKind::Wifi, "wifi-pw", {"ssid", "security", "base_station_password"}},
      {SecretKind::ApiKey, "sk_test_1", {"host"}},
      {SecretKind::SshKey,
       "-----BEGIN OPENSSH PRIVATE KEY-----\nAAA\n-----END OPENSSH PRIVATE KEY-----\n",
       {"public_key"}},
      {SecretKind::Generic, "LIC-1", {"email"}},
      {SecretKind::Generic, "9999", {"bank_name", "iban"}},
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(d.items[i].title);
    EXPECT_EQ(d.items[i].kind, want[i].kind);
    EXPECT_EQ(d.items[i].value, SecretString(want[i].value));
    EXPECT_EQ(names_of(d.items[i]), want[i].fields);
    EXPECT_EQ(d.items[i].folder, "Infra");
  }
  EXPECT_EQ(field_of(d.items[1], "base_station_password").kind, FieldKind::Password);
  EXPECT_EQ(field_of(d.items[3], "public_key").value, "ssh-ed25519 AAAA deploy");
  EXPECT_EQ(field_of(d.items[3], "public_key").label, std::nullopt);
  EXPECT_EQ(field_of(d.items[4], "email").label, "licensed to");
}

TEST(OnePux, SkippedEntriesKeepTheirTitlesAsWritten) {
  const Drafts d = family("skipped.1pux");
  EXPECT_TRUE(d.items.empty());
  EXPECT_EQ(d.skipped, (std::vector<SkippedItem>{
                           {"  Doc in trash  ", SkipReason::Archived},  // before the category
                           {"Archived login", SkipReason::Archived},
                           {"Deleted login", SkipReason::Archived},
                           {" Passport scan\t", SkipReason::Unsupported},
                           {"", SkipReason::NoValue},  // not an object
                           {"", SkipReason::NoValue},  // no overview, no details
                           {"No value", SkipReason::NoValue},
                       }));

  const Drafts empty = family("empty_accounts.1pux");
  EXPECT_TRUE(empty.items.empty());
  EXPECT_TRUE(empty.skipped.empty());
}

TEST(OnePux, BatchNamesAndPurposes) {
  auto batch =
      parse_bytes(testing::read_file(testing::fixture_path("onepux/cards.1pux")), Format::OnePux);
  ASSERT_TRUE(batch) << batch.error().text();
  ASSERT_EQ(batch->items.size(), 1u);
  EXPECT_EQ(batch->items[0].name, "VISA");
  EXPECT_EQ(batch->items[0].purpose, "Visa \u2014 imported from 1Password");
  EXPECT_EQ(batch->format, Format::OnePux);
}

// A real export, read where it lies.
TEST(OnePux, RealExportPreview) {
  const std::string path = std::string(REAL_EXPORTS) + "/1PasswordExport.1pux";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no real export at " << path;
  auto batch = parse_path(path, std::nullopt);
  ASSERT_TRUE(batch) << batch.error().text();
  EXPECT_EQ(batch->format, Format::OnePux);
  struct Want {
    const char* name;
    SecretKind kind;
    V fields;
  };
  const Want want[] = {
      {"LOGIN", SecretKind::Login, {"username", "otp", "otp_2", "phone", "email", "url", "url_2"}},
      {"UUID_005_PASSWORD", SecretKind::Password, {}},
      {"CREDIT_CARD",
       SecretKind::CreditCard,
       {"cardholder", "card_type", "cvv", "expiration", "valid_from"}},
      {"SECURE_NOTE", SecretKind::SecureNote, {}},
      {"IDENTITY", SecretKind::Identity, {"gender", "birth_date", "address"}},
  };
  ASSERT_EQ(batch->items.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const ImportItem& item = batch->items[i];
    SCOPED_TRACE(item.name);
    EXPECT_EQ(item.name, want[i].name);
    EXPECT_EQ(item.kind, want[i].kind);
    EXPECT_EQ(testing::field_names(item), want[i].fields);
    EXPECT_EQ(item.folder, "Personal");
  }
  EXPECT_EQ(batch->items[4].value, "KeePass XC");  // first and last name
  EXPECT_EQ(batch->skipped, (std::vector<SkippedItem>{
                                {"Home Wifi", SkipReason::NoValue},
                                {"Login Archived", SkipReason::Archived},
                                {"KeePassXC Logo", SkipReason::Unsupported},
                                {"Bank Account", SkipReason::NoValue},
                            }));
}

struct ValueCase {
  const char* json;
  std::optional<onepux::SectionValue::Kind> kind;  // none: the field counts as absent
  const char* text = "";
  const char* public_key = "";
};

TEST(OnePux, SectionValues) {
  using K = onepux::SectionValue::Kind;
  const ValueCase cases[] = {
      {R"({"string":"a"})", K::Text, "a"},
      {R"({"menu":"m"})", K::Text, "m"},
      {R"({"gender":"f"})", K::Text, "f"},
      {R"({"phone":"1"})", K::Text, "1"},
      {R"({"creditCardType":"visa"})", K::Text, "visa"},
      {R"({"email":"a@b"})", K::Text, "a@b"},
      {R"({"email":{"email_address":"a@b","provider":null}})", K::Text, "a@b"},
      {R"({"email":{"provider":"x"}})", std::nullopt},
      {R"({"date":0})", K::Text, "1970-01-01"},
      {R"({"date":-1})", K::Text, "1969-12-31"},
      {R"({"date":951782400})", K::Text, "2000-02-29"},
      {R"({"date":-62135596800})", K::Text, "0001-01-01"},
      {R"({"date":-62135596801})", K::Text, "0000-12-31"},
      {R"({"date":-62167305600})", K::Text, "-0001-12-31"},
      {R"({"date":253402300799})", K::Text, "9999-12-31"},
      {R"({"date":253402300800})", std::nullopt},
      {R"({"date":-377705116800})", K::Text, "-9999-01-01"},
      {R"({"date":-377705116801})", std::nullopt},
      {R"({"date":1.5})", std::nullopt},
      {R"({"date":1e3})", std::nullopt},
      {R"({"date":"0"})", std::nullopt},
      {R"({"date":18446744073709551615})", std::nullopt},
      {R"({"monthYear":202612})", K::Text, "12/26"},
      {R"({"monthYear":100001})", K::Text, "01/00"},
      {R"({"monthYear":99912})", std::nullopt},
      {R"({"monthYear":202613})", std::nullopt},
      {R"({"monthYear":202600})", std::nullopt},
      {R"({"monthYear":-202612})", std::nullopt},
      {R"({"concealed":"s"})", K::Concealed, "s"},
      {R"({"creditCardNumber":"4"})", K::Concealed, "4"},
      {R"({"totp":"t"})", K::Totp, "t"},
      {R"({"url":"u"})", K::Url, "u"},
      {R"({"address":{"city":"C","zip":"","country":"X"}})", K::Address, "C, X"},
      {R"({"address":{"street":" 1 Main ","city":5}})", K::Address, " 1 Main "},
      {R"({"address":{"street":" "}})", std::nullopt},
      {R"({"address":"1 Main"})", std::nullopt},
      {R"({"sshKey":{"privateKey":"k","metadata":{"publicKey":"p"}}})", K::SshKey, "k", "p"},
      {R"({"sshKey":{"privateKey":"k"}})", K::SshKey, "k"},
      {R"({"sshKey":{"privateKey":""}})", std::nullopt},
      {R"({"sshKey":{"metadata":{"publicKey":"p"}}})", std::nullopt},
      {R"({"string":""})", std::nullopt},
      {R"({"string":5})", std::nullopt},
      {R"({"reference":"x"})", std::nullopt},
      {R"({})", std::nullopt},
      // The first key in byte order decides, of repeated keys the last.
      {R"({"url":"u","concealed":"c"})", K::Concealed, "c"},
      {R"({"string":"s","date":0})", K::Text, "1970-01-01"},
      {R"({"creditCardType":"v","concealed":"c"})", K::Concealed, "c"},
      {R"({"string":"s","Zed":"z"})", std::nullopt},
      {R"({"string":"a","string":"b"})", K::Text, "b"},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.json);
    auto doc = tovrik_proto::json::parse(c.json);
    ASSERT_TRUE(doc);
    const auto v = onepux::section_value(doc->root());
    ASSERT_EQ(v.has_value(), c.kind.has_value());
    if (!v) continue;
    EXPECT_EQ(v->kind, *c.kind);
    EXPECT_EQ(v->text(), std::string_view(c.text));
    EXPECT_EQ(v->public_key, std::string_view(c.public_key));
  }
}

TEST(OnePux, RolesCompareExactBytes) {
  using R = onepux::SectionRole;
  EXPECT_EQ(onepux::role("002", "ccnum"), (R{R::Kind::Value, {}}));
  EXPECT_EQ(onepux::role("004", "busphone"), (R{R::Kind::Field, "phone"}));
  EXPECT_EQ(onepux::role("109", "password"), (R{R::Kind::Field, "base_station_password"}));
  EXPECT_EQ(onepux::role("110", "url"), (R{R::Kind::Url, {}}));
  EXPECT_EQ(onepux::role("004", "lastname"), (R{R::Kind::LastName, {}}));
  for (const auto& [category, id] :
       std::initializer_list<std::pair<const char*, const char*>>{{"001", "password"},
                                                                  {"102", "Password"},
                                                                  {"0020", "ccnum"},
                                                                  {"02", "ccnum"},
                                                                  {"", "ccnum"},
                                                                  {"002", ""}}) {
    EXPECT_EQ(onepux::role(category, id), R{}) << category << " " << id;
  }
}

}  // namespace
}  // namespace tovrik_import
