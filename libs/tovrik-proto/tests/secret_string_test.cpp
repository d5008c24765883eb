#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "tovrik_proto/secret_string.hpp"
#include "wipe_watch.hpp"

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

// A view into the string's own bytes is appended whether the string grows or
// not, and a block it grows out of is still wiped as it goes.
TEST(SecretString, AppendsAViewIntoItself) {
  struct Case {
    const char* name;
    std::size_t reserved;  // room made before the append (0: just what it holds)
    std::size_t from;
    std::size_t length;
    const char* expected;
  };
  const Case cases[] = {
      {"growing, whole", 0, 0, 10, "k3y-s3cr3tk3y-s3cr3t"},
      {"growing, part", 0, 4, 3, "k3y-s3cr3ts3c"},
      {"growing, last byte", 0, 9, 1, "k3y-s3cr3tt"},
      {"not growing, whole", 64, 0, 10, "k3y-s3cr3tk3y-s3cr3t"},
      {"not growing, part", 64, 4, 3, "k3y-s3cr3ts3c"},
      {"empty view", 0, 10, 0, "k3y-s3cr3t"},
  };
  for (const Case& c : cases) {
    std::optional<wenvara_test::WipeWatch> watch;
    {
      SecretString s("k3y-s3cr3t");
      if (c.reserved > 0) s.reserve(c.reserved);
      const std::size_t capacity = s.capacity();
      watch.emplace();
      s.append(s.view().substr(c.from, c.length));
      EXPECT_EQ(s.view(), c.expected) << c.name;
      // Only a string that grew let go of a block so far.
      EXPECT_EQ(watch->wiped("k3y-s3cr3t"), s.capacity() != capacity) << c.name;
    }
    EXPECT_TRUE(watch->wiped(c.expected)) << c.name;
  }
}

}  // namespace
}  // namespace tovrik_proto
