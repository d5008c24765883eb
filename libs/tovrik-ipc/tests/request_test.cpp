/*
 * Checks the form of generated request ids and the exact bytes of the envelope built around an id
 * and a method.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tovrik_ipc/request.hpp"

namespace tovrik_ipc {
namespace {

TEST(RequestId, IsLowerCaseVersion4Uuid) {
  std::set<std::string> seen;
  // Repeating the draw tests the fixed version and variant digits against many random values, and
  // the set shows that no id came twice.
  for (int i = 0; i < 64; ++i) {
    const std::string id = new_request_id();
    EXPECT_THAT(id, ::testing::MatchesRegex(
                        "[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"));
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 64u);
}

TEST(Envelope, IsCompactInKeyOrder) {
  struct Case {
    std::string id;
    std::string method;
    std::string expected;
  };
  const Case cases[] = {
      {"9b2f0c1e-4a7d-4c3b-8e21-0f6a5d4c3b2a", R"({"method":"status"})",
       R"({"id":"9b2f0c1e-4a7d-4c3b-8e21-0f6a5d4c3b2a","protocol_version":13,)"
       R"("method":{"method":"status"}})"},
      // The id is written as a JSON string, escapes included.
      {"a\"b\\c", R"({"method":"lock"})",
       R"({"id":"a\"b\\c","protocol_version":13,"method":{"method":"lock"}})"},
  };
  // The whole text is compared, so a moved key, an added space or a missing escape fails the row.
  for (const auto& c : cases) {
    tovrik_proto::SecretString out;
    write_envelope(out, c.id, c.method);
    EXPECT_EQ(out.view(), c.expected);
  }
}

}  // namespace
}  // namespace tovrik_ipc
