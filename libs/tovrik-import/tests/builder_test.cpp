#include "tovrik_import/builder.hpp"

#include <gtest/gtest.h>

namespace tovrik_import {
namespace {

ItemDraft finished(Builder b) {
  auto out = std::move(b).finish();
  EXPECT_TRUE(std::holds_alternative<ItemDraft>(out));
  return std::get<ItemDraft>(std::move(out));
}

std::vector<std::string> names_of(const ItemDraft& d) {
  std::vector<std::string> names;
  for (const auto& f : d.fields)
    names.push_back(f.name);
  return names;
}

TEST(Builder, TitleIsTrimmedThenCleanedThenCut) {
  EXPECT_EQ(Builder(std::string(300, 'x'), SecretKind::Login).draft().title, std::string(200, 'x'));
  EXPECT_EQ(Builder(" \t\x01\x7F ", SecretKind::Login).draft().title, "");
  // Trimmed before the control characters go, so a blank after one stays.
  EXPECT_EQ(Builder(" a\x01 \n", SecretKind::Login).draft().title, "a");
  EXPECT_EQ(Builder("\x01 a", SecretKind::Login).draft().title, " a");
}

TEST(Builder, FieldValuesKeepInnerBlanksAndLoseTrailingLineEnds) {
  Builder b("t", SecretKind::Login);
  b.field("a", FieldKind::Text, std::nullopt, "  v \r\n");
  b.field("b", FieldKind::Text, std::nullopt, " \t\r\n");
  b.field("c", FieldKind::Text, std::nullopt, "x\ny\r\n\n");
  const auto& f = b.draft().fields;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].value, "  v ");
  EXPECT_EQ(f[1].value, "x\ny");
}

TEST(Builder, RepeatedNamesAndReservedWords) {
  Builder b("t", SecretKind::Login);
  b.field("password", FieldKind::Password, std::nullopt, "a");
  b.field("password", FieldKind::Password, std::nullopt, "b");
  b.field("password", FieldKind::Password, std::nullopt, "b");  // a repeat of password_2
  b.field("password", FieldKind::Password, std::nullopt, "c");
  b.field("value", FieldKind::Text, std::nullopt, "v");
  b.field("notes", FieldKind::Text, std::nullopt, "n");
  EXPECT_EQ(names_of(b.draft()), (std::vector<std::string>{"password", "password_2", "password_3",
                                                           "value_field", "notes_field"}));
  // A longer name with the same beginning also counts as holding the value.
  Builder c("t", SecretKind::Login);
  c.field("pin", FieldKind::Text, std::nullopt, "1");
  c.field("pinned", FieldKind::Text, std::nullopt, "2");
  c.field("pin", FieldKind::Text, std::nullopt, "2");
  EXPECT_EQ(names_of(c.draft()), (std::vector<std::string>{"pin", "pinned"}));
}

TEST(Builder, LabelsAreCleanedCutAndDroppedWhenEmpty) {
  Builder b("t", SecretKind::Login);
  b.field("a", FieldKind::Text, "\x01 Label \x02", "1");
  b.field("b", FieldKind::Text, " \x03 ", "1");
  b.field("c", FieldKind::Text, std::string(130, 'L'), "1");
  const auto& f = b.draft().fields;
  EXPECT_EQ(f[0].label, "Label");
  EXPECT_EQ(f[1].label, std::nullopt);
  EXPECT_EQ(f[2].label, std::string(128, 'L'));
}

TEST(Builder, ThirtySecondFieldIsIgnoredWhateverMadeIt) {
  Builder b("t", SecretKind::Login);
  for (int i = 0; i < 31; ++i)
    b.field("f" + std::to_string(i), FieldKind::Text, std::nullopt, "v");
  b.otp("JBSWY3DPEHPK3PXP");
  b.url("https://a.example");
  b.set_value("pw");
  const ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.fields.size(), 31u);
  EXPECT_EQ(d.urls.size(), 1u);  // the URL stays, without a field
}

TEST(Builder, OneTimeCodes) {
  Builder b("t", SecretKind::Login);
  b.otp("  jbsw y3dp ehpk 3pxp  ");
  b.otp("not a secret!");
  const auto& f = b.draft().fields;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, "otp");
  EXPECT_EQ(f[0].kind, FieldKind::Totp);
  EXPECT_EQ(f[0].value, "jbsw y3dp ehpk 3pxp");  // as given, not normalised
  EXPECT_EQ(f[0].label, std::nullopt);
  EXPECT_EQ(f[1].name, "otp_secret");
  EXPECT_EQ(f[1].kind, FieldKind::Password);
  EXPECT_EQ(f[1].label, "2FA secret (unrecognized format)");
  EXPECT_EQ(f[1].value, "not a secret!");
}

TEST(Builder, UrlsBecomeFieldsUnlessTheNameIsTaken) {
  Builder b("t", SecretKind::Login);
  for (int i = 0; i < 10; ++i)
    b.url(" https://" + std::to_string(i % 9) + ".example ");
  b.url("https://0.example");
  b.set_value("pw");
  ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.urls.size(), 8u);
  EXPECT_EQ(d.urls[0], "https://0.example");
  EXPECT_EQ(names_of(d), (std::vector<std::string>{"url", "url_2", "url_3", "url_4", "url_5",
                                                   "url_6", "url_7", "url_8"}));

  Builder taken("t", SecretKind::Login);
  taken.field("url", FieldKind::Text, std::nullopt, "reader's own");
  taken.url("https://a.example");
  taken.url("https://b.example");
  taken.set_value("pw");
  EXPECT_EQ(names_of(finished(std::move(taken))), (std::vector<std::string>{"url", "url_2"}));
}

TEST(Builder, NotesJoinAndStandInForTheValue) {
  Builder b("t", SecretKind::SecureNote);
  b.note("  first ");
  b.note(" ");
  b.note("second");
  ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.value->view(), "first\n\nsecond");
  EXPECT_FALSE(d.note);

  Builder both("t", SecretKind::Login);
  both.set_value("pw");
  both.note("n");
  both.field("notes", FieldKind::Text, std::nullopt, "x");
  ItemDraft kept = finished(std::move(both));
  EXPECT_EQ(kept.note->view(), "n");
  EXPECT_EQ(kept.fields[0].name, "notes_field");

  Builder empty("only a title", SecretKind::Login);
  empty.field("username", FieldKind::Text, std::nullopt, "me");
  auto out = std::move(empty).finish();
  ASSERT_TRUE(std::holds_alternative<SkippedItem>(out));
  EXPECT_EQ(std::get<SkippedItem>(out), (SkippedItem{"only a title", SkipReason::NoValue}));
}

TEST(Builder, FolderReplacesAndIsCut) {
  Builder b("t", SecretKind::Login);
  b.folder("First");
  b.folder(std::string(130, 'F'));
  EXPECT_EQ(b.draft().folder, std::string(120, 'F'));
  b.folder("\x01\x02");
  EXPECT_EQ(b.draft().folder, "");
  b.folder("  ");
  EXPECT_EQ(b.draft().folder, "");
}

}  // namespace
}  // namespace tovrik_import
