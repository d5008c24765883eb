// The public conformance corpus: y_ files must be accepted, n_ files refused, and i_ files
// (implementation-defined) must at least be handled without a crash.
#include <gtest/gtest.h>

#include "json_corpus.hpp"
#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace {

using tovrik_proto::json::parse;
using tovrik_proto::json::to_string;
using wenvara::testing::conformance_files;
using wenvara::testing::CorpusFile;
using wenvara::testing::printable;

// Guards against a wrong corpus path silently turning every loop below into a no-op.
std::vector<CorpusFile> files_or_fail(std::string_view prefix) {
  auto files = conformance_files(prefix);
  EXPECT_FALSE(files.empty()) << "no " << prefix << "*.json in " << WENVARA_JSON_TEST_SUITE_DIR;
  return files;
}

TEST(JsonConformance, AcceptsEveryYFile) {
  for (const CorpusFile& f : files_or_fail("y_")) {
    auto doc = parse(f.text);
    EXPECT_TRUE(doc) << f.name << ": " << doc.error().text() << "\n  " << printable(f.text);
  }
}

TEST(JsonConformance, RefusesEveryNFile) {
  for (const CorpusFile& f : files_or_fail("n_")) {
    auto doc = parse(f.text);
    EXPECT_FALSE(doc) << f.name << " was accepted: " << printable(f.text);
    if (!doc) {
      EXPECT_LE(doc.error().offset, f.text.size()) << f.name;
    }
  }
}

TEST(JsonConformance, HandlesEveryIFile) {
  for (const CorpusFile& f : files_or_fail("i_")) {
    auto doc = parse(f.text);
    if (doc) {
      EXPECT_FALSE(to_string(doc->root()).empty()) << f.name;
    } else {
      EXPECT_FALSE(doc.error().message.empty()) << f.name;
    }
  }
}

// Writing an accepted file compactly and reading that text back must give the same text: the
// writer's escaping and number formatting read back as the same values.
TEST(JsonConformance, YFilesRoundTripThroughTheWriter) {
  for (const CorpusFile& f : files_or_fail("y_")) {
    auto doc = parse(f.text);
    if (!doc) continue;  // reported by AcceptsEveryYFile
    const std::string once = to_string(doc->root());
    auto again = parse(once);
    ASSERT_TRUE(again) << f.name << ": " << again.error().text() << "\n  " << printable(once);
    EXPECT_EQ(to_string(again->root()), once) << f.name;
  }
}

}  // namespace
