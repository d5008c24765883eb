/*
 * Checks how a Builder turns the raw texts of one export entry into an ItemDraft: what it trims,
 * cleans, cuts, renames, merges or drops, and what finish() makes of the result. Tests feed a
 * Builder and then look at draft() in mid-build or at finish(), which consumes the Builder and
 * gives either a draft or a SkippedItem. A draft needs a value, so tests that want one call
 * set_value or give a note first. Charges go to a Budget that the Builder shares with its caller.
 * The last test reads whole files instead, because entries set aside by the readers follow the
 * same title limit.
 */
#include "tovrik_import/builder.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "hostile_exports.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_proto/text/base64.hpp"
#include "tovrik_proto/text/utf8.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace tovrik_import {
namespace {

// Far more than any entry here keeps.
Budget& roomy() {
  // One object for the whole run, so the charges of the tests that use it add up. Tests that
  // measure or exhaust a budget make their own.
  static Budget budget(std::uint64_t{1} << 30);
  return budget;
}

ItemDraft finished(Builder b) {
  // finish() is called on an rvalue, so the Builder is taken by value and callers have to move
  // theirs in. If the entry was skipped, EXPECT_TRUE records that and std::get then throws, which
  // ends the test.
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
  // The title of 300 characters is cut to its first 200.
  EXPECT_EQ(Builder(std::string(300, 'x'), SecretKind::Login, roomy()).draft().title,
            std::string(200, 'x'));
  // Trimming stops at the controls and leaves \x01\x7F; cleaning then removes both, so the title
  // ends up empty.
  EXPECT_EQ(Builder(" \t\x01\x7F ", SecretKind::Login, roomy()).draft().title, "");
  // Trimmed before the control characters go, so a blank after one stays.
  EXPECT_EQ(Builder(" a\x01 \n", SecretKind::Login, roomy()).draft().title, "a");
  // The control in front hides the blank from the trim, and nothing trims again once the control
  // is gone.
  EXPECT_EQ(Builder("\x01 a", SecretKind::Login, roomy()).draft().title, " a");
}

TEST(Builder, FieldValuesKeepInnerBlanksAndLoseTrailingLineEnds) {
  Builder b("t", SecretKind::Login, roomy());
  b.field("a", FieldKind::Text, std::nullopt, "  v \r\n");
  // Blank throughout, so no field is made. That is why f[1] below is field c and not b.
  b.field("b", FieldKind::Text, std::nullopt, " \t\r\n");
  // Just the run of line ends at the end goes; the line break inside the value stays.
  b.field("c", FieldKind::Text, std::nullopt, "x\ny\r\n\n");
  const auto& f = b.draft().fields;
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].value, "  v ");
  EXPECT_EQ(f[1].value, "x\ny");
}

TEST(Builder, RepeatedNamesAndReservedWords) {
  Builder b("t", SecretKind::Login, roomy());
  b.field("password", FieldKind::Password, std::nullopt, "a");
  // The name is taken and holds another value, so this one is kept under the next free number,
  // password_2.
  b.field("password", FieldKind::Password, std::nullopt, "b");
  b.field("password", FieldKind::Password, std::nullopt, "b");  // a repeat of password_2
  b.field("password", FieldKind::Password, std::nullopt, "c");
  // The names value and notes get the suffix _field even though no other field holds them and this
  // entry has neither a value nor a note.
  b.field("value", FieldKind::Text, std::nullopt, "v");
  b.field("notes", FieldKind::Text, std::nullopt, "n");
  EXPECT_EQ(names_of(b.draft()), (std::vector<std::string>{"password", "password_2", "password_3",
                                                           "value_field", "notes_field"}));
  // A longer name with the same beginning also counts as holding the value.
  Builder c("t", SecretKind::Login, roomy());
  c.field("pin", FieldKind::Text, std::nullopt, "1");
  c.field("pinned", FieldKind::Text, std::nullopt, "2");
  // The first pin holds 1, so this would become pin_2, but pinned already holds 2 and the field is
  // dropped.
  c.field("pin", FieldKind::Text, std::nullopt, "2");
  EXPECT_EQ(names_of(c.draft()), (std::vector<std::string>{"pin", "pinned"}));
}

TEST(Builder, LabelsAreCleanedCutAndDroppedWhenEmpty) {
  Builder b("t", SecretKind::Login, roomy());
  // Labels are trimmed after cleaning, unlike titles: the controls go first, leaving blanks around
  // Label, and those go next.
  b.field("a", FieldKind::Text, "\x01 Label \x02", "1");
  // Cleaning leaves two blanks and trimming leaves nothing. The field stays, without a label.
  b.field("b", FieldKind::Text, " \x03 ", "1");
  b.field("c", FieldKind::Text, std::string(130, 'L'), "1");
  const auto& f = b.draft().fields;
  EXPECT_EQ(f[0].label, "Label");
  EXPECT_EQ(f[1].label, std::nullopt);
  EXPECT_EQ(f[2].label, std::string(128, 'L'));
}

TEST(Builder, ThirtySecondFieldIsIgnoredWhateverMadeIt) {
  Builder b("t", SecretKind::Login, roomy());
  // f0 to f30 fill all 31 places, so the one-time code and the URL after them each try to add a
  // 32nd field.
  for (int i = 0; i < 31; ++i)
    b.field("f" + std::to_string(i), FieldKind::Text, std::nullopt, "v");
  b.otp("JBSWY3DPEHPK3PXP");
  b.url("https://a.example");
  // Without a value finish() would give a SkippedItem and there would be no draft to count.
  b.set_value("pw");
  const ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.fields.size(), 31u);
  EXPECT_EQ(d.urls.size(), 1u);  // the URL stays, without a field
}

TEST(Builder, OneTimeCodes) {
  Builder b("t", SecretKind::Login, roomy());
  // Outer blanks go, but the lower case and the groups of four stay in the stored secret.
  b.otp("  jbsw y3dp ehpk 3pxp  ");
  // A text that is no one-time secret is not lost: it goes into a field with another name, the
  // Password kind and a label that says so.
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
  Builder b("t", SecretKind::Login, roomy());
  // Hosts 0 to 7 fill the eight places. 8.example comes ninth and is left out, and 0.example,
  // offered again by the last round and once more below, adds nothing.
  for (int i = 0; i < 10; ++i)
    b.url(" https://" + std::to_string(i % 9) + ".example ");
  b.url("https://0.example");
  b.set_value("pw");
  ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.urls.size(), 8u);
  // Equal to the plain URL, so the blanks around it were trimmed.
  EXPECT_EQ(d.urls[0], "https://0.example");
  EXPECT_EQ(names_of(d), (std::vector<std::string>{"url", "url_2", "url_3", "url_4", "url_5",
                                                   "url_6", "url_7", "url_8"}));

  Builder taken("t", SecretKind::Login, roomy());
  taken.field("url", FieldKind::Text, std::nullopt, "reader's own");
  // The first URL would be called url, which the reader's own field holds, so it gets no field.
  // The second still becomes url_2, which makes two names in all and no url_3.
  taken.url("https://a.example");
  taken.url("https://b.example");
  taken.set_value("pw");
  EXPECT_EQ(names_of(finished(std::move(taken))), (std::vector<std::string>{"url", "url_2"}));
}

TEST(Builder, UrlFieldsCarryTheirUrlWithoutASecondCopy) {
  Builder b("t", SecretKind::Login, roomy());
  b.url("https://a.example/login");
  b.url("https://b.example/");
  b.set_value("pw");
  ItemDraft d = finished(std::move(b));
  // Fields and URLs move over together, because a URL field holds no text of its own and has to
  // find it in the item's urls.
  ImportItem item{.fields = std::move(d.fields), .urls = std::move(d.urls)};
  ASSERT_EQ(item.fields.size(), 2u);
  EXPECT_TRUE(item.fields[1].value.empty());
  // field_specs() fills in what the empty values leave out: url takes the first URL and url_2 the
  // second, each in base64.
  const auto specs = item.field_specs();
  ASSERT_EQ(specs.size(), 2u);
  EXPECT_EQ(specs[0].value_b64, tovrik_proto::text::encode_base64("https://a.example/login"));
  EXPECT_EQ(specs[1].value_b64, tovrik_proto::text::encode_base64("https://b.example/"));
  EXPECT_EQ(specs[1].slug, "url_2");
  EXPECT_EQ(specs[1].kind, FieldKind::Url);
}

// Once the budget is spent the builder adds nothing more, and the entry is
// not kept.
TEST(Builder, StopsWhenTheBudgetIsSpent) {
  Budget budget(0);
  Builder b("t", SecretKind::Login, budget);
  // Set while there is still room, so that the refusal at the end can't be put down to a missing
  // value.
  b.set_value("pw");
  b.field("a", FieldKind::Text, std::nullopt, "1");
  // A budget made with 0 still takes the value and the first field. Were it spent here already,
  // the calls after the loop would prove nothing about the moment it runs out.
  ASSERT_FALSE(budget.spent());
  // Charges 1024 at a time until one is refused.
  while (budget.charge(1024)) {
  }
  b.field("b", FieldKind::Text, std::nullopt, "2");
  b.url("https://a.example");
  b.add_tag("tag");
  EXPECT_EQ(names_of(b.draft()), (std::vector<std::string>{"a"}));
  EXPECT_TRUE(b.draft().urls.empty());
  EXPECT_TRUE(b.draft().tags.empty());
  Drafts out;
  // With room left, keep() returns true even for a skipped entry, so false here comes from the
  // spent budget.
  EXPECT_FALSE(keep(out, std::move(b).finish(), budget));
}

// The bytes `budget` can still take.
std::uint64_t room(const Budget& budget) {
  // Binary search for the largest charge that is accepted, which relies on any smaller charge
  // being accepted too.
  std::uint64_t low = 0;
  // Also the largest answer possible: more room than 2^40 bytes would be reported as 2^40.
  std::uint64_t high = std::uint64_t{1} << 40;
  while (low < high) {
    // Rounds up, or the search would hang: with low 4 and high 5, rounding down gives mid 4, and
    // an accepted charge would set low to 4 again.
    const std::uint64_t mid = low + (high - low + 1) / 2;
    // Each try charges a copy, so measuring leaves the caller's budget as it was.
    Budget probe = budget;
    if (probe.charge(mid)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low;
}

// Fields and URLs buy room only as long as a draft keeps them: an entry
// dropped for want of a value leaves the budget as one that held none.
TEST(Builder, DroppedDraftLeavesNoRoomFromItsFieldsAndUrls) {
  // Builds an entry with `count` fields and URLs but no value, lets keep() record it as skipped,
  // and returns the room left. The title is the same each time, so the skipped record costs the
  // same and the results can be compared exactly.
  auto skipped = [](std::size_t count, std::size_t text_bytes) {
    Budget budget(1 << 20);
    Builder b("t", SecretKind::Login, budget);
    for (std::size_t i = 0; i < count; ++i) {
      const std::string n = std::to_string(i);
      // The number at the end of each text keeps the values and URLs distinct, so none is dropped
      // as a repeat even when text_bytes is 0.
      b.field("field_" + n, FieldKind::Text, "Field " + n, std::string(text_bytes, 'v') + n);
      b.url("h" + n + std::string(text_bytes, 'p'));
    }
    Drafts out;
    EXPECT_TRUE(keep(out, std::move(b).finish(), budget));
    EXPECT_EQ(out.skipped.size(), 1u);
    return room(budget);
  };
  // The baseline is an entry that never had a field or URL. Equality catches both a charge that
  // was not given back and room that outlived its draft.
  const std::uint64_t none = skipped(0, 0);
  // Short texts, and texts in blocks of their own; as many as a draft keeps, and more.
  for (const std::size_t text_bytes : {std::size_t{0}, std::size_t{100}}) {
    // 3 is below the limits of 31 fields and 8 URLs, 40 is above both.
    for (const std::size_t count : {std::size_t{3}, std::size_t{40}}) {
      EXPECT_EQ(skipped(count, text_bytes), none) << count << " x " << text_bytes;
    }
  }
}

TEST(Builder, NotesJoinAndStandInForTheValue) {
  Builder b("t", SecretKind::SecureNote, roomy());
  // Notes are trimmed, blank ones are left out, and the rest are joined by an empty line.
  b.note("  first ");
  b.note(" ");
  b.note("second");
  ItemDraft d = finished(std::move(b));
  EXPECT_EQ(d.value->view(), "first\n\nsecond");
  // The note moved into the value and is not kept twice.
  EXPECT_FALSE(d.note);

  Builder both("t", SecretKind::Login, roomy());
  // With a value of its own, the entry keeps its note as a note.
  both.set_value("pw");
  both.note("n");
  both.field("notes", FieldKind::Text, std::nullopt, "x");
  ItemDraft kept = finished(std::move(both));
  EXPECT_EQ(kept.note->view(), "n");
  EXPECT_EQ(kept.fields[0].name, "notes_field");

  Builder empty("only a title", SecretKind::Login, roomy());
  // A username does not count as a value, so the entry is skipped, and the record keeps its title.
  empty.field("username", FieldKind::Text, std::nullopt, "me");
  auto out = std::move(empty).finish();
  ASSERT_TRUE(std::holds_alternative<SkippedItem>(out));
  EXPECT_EQ(std::get<SkippedItem>(out), (SkippedItem{"only a title", SkipReason::NoValue}));
}

TEST(Builder, FolderReplacesAndIsCut) {
  Builder b("t", SecretKind::Login, roomy());
  b.folder(folder_name("First"));
  b.folder(folder_name(std::string(130, 'F')));
  EXPECT_EQ(b.draft().folder, std::string(120, 'F'));
  // Controls are not blanks to the trim, so folder_name gives an empty name, which replaces the
  // 120 letters. Blanks alone give no name at all, and the folder stays empty.
  b.folder(folder_name("\x01\x02"));
  EXPECT_EQ(b.draft().folder, "");
  b.folder(folder_name("  "));
  EXPECT_EQ(b.draft().folder, "");
}

// The text as a whole, without its control characters, and its first `n`
// characters: how titles, labels and folders were cut before they were cut
// as they are cleaned.
std::string whole_cleaned(std::string_view text) {
  // Goes by code point, not by byte: \xC2\x80 is U+0080, a control, and both bytes go, while the
  // \x80 inside a longer character stays. What is kept is copied byte for byte.
  std::string out;
  while (!text.empty()) {
    const auto cp = tovrik_proto::text::first_code_point(text);
    const bool control = cp.value <= 0x1F || (cp.value >= 0x7F && cp.value <= 0x9F);
    if (!control) out.append(text.substr(0, cp.length));
    text.remove_prefix(cp.length);
  }
  return out;
}

std::string first_chars(std::string_view text, std::size_t n) {
  // Moves on by whole characters, so a cut never splits one: the first 2 characters of a\xC3\xA9b
  // are 3 bytes.
  std::size_t at = 0;
  for (std::size_t count = 0; at < text.size() && count < n; ++count)
    at += tovrik_proto::text::first_code_point(text.substr(at)).length;
  return std::string(text.substr(0, at));
}

// Titles, labels and folders are cut as they are cleaned, so that a long
// text costs no more than the cut: the same characters as cleaning the whole
// text and then cutting it, around the cut above all.
TEST(Builder, TextsCutAsTheyAreCleanedAsIfCleanedWhole) {
  using tovrik_proto::text::trim_white_space;
  auto times = [](std::size_t k, std::string_view unit) {
    std::string out;
    for (std::size_t i = 0; i < k; ++i)
      out += unit;
    return out;
  };
  // Each text is made for a cut of n characters.
  const std::pair<std::string, std::function<std::string(std::size_t)>> texts[] = {
      {"longer than the cut", [&](std::size_t n) { return times(n + 50, "a"); }},
      {"exactly the cut", [&](std::size_t n) { return times(n, "a"); }},
      {"control just before the cut",
       [&](std::size_t n) { return times(n - 1, "a") + "\x01" + "bcd"; }},
      {"controls across the cut",
       [&](std::size_t n) { return times(n - 2, "a") + "\x7F\x01\x02x\x1Fyz"; }},
      {"C1 controls across the cut",
       [&](std::size_t n) { return times(n - 1, "a") + "\xC2\x80\xC2\x9F\xC3\xA9z"; }},
      {"many controls before the text",
       [&](std::size_t n) { return times(5 * n, "\x01") + times(n + 1, "b"); }},
      {"a control in every other place",
       [&](std::size_t n) {
         // The literal is in two parts because a hex escape takes every hex digit that follows:
         // \x02c would be the single byte 0x2C.
         return times(3 * n,
                      "\x02"
                      "c");
       }},
      {"two-byte characters", [&](std::size_t n) { return times(n + 3, "\xC3\xA9"); }},
      {"four-byte characters", [&](std::size_t n) { return times(n + 3, "\xF0\x9F\x98\x80"); }},
      {"mixed widths at the cut",
       [&](std::size_t n) {
         // The two wide characters bring the count to exactly n, with a control between them that
         // must not count, so b is the first character cut.
         return times(n - 2, "a") +
                "\xE2\x82\xAC\x01\xF0\x9F\x98\x80"
                "b";
       }},
      {"a character split by a control at the cut",
       [&](std::size_t n) { return times(n - 1, "a") + "\xE2\x01\x82\xAC" + "tail"; }},
      {"lone continuation bytes", [&](std::size_t n) { return times(n + 2, "\x80\x01"); }},
      {"blank at the cut", [&](std::size_t n) { return times(n - 1, "a") + "  b"; }},
      {"blank and controls at the end",
       [&](std::size_t n) { return times(n / 2, "a") + "\x01 \x02  "; }},
      {"blanks around", [&](std::size_t n) { return "  \t" + times(n, "d") + " \n "; }},
      {"a control behind leading blanks", [](std::size_t) { return std::string(" \x01 a "); }},
      {"only controls", [](std::size_t) { return std::string("\x01\x02\x7F"); }},
      {"only blanks", [](std::size_t) { return std::string(" \t "); }},
      {"empty", [](std::size_t) { return std::string(); }},
  };
  for (const auto& [name, make] : texts) {
    const std::string title = make(kMaxTitleChars);
    // Order for titles: trim, clean, cut. For the blank at the cut that keeps 199 letters and one
    // blank.
    EXPECT_EQ(Builder(title, SecretKind::Login, roomy()).draft().title,
              first_chars(whole_cleaned(trim_white_space(title)), kMaxTitleChars))
        << "title: " << name;

    const std::string label = make(kMaxLabelChars);
    Builder b("t", SecretKind::Login, roomy());
    b.field("f", FieldKind::Text, label, "v");
    // Order for labels: clean, cut, trim. The same text gives 128 characters ending in a blank,
    // then 127 letters.
    const std::string cut =
        std::string(trim_white_space(first_chars(whole_cleaned(label), kMaxLabelChars)));
    EXPECT_EQ(b.draft().fields.at(0).label,
              cut.empty() ? std::nullopt : std::optional<std::string>(cut))
        << "label: " << name;

    const std::string folder = make(kMaxFolderChars);
    const std::string_view trimmed = trim_white_space(folder);
    // Folders follow the order of titles, but a blank text gives no name, while one of controls
    // alone gives an empty name.
    EXPECT_EQ(folder_name(folder), trimmed.empty() ? std::nullopt
                                                   : std::optional<std::string>(first_chars(
                                                         whole_cleaned(trimmed), kMaxFolderChars)))
        << "folder: " << name;
  }
}

// An entry set aside before it is built keeps at most 200 characters of its
// title, as a kept one does.
TEST(SkippedEntries, TitlesAreCutAsKeptOnes) {
  std::string long_title;
  for (int i = 0; i < 300; ++i)
    long_title += "\xC3\xA9";
  struct Case {
    std::string name;
    Format format;
    std::string bytes;
  };
  // Each case makes a reader set the entry aside for a mark of its own: a deletion date, an
  // archived state, a category or an archived column.
  const Case cases[] = {
      {"Bitwarden deleted", Format::BitwardenJson,
       R"({"items":[{"name":")" + long_title + R"(","deletedDate":"2024-01-01"}]})"},
      {"1PUX archived", Format::OnePux,
       hostile::zip_archive("export.data",
                            hostile::onepux_export(R"({"state":"archived","overview":{"title":")" +
                                                   long_title + R"("}})"))},
      {"1PUX unsupported", Format::OnePux,
       hostile::zip_archive(
           "export.data", hostile::onepux_export(R"({"categoryUuid":"006","overview":{"title":")" +
                                                 long_title + R"("}})"))},
      {"CSV archived", Format::BitwardenCsv, "name,password,archived\n" + long_title + ",p,1\n"},
  };
  for (const Case& c : cases) {
    const auto batch = parse_bytes(c.bytes, c.format);
    ASSERT_TRUE(batch) << c.name << ": " << batch.error().text();
    ASSERT_EQ(batch->skipped.size(), 1u) << c.name;
    // Each character takes two bytes, so 200 characters are 400 bytes; a cut counted in bytes
    // would fail here.
    EXPECT_EQ(batch->skipped[0].title, long_title.substr(0, 400)) << c.name;
  }
}

}  // namespace
}  // namespace tovrik_import
