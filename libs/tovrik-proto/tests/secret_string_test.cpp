#include <gtest/gtest.h>

#include "tovrik_proto/secret_string.hpp"

namespace tovrik_proto {
namespace {

TEST(SecretString, HoldsAndComparesText) {
  SecretString s("pass");
  s.append("word");
  s.push_back('!');
  EXPECT_EQ(s.view(), "password!");
  EXPECT_EQ(s, SecretString("password!"));
  SecretString moved = std::move(s);
  EXPECT_EQ(moved.view(), "password!");
}

// clear keeps the block, so what it held is still inspectable.
TEST(SecretString, ClearWipesTheOldBytes) {
  SecretString s("hunter2");
  const char* bytes = s.data();
  s.clear();
  EXPECT_TRUE(s.empty());
  EXPECT_EQ(std::string_view(bytes, 7), std::string_view("\0\0\0\0\0\0\0", 7));
}

}  // namespace
}  // namespace tovrik_proto
