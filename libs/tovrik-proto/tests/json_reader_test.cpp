#include <gtest/gtest.h>

#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::json {
namespace {

TEST(JsonReader, ParsesNestedDocument) {
  auto doc = parse(R"({"a":[1,-2,3.5,"x\n"],"a":true})");
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(to_string(doc->root()), R"({"a":[1,-2,3.5,"x\n"],"a":true})");
}

}  // namespace
}  // namespace tovrik_proto::json
