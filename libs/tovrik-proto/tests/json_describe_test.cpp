/*
 * Checks the text that JSON values get in messages: format_float for doubles and describe for
 * whole values. Two tables pin exact spellings, and a pseudo-random run sends doubles through
 * format_float and parse and compares the result bit by bit.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tovrik_proto/json/describe.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace tovrik_proto::json {
namespace {

struct FloatCase {
  double value;
  std::string_view text;
};

// 1e15 is still written out in full while 1e16 switches to an exponent. 9007199254740993 is 2^53 +
// 1, which a double can't hold, so the literal itself already rounds to the neighbour ending in
// 992.
const FloatCase kFloatCases[] = {
    {0.0, "0.0"},
    {-0.0, "-0.0"},
    {1.0, "1.0"},
    {1e3, "1000.0"},
    {1.5, "1.5"},
    {-2.5, "-2.5"},
    {123.456, "123.456"},
    {0.1, "0.1"},
    {0.001, "0.001"},
    {1e15, "1000000000000000.0"},
    {1e16, "1e16"},
    {1e20, "1e20"},
    {123456789012345680000.0, "1.2345678901234568e20"},
    {9007199254740993.0, "9007199254740992.0"},
    // decimal notation down to four zeros after the point, an exponent below that
    {1e-5, "0.00001"},
    {1.2345e-5, "0.000012345"},
    {1e-6, "1e-6"},
    {1e-7, "1e-7"},
    {1.5e-7, "1.5e-7"},
    {5e-324, "5e-324"},
    {1.7976931348623157e308, "1.7976931348623157e308"},
};

TEST(JsonFormatFloat, WritesTheShortestFormWithAPointOrAnExponent) {
  for (const FloatCase& c : kFloatCases) {
    EXPECT_EQ(format_float(c.value), c.text);
  }
}

// Every finite double, whatever its magnitude, must read back bit for bit.
TEST(JsonFormatFloat, ReadsBackAsTheSameDouble) {
  std::uint64_t state = 0x0123456789ABCDEFULL;  // splitmix64, fixed so failures reproduce
  for (int i = 0; i < 20'000; ++i) {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    const double value = std::bit_cast<double>(z ^ (z >> 31));
    // Random bits also form infinities and NaNs, which JSON has no spelling for.
    if (!std::isfinite(value)) continue;
    const std::string text = format_float(value);
    // Without a point or an exponent the reader would class the text as an integer, and the type
    // check below would fail.
    ASSERT_NE(text.find_first_of(".e"), std::string::npos) << text;
    auto doc = parse(text);
    ASSERT_TRUE(doc) << text << ": " << doc.error().text();
    ASSERT_EQ(doc->root().type(), Type::Float) << text;
    // Comparing bits tells -0.0 from 0.0, which == treats as equal.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(doc->root().number()),
              std::bit_cast<std::uint64_t>(value))
        << text;
  }
}

struct DescribeCase {
  std::string_view json;
  std::string_view description;
};

// -0 counts as floating point, since an integer can't keep the sign. Control characters without a
// short escape appear as hex in braces, DEL included, while é passes unchanged.
const DescribeCase kDescribeCases[] = {
    {"null", "null"},
    {"true", "boolean `true`"},
    {"false", "boolean `false`"},
    {"5", "integer `5`"},
    {"-5", "integer `-5`"},
    {"18446744073709551615", "integer `18446744073709551615`"},
    {"1.5", "floating point `1.5`"},
    {"1e20", "floating point `1e20`"},
    {"-0", "floating point `-0.0`"},
    {R"("text")", R"(string "text")"},
    {R"("a\"b\\c\n\r\t\u0000")", R"(string "a\"b\\c\n\r\t\0")"},
    {R"("\u001b\u007f")", R"(string "\u{1b}\u{7f}")"},
    {"\"\xC3\xA9/\"", "string \"\xC3\xA9/\""},
    {"[1]", "sequence"},
    {"{}", "map"},
};

TEST(JsonDescribe, NamesEachKindOfValue) {
  for (const DescribeCase& c : kDescribeCases) {
    auto doc = parse(c.json);
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(describe(doc->root()), c.description) << c.json;
  }
}

}  // namespace
}  // namespace tovrik_proto::json
