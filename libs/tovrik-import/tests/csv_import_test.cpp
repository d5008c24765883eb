/*
 * Checks the CSV path from bytes to ImportBatch. The first tests drive CsvSplitter directly, for
 * its dialect and for the line numbers that errors report. The others go through parse_bytes, with
 * fixture files for each format and short inline texts for the rules on headers, rows and errors.
 * Items and skipped entries come back in two separate lists, so an index into items counts just
 * the rows that were kept.
 */
#include <gtest/gtest.h>

#include "fixture.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/readers.hpp"

namespace tovrik_import {
namespace {

using testing::field;
using testing::field_names;
using V = std::vector<std::string>;

ImportBatch parsed(std::string_view bytes, Format format = Format::ChromeCsv) {
  // A failure is recorded with EXPECT and an empty batch is returned, since ASSERT can't be used
  // in a function that returns a value.
  auto batch = parse_bytes(bytes, format);
  EXPECT_TRUE(batch) << batch.error().text();
  return batch ? std::move(*batch) : ImportBatch{};
}

TEST(CsvSplitter, DialectAndLineNumbers) {
  const std::string data =
      "a,\"b,c\"\r\n"                        // line 1
      "\n\r\n"                               // lines 2, 3 blank
      "\"x\"\"y\",\"multi\rline\r\nend\"\n"  // starts on line 4, ends on 6
      "q\"uote,\"t\"ail,,\r"                 // line 7
      "\"\"\n"                               // line 8: one empty quoted cell is a record
      "last";                                // line 9
  csv_import::CsvSplitter s(data);
  struct Want {
    V cells;
    std::size_t line;
  };
  const Want wants[] = {
      {{"a", "b,c"}, 1},
      {{"x\"y", "multi\rline\r\nend"}, 4},
      {{"q\"uote", "tail", "", ""}, 7},
      {{""}, 8},
      {{"last"}, 9},
  };
  for (const Want& w : wants) {
    // Two layers: the outer one fails on malformed CSV, the inner one is empty once the input has
    // ended.
    auto r = s.next();
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(V((*r)->cells.begin(), (*r)->cells.end()), w.cells);
    EXPECT_EQ((*r)->line, w.line);
  }
  auto end = s.next();
  ASSERT_TRUE(end);
  EXPECT_FALSE(*end);
}

TEST(CsvSplitter, OpenQuoteIsAnErrorOfItsRecord) {
  csv_import::CsvSplitter s("h\n\n\"open,\nstill open");
  ASSERT_TRUE(s.next());
  auto bad = s.next();
  ASSERT_FALSE(bad);
  EXPECT_EQ(csv_import::csv_err(bad.error()).text(), "malformed export: invalid CSV at line 3");
  // An error without a line number leaves that part out of the message.
  EXPECT_EQ(csv_import::csv_err({}).text(), "malformed export: invalid CSV");
}

TEST(CsvImport, BrowserExport) {
  const ImportBatch batch =
      parsed(testing::read_file(testing::fixture_path("browser.csv")), Format::ChromeCsv);
  ASSERT_EQ(batch.items.size(), 2u);
  const ImportItem& first = batch.items[0];
  EXPECT_EQ(first.title, "Example");
  EXPECT_EQ(first.kind, SecretKind::Login);
  EXPECT_EQ(first.value, "pw1");
  EXPECT_EQ(field_names(first), (V{"username", "url"}));
  EXPECT_EQ(first.note->view(), "hello");
  EXPECT_EQ(first.purpose, "Example \u2014 imported from a browser export");
  EXPECT_EQ(batch.items[1].title, "accounts.example.org");
  // The title in upper case, with underscores for its dots.
  EXPECT_EQ(batch.items[1].name, "ACCOUNTS_EXAMPLE_ORG");
  EXPECT_EQ(batch.skipped, (std::vector<SkippedItem>{{"", SkipReason::NoValue}}));
}

TEST(CsvImport, OnePasswordExport) {
  const ImportBatch batch =
      parsed(testing::read_file(testing::fixture_path("1password.csv")), Format::OnePasswordCsv);
  ASSERT_EQ(batch.items.size(), 2u);
  const ImportItem& bank = batch.items[0];
  EXPECT_EQ(bank.value, "p\"w");
  EXPECT_EQ(bank.urls, (V{"https://bank.example", "https://m.bank.example"}));
  EXPECT_EQ(bank.tags, (V{"finance", "money"}));
  EXPECT_EQ(field(bank, "otp")->kind, FieldKind::Totp);
  const ImportItem& secure = batch.items[1];
  EXPECT_EQ(secure.kind, SecretKind::SecureNote);
  EXPECT_EQ(secure.value, "line one\nline two");
  EXPECT_EQ(batch.skipped, (std::vector<SkippedItem>{{"Old", SkipReason::Archived}}));
}

TEST(CsvImport, BitwardenExportSplitsUrlsAtCommas) {
  const std::string bytes = testing::read_file(testing::fixture_path("bitwarden.csv"));
  const ImportBatch batch = parsed(bytes, Format::BitwardenCsv);
  ASSERT_EQ(batch.items.size(), 2u);
  const ImportItem& tw = batch.items[0];
  EXPECT_EQ(tw.urls, (V{"https://twitter.com", "https://x.com"}));
  EXPECT_EQ(tw.folder, "Social");
  EXPECT_EQ(field(tw, "region")->value, "north");
  // The name is in lower case, while the label keeps the capital.
  EXPECT_EQ(field(tw, "region")->label, "Region");
  EXPECT_EQ(field(tw, "plan")->value, "a:b");
  EXPECT_EQ(field(tw, "plan")->kind, FieldKind::Password);
  // URL fields come after all the others.
  EXPECT_EQ(field_names(tw), (V{"username", "otp", "region", "plan", "url", "url_2"}));
  EXPECT_EQ(batch.items[1].kind, SecretKind::SecureNote);
  // Read as a browser export, the cell is one URL with a comma in it.
  EXPECT_EQ(parsed(bytes, Format::ChromeCsv).items[0].urls,
            (V{"https://twitter.com,https://x.com"}));
}

TEST(CsvImport, HeaderRoles) {
  // Both title and name can give the title, and the leftmost column wins, whichever it is.
  EXPECT_EQ(parsed("title,name,password\nA,B,p\n").items[0].title, "A");
  EXPECT_EQ(parsed("name,title,password\nA,B,p\n").items[0].title, "A");
  // Header cells match without regard to case, outer blanks or a byte order mark, even one in a
  // later column.
  EXPECT_EQ(parsed("title,\" Password \"\nA,p\n").items[0].value, "p");
  EXPECT_EQ(parsed("title,\xEF\xBB\xBFPassword\nA,p\n").items[0].value, "p");
  // A notes column is enough without a password column; its rows become secure notes.
  EXPECT_EQ(parsed("\xEF\xBB\xBFtitle,notes\nA,the note\n").items[0].kind, SecretKind::SecureNote);
  // Short and long rows are read.
  const ImportBatch ragged = parsed("title,username,password,notes\nA,u\nB,u,p,n,extra,more\n");
  // Cells missing from a short row read as empty, so A has no value. The extra cells of B are
  // ignored.
  EXPECT_EQ(ragged.skipped, (std::vector<SkippedItem>{{"A", SkipReason::NoValue}}));
  EXPECT_EQ(ragged.items.at(0).title, "B");
  // A header without rows is a valid, empty export.
  EXPECT_TRUE(parsed("title,password\n").items.empty());
}

TEST(CsvImport, RowRules) {
  const ImportBatch batch = parsed(
      "title,username,password,notes,type,archived,tags\n"
      "A,u,p,,,TRUE,\n"
      "B,u,p,,,1,\n"
      "C,u,p,,,no,\n"
      "D,u,p,,Note,0,\n"
      "E,,,n,login,,\n"
      "F, ,,n,,,\n"
      "G,,p,,,,\"a; b, a\"\n");
  EXPECT_EQ(batch.skipped,
            (std::vector<SkippedItem>{{"A", SkipReason::Archived}, {"B", SkipReason::Archived}}));
  // C to G remain as items 0 to 4. D is a note by its type despite its username and password, and
  // E is one despite its type, having nothing but a note.
  ASSERT_EQ(batch.items.size(), 5u);
  EXPECT_EQ(batch.items[0].kind, SecretKind::Login);
  EXPECT_EQ(batch.items[1].kind, SecretKind::SecureNote);
  EXPECT_EQ(batch.items[2].kind, SecretKind::SecureNote);
  EXPECT_EQ(batch.items[3].kind, SecretKind::Login);  // a blank username counts
  // Split at both semicolons and commas, trimmed, with the second a dropped.
  EXPECT_EQ(batch.items[4].tags, (V{"a", "b"}));

  std::string many = "title,password,tags\nT,p,\"";
  for (int i = 0; i < 20; ++i)
    many += "t" + std::to_string(i) + ";";
  many += "\"\n";
  // Of 20 distinct tags, 16 are kept.
  EXPECT_EQ(parsed(many).items[0].tags.size(), 16u);
}

TEST(CsvImport, Errors) {
  struct Case {
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"title,url,username\nA,b,c\n", "malformed export: CSV has no password or notes column"},
      {"", "malformed export: CSV has no password or notes column"},
      {"foo,bar\n1,2\n", "malformed export: CSV has no password or notes column"},
      {"title,password\nA,1\nB,2\n\nC,\"x\ny\"\nD,4\nE,\xFF\n",
       "malformed export: invalid CSV at line 8"},
      {"title,pass\xC3word\n", "malformed export: invalid CSV at line 1"},
      {"title,password\n\"A,1\n", "malformed export: invalid CSV at line 2"},
  };
  for (const Case& c : cases) {
    auto batch = parse_bytes(c.bytes, Format::ChromeCsv);
    ASSERT_FALSE(batch) << c.bytes;
    EXPECT_EQ(batch.error().text(), c.text) << c.bytes;
  }
}

}  // namespace
}  // namespace tovrik_import
