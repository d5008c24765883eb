/*
 * Runs Bitwarden JSON exports through parse_bytes and checks the finished batch, so reader and
 * assembly are tested together. Two fixture files cover the range of item types and the encrypted
 * export; short inline documents cover edge cases and errors. The wiping test is built only with
 * the test hooks on.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "tovrik_import/read.hpp"

#ifdef WENVARA_TEST_HOOKS
#include "wipe_watch.hpp"
#endif

namespace tovrik_import {
namespace {

using testing::field;
using testing::field_names;
using V = std::vector<std::string>;

ImportBatch read_fixture() {
  auto batch = parse_bytes(testing::read_file(testing::fixture_path("bitwarden_all_types.json")),
                           Format::BitwardenJson);
  EXPECT_TRUE(batch) << batch.error().text();
  return std::move(*batch);
}

TEST(BitwardenJson, LoginWithCodeUrlsAndCustomFields) {
  const ImportBatch batch = read_fixture();
  // The fixture tests pick items by position, so reordering the fixture's entries breaks them.
  const ImportItem& login = batch.items.at(0);
  EXPECT_EQ(login.name, "GITHUB");
  EXPECT_EQ(login.kind, SecretKind::Login);
  EXPECT_EQ(login.value, "hunter2");
  EXPECT_EQ(login.folder, "Work");  // the later of two folders with one id
  // The same URLs also show up among the fields below, as `url` and `url_2`.
  EXPECT_EQ(login.urls, (V{"https://github.com/login", "https://gist.github.com"}));
  EXPECT_EQ(field_names(login),
            (V{"username", "otp", "recovery", "field", "remember", "url", "url_2"}));
  EXPECT_EQ(field(login, "otp")->kind, FieldKind::Totp);
  EXPECT_EQ(field(login, "recovery")->kind, FieldKind::Password);  // hidden, kept on a login
  EXPECT_EQ(field(login, "field")->label, "field");
  EXPECT_EQ(field(login, "remember")->kind, FieldKind::Text);
  // The purpose keeps the title's own spelling, while the name above is in capitals.
  EXPECT_EQ(login.purpose, "GitHub \u2014 imported from Bitwarden");
  EXPECT_FALSE(login.note);
}

TEST(BitwardenJson, EachTypeTakesItsValue) {
  const ImportBatch batch = read_fixture();
  // Stops the test here if items are missing, because the indexing below does no bounds check. The
  // exact count is checked at the end.
  ASSERT_GE(batch.items.size(), 8u);
  const ImportItem& note = batch.items[1];
  EXPECT_EQ(note.kind, SecretKind::SecureNote);
  EXPECT_EQ(note.value, "k1");  // the first hidden field with a value
  EXPECT_EQ(field_names(note), (V{"backup_key"}));
  EXPECT_EQ(note.note->view(), "the note");
  EXPECT_EQ(note.folder, std::nullopt);

  const ImportItem& card = batch.items[2];
  EXPECT_EQ(card.kind, SecretKind::CreditCard);
  EXPECT_EQ(card.value, "4111111111111111");
  EXPECT_EQ(field_names(card), (V{"cardholder", "cvv", "expiration", "card_type"}));
  // Month and year, each with two digits.
  EXPECT_EQ(field(card, "expiration")->value, "03/31");
  EXPECT_EQ(field(card, "cvv")->kind, FieldKind::Password);
  EXPECT_EQ(field(card, "card_type")->label, "Brand");

  const ImportItem& me = batch.items[3];
  EXPECT_EQ(me.kind, SecretKind::Identity);
  EXPECT_EQ(me.value, "Ann Example");
  // The address parts are joined into one field with commas.
  EXPECT_EQ(field(me, "address")->value, "1 Main St, Springfield");
  EXPECT_EQ(field(me, "address")->kind, FieldKind::Note);
  EXPECT_EQ(field(me, "ssn")->label, "Social security number");
  EXPECT_EQ(field(me, "company")->label, "Company");

  const ImportItem& ssh = batch.items[4];
  EXPECT_EQ(ssh.kind, SecretKind::SshKey);
  // Only the opening of the key is compared, enough to show that the private key, not the public
  // one, became the value.
  EXPECT_TRUE(ssh.value.view().starts_with("-----BEGIN OPENSSH"));
  EXPECT_EQ(field_names(ssh), (V{"public_key", "fingerprint"}));

  EXPECT_EQ(batch.items[5].name, "RESTORED_LOGIN");
  EXPECT_EQ(batch.items[6].kind, SecretKind::Generic);
  EXPECT_EQ(batch.items[7].kind, SecretKind::Generic);
  EXPECT_EQ(batch.items.size(), 8u);
  // Skipped entries keep their title and a reason, and the order of this list matters to the
  // comparison.
  EXPECT_EQ(batch.skipped, (std::vector<SkippedItem>{{"Deleted login", SkipReason::Archived},
                                                     {"Empty note", SkipReason::NoValue}}));
}

TEST(BitwardenJson, CardAndIdentityEdges) {
  const std::string doc = R"({"items":[
    {"type":3,"name":"c","card":{"number":"1","expMonth":"12","expYear":"7"}},
    {"type":3,"name":"d","card":{"number":"2","expMonth":"5","expYear":null}},
    {"type":4,"name":"Nobody","identity":{}},
    {"type":1,"name":"no password","fields":[{"name":"h","value":"x","type":1}]}
  ]})";
  auto batch = parse_bytes(doc, Format::BitwardenJson);
  ASSERT_TRUE(batch);
  // A one-digit year is kept as it stands, neither padded nor expanded.
  EXPECT_EQ(field(batch->items[0], "expiration")->value, "12/7");
  // With the year null there is no expiration field at all, rather than a month alone.
  EXPECT_EQ(field(batch->items[1], "expiration"), nullptr);
  // An identity without any details falls back to the item's title for its value.
  EXPECT_EQ(batch->items[2].value, "Nobody");
  // A hidden custom field does not stand in for a login's missing password, unlike in a secure
  // note, where the first such field becomes the value.
  EXPECT_EQ(batch->skipped, (std::vector<SkippedItem>{{"no password", SkipReason::NoValue}}));
}

#ifdef WENVARA_TEST_HOOKS
// The expiry is put together in wiping storage: the watch sees it released
// while the batch still holds its own copy.
TEST(BitwardenJson, CardExpiryIsBuiltInWipingStorage) {
  const std::string doc =
      R"({"items":[{"type":3,"name":"c","card":{"number":"1","expMonth":" 7","expYear":"2093"}}]})";
  // Must exist before the parse, since the release it looks for happens during it.
  wenvara_test::WipeWatch watch;
  auto batch = parse_bytes(doc, Format::BitwardenJson);
  ASSERT_TRUE(batch);
  // The month " 7" is trimmed and padded to 07, and 2093 is cut to its last two digits.
  EXPECT_EQ(field(batch->items[0], "expiration")->value, "07/93");
  EXPECT_TRUE(watch.wiped("07/93"));
}
#endif

TEST(BitwardenJson, DocumentErrors) {
  struct Case {
    std::string doc;
    ImportError error;
  };
  const ImportError no_items = ImportError::malformed("Bitwarden export has no items");
  const ImportError encrypted{ImportError::Kind::Encrypted, {}};
  // An encrypted export is reported as such even when `items` is missing, so that check has to win
  // over the one for missing items. Lines and columns count from 1 and point at the offending
  // character: in the first malformed document the comma is column 12 and the brace after it,
  // which is reported, column 13.
  const Case cases[] = {
      {"[]", no_items},
      {"{}", no_items},
      {R"({"folders":[]})", no_items},
      {R"({"items":{}})", no_items},
      {R"({"encrypted":true,"items":[]})", encrypted},
      {R"({"encrypted":true})", encrypted},
      {"{\"items\":[],}", ImportError::malformed("invalid JSON at line 1 column 13")},
      {"{\"items\":[]}\n{}", ImportError::malformed("invalid JSON at line 2 column 1")},
      {"{\n  \"items\": [\n    {\"name\": \"a\",}\n  ]\n}",
       ImportError::malformed("invalid JSON at line 3 column 18")},
  };
  for (const Case& c : cases) {
    auto batch = parse_bytes(c.doc, Format::BitwardenJson);
    // Must stop the test on an unexpected success, because error() may be called only on a failed
    // result.
    ASSERT_FALSE(batch) << c.doc;
    EXPECT_EQ(batch.error(), c.error) << c.doc << " gave " << batch.error().text();
  }
}

TEST(BitwardenJson, AcceptedDocuments) {
  // The three leading bytes are a UTF-8 byte order mark, which the reader has to skip. An
  // `encrypted` key set to false does not count as encryption, and an empty list is a valid
  // export.
  auto empty = parse_bytes("\xEF\xBB\xBF{\"encrypted\":false,\"items\":[]}", Format::BitwardenJson);
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->items.empty());
  EXPECT_TRUE(empty->skipped.empty());
  // The last of repeated keys counts.
  auto repeated = parse_bytes(R"({"items":5,"items":[{"name":"a","name":"b","notes":"n"}]})",
                              Format::BitwardenJson);
  ASSERT_TRUE(repeated);
  // The rule holds at both levels: the array replaces the earlier 5, and the name "b" replaces
  // "a".
  EXPECT_EQ(repeated->items.at(0).title, "b");
}

TEST(BitwardenJson, EncryptedFixture) {
  auto batch = parse_bytes(testing::read_file(testing::fixture_path("bitwarden_encrypted.json")),
                           Format::BitwardenJson);
  ASSERT_FALSE(batch);
  // The kind is what code can branch on; the full text is pinned too, as it tells the user how to
  // export again.
  EXPECT_EQ(batch.error().kind, ImportError::Kind::Encrypted);
  EXPECT_EQ(
      batch.error().text(),
      "this Bitwarden export is encrypted; export again choosing the unencrypted JSON format");
}

}  // namespace
}  // namespace tovrik_import
