// Files shaped to make a reader build far more than their bytes are refused
// as too large, or read; exports as people keep them are read; an archive
// whose member lies about its size is refused as malformed: each within four
// times the bytes read plus 64 MiB plus 1 KiB an entry plus 256 bytes a field
// and URL kept, measured as the peak resident memory of a child process that
// reads it.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "hostile_shape_test.hpp"
#include "temp_dir.hpp"
#include "tovrik_import/limits.hpp"
#include "tovrik_import/read.hpp"
#include "tovrik_import/readers.hpp"

namespace tovrik_import {
namespace {

class HostileExports : public ::testing::TestWithParam<std::size_t> {};

TEST_P(HostileExports, RefusedOrReadWithinTheBound) {
  const hostile::Shape& shape = hostile::shapes_with_extremes()[GetParam()];
  const wenvara_test::TempDir dir;
  const hostile::Measured m = hostile::measure_shape(
      shape, dir.path(), [](const auto& path, std::size_t entries, std::size_t fields) {
        const auto batch = parse_path(path, std::nullopt);
        if (!batch) {
          return batch.error().kind == ImportError::Kind::TooLarge ? hostile::kTooLarge
                                                                   : hostile::kOtherError;
        }
        if (batch->items.size() + batch->skipped.size() != entries) {
          return hostile::kEntriesMissing;
        }
        // The bound allows for no more than the drafts keep.
        std::size_t kept = 0;
        for (const ImportItem& item : batch->items)
          kept += item.fields.size() + item.urls.size();
        return kept >= fields ? hostile::kKept : hostile::kFieldsMissing;
      });
  hostile::expect_within_bound(shape, shape.outcome, m);
}

// The readers alone at the sparsest and densest entries; the whole preview
// is measured at every density (import_preview_memory_test.cpp).
INSTANTIATE_TEST_SUITE_P(Shapes, HostileExports,
                         ::testing::Range(std::size_t{0}, hostile::shapes_with_extremes().size()),
                         &hostile::extremes_param_name);

// `n` copies of `unit` joined by `separator`.
std::string times(std::size_t n, const std::string& unit, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out += separator;
    out += unit;
  }
  return out;
}

// Each count is read at its limit and refused one past it.
TEST(ImportCounts, AtTheLimitReadOnePastTooLarge) {
  struct Case {
    std::string name;
    Format format;
    std::size_t limit;
    std::function<std::string(std::size_t)> make;
  };
  auto onepux_item = [](const std::string& details) {
    return hostile::zip_archive(
        "export.data",
        hostile::onepux_export(R"({"overview":{"title":"t"},"details":{"notesPlain":"n",)" +
                               details + "}}"));
  };
  const Case cases[] = {
      {"Bitwarden entries", Format::BitwardenJson, kMaxEntries,
       [](std::size_t n) { return R"({"items":[)" + times(n, "{}", ",") + "]}"; }},
      {"Bitwarden custom fields", Format::BitwardenJson, kMaxEntryFields,
       [](std::size_t n) {
         return R"({"items":[{"notes":"n","fields":[)" +
                times(n, R"({"name":"a","value":"b"})", ",") + "]}]}";
       }},
      {"1PUX entries", Format::OnePux, kMaxEntries,
       [](std::size_t n) {
         return hostile::zip_archive("export.data", hostile::onepux_export(times(n, "{}", ",")));
       }},
      {"1PUX login and section fields", Format::OnePux, kMaxEntryFields,
       [&](std::size_t n) {
         return onepux_item(R"("loginFields":[{"value":"u","designation":"username"}],)"
                            R"("sections":[{"fields":[)" +
                            times(n - 1, R"({"id":"a","value":{"string":"x"}})", ",") + "]}]");
       }},
      {"1PUX sections", Format::OnePux, kMaxSections,
       [&](std::size_t n) { return onepux_item(R"("sections":[)" + times(n, "{}", ",") + "]"); }},
      {"CSV rows", Format::ChromeCsv, kMaxEntries,
       [](std::size_t n) { return "name,password\n" + times(n, "a,b", "\n") + "\n"; }},
      {"CSV fields lines", Format::OnePasswordCsv, kMaxEntryFields,
       [](std::size_t n) {
         return "title,password,fields\nt,p,\"" + times(n, "k:v", "\n") + "\"\n";
       }},
      {"CSV cells", Format::ChromeCsv, csv_import::kMaxCsvCells,
       [](std::size_t n) { return "name,password" + times(n - 1, "", ",") + "\na,b\n"; }},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(parse_bytes(c.make(c.limit), c.format)) << c.name;
    const auto over = parse_bytes(c.make(c.limit + 1), c.format);
    ASSERT_FALSE(over) << c.name;
    EXPECT_EQ(over.error().kind, ImportError::Kind::TooLarge) << c.name;
  }
}

}  // namespace
}  // namespace tovrik_import
