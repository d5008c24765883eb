/*
 * Exercises the JSON reader through parse and parse_page_argument: what it accepts, how it classes
 * numbers and decodes strings, and the exact message and position when it refuses. Inputs and
 * expected results sit mainly in tables that the tests loop over, and to_string turns a parsed
 * document back into text for comparison. parse keeps members in document order with repeated
 * keys, whereas parse_page_argument sorts them and keeps the last of each key. Values are reached
 * through the document, which the tests keep alive while they use them.
 */
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::json {
namespace {

using namespace std::string_literals;
using namespace std::string_view_literals;

TEST(JsonReader, ParsesNestedDocument) {
  // The repeated key has to survive: parse neither merges nor sorts members, so the written text
  // equals the input.
  auto doc = parse(R"({"a":[1,-2,3.5,"x\n"],"a":true})");
  // The streamed message is evaluated only when the assertion fails, so error() isn't called on a
  // document that parsed.
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(to_string(doc->root()), R"({"a":[1,-2,3.5,"x\n"],"a":true})");
}

// Inputs that hold a NUL byte need the sv literal; a view built from a plain literal would stop in
// front of that byte.
struct ErrorCase {
  std::string_view input;
  std::string_view text;
};

// The column counts characters (code points) read on the line, the offending one included.
const ErrorCase kErrorCases[] = {
    // empty input and trailing characters
    {"", "EOF while parsing a value at line 1 column 0"},
    {" \t\r\n ", "EOF while parsing a value at line 2 column 1"},
    {"{} x", "trailing characters at line 1 column 4"},
    {"[1]\n\n  x", "trailing characters at line 3 column 3"},
    {"1 2", "trailing characters at line 1 column 3"},
    {"[]\f", "trailing characters at line 1 column 3"},
    {"{}}", "trailing characters at line 1 column 3"},
    {"[1]\0"sv, "trailing characters at line 1 column 4"},
    {"[] \xC3\xA9", "trailing characters at line 1 column 4"},
    {"[]\n\xBF", "trailing characters at line 2 column 1"},
    // end of input inside a value
    {R"({"a":)", "EOF while parsing a value at line 1 column 5"},
    {"[", "EOF while parsing a list at line 1 column 1"},
    {"[1,\n 2", "EOF while parsing a list at line 2 column 2"},
    {"{", "EOF while parsing an object at line 1 column 1"},
    {R"({"a")", "EOF while parsing an object at line 1 column 4"},
    {R"({"a":1)", "EOF while parsing an object at line 1 column 6"},
    {R"("abc)", "EOF while parsing a string at line 1 column 4"},
    {R"("\)", "EOF while parsing a string at line 1 column 2"},
    {R"("\u12)", "EOF while parsing a string at line 1 column 5"},
    {R"("\uD800)", "EOF while parsing a string at line 1 column 7"},
    {R"("\uD800\)", "EOF while parsing a string at line 1 column 8"},
    {"tru", "EOF while parsing a value at line 1 column 3"},
    {"-", "EOF while parsing a value at line 1 column 1"},
    {"1.", "EOF while parsing a value at line 1 column 2"},
    {"1e+", "EOF while parsing a value at line 1 column 3"},
    // structure
    {"[1,]", "trailing comma at line 1 column 4"},
    {R"({"a":1, })", "trailing comma at line 1 column 9"},
    {"[1 2]", "expected `,` or `]` at line 1 column 4"},
    {R"({"a":1 "b":2})", "expected `,` or `}` at line 1 column 8"},
    {R"({"a" 1})", "expected `:` at line 1 column 6"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"{,}", "key must be a string at line 1 column 2"},
    {"[,1]", "expected value at line 1 column 2"},
    {"trux", "expected value at line 1 column 4"},
    {"True", "expected value at line 1 column 1"},
    {"+1", "expected value at line 1 column 1"},
    {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
    {"\x80", "expected value at line 1 column 1"},
    // numbers
    {"01", "invalid number at line 1 column 2"},
    {"-x", "invalid number at line 1 column 2"},
    {"1.e5", "invalid number at line 1 column 3"},
    {"[1e+x]", "invalid number at line 1 column 5"},
    {"1e400", "number out of range at line 1 column 5"},
    {"[-1.5e400]", "number out of range at line 1 column 9"},
    // strings
    {R"("\x")", "invalid escape at line 1 column 3"},
    {R"("\u12G4")", "invalid escape at line 1 column 6"},
    {"\"\\\xC3\xA9\"", "invalid escape at line 1 column 3"},
    {"\"\\\x80\"", "invalid escape at line 1 column 3"},
    {R"("\uDC00")", "lone trailing surrogate in hex escape at line 1 column 7"},
    {R"("\uD800\u0041")", "lone leading surrogate in hex escape at line 1 column 13"},
    {R"("\uD800\uD800")", "lone leading surrogate in hex escape at line 1 column 13"},
    {R"("\uD800x")", "unexpected end of hex escape at line 1 column 8"},
    {R"("\uD800\n")", "unexpected end of hex escape at line 1 column 9"},
    {"\"a\tb\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
     "column 3"},
    {"\"a\nb\"",
     "control character (\\u0000-\\u001F) found while parsing a string at line 2 "
     "column 0"},
    {"\"a\0\""sv,
     "control character (\\u0000-\\u001F) found while parsing a string at line 1 "
     "column 3"},
    {"\"a\xC3\x28\"", "invalid UTF-8 in string at line 1 column 3"},
    {"\"\x80\"", "invalid UTF-8 in string at line 1 column 2"},
    {"\"\xC3\xA9\xBF\"", "invalid UTF-8 in string at line 1 column 3"},
    // several lines, characters beyond ASCII before the fault, CR counting as a character
    {"{\n  \"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\": x}", "expected value at line 2 column 10"},
    {"[\"\xE2\x82\xAC\",\r\n \"\xE2\x82\xAC\"\xE2\x82\xAC]",
     "expected `,` or `]` at line 2 column 5"},
    {"[1,\r\n2,]", "trailing comma at line 2 column 3"},
};

TEST(JsonReader, ReportsErrorsWithTheirPositions) {
  for (const ErrorCase& c : kErrorCases) {
    auto doc = parse(c.input);
    if (doc) {
      // An accepted input has no error to compare, so the row is recorded as failed and the loop
      // moves on to the next one.
      ADD_FAILURE() << "accepted: " << c.input;
      continue;
    }
    EXPECT_EQ(doc.error().text(), c.text) << "input: " << c.input;
    // When the input ends too early the offset may lie just past the last byte, so equality is
    // allowed.
    EXPECT_LE(doc.error().offset, c.input.size()) << "input: " << c.input;
  }
}

// Balanced arrays with nothing in the innermost one: arrays(2) gives [[]].
std::string arrays(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// {"a":{"a":...{"a":0}...}} with `depth` objects.
std::string objects(int depth) {
  // Each level puts five characters in front, so the opening brace of level n sits at column 5 *
  // (n - 1) + 1.
  std::string text;
  for (int i = 0; i < depth; ++i)
    text += R"({"a":)";
  text += '0';
  text += std::string(static_cast<std::size_t>(depth), '}');
  return text;
}

// Alternating [{"a":[{"a":...}]}] so both kinds of bracket count towards one limit.
std::string mixed(int depth) {
  std::string open;
  std::string close;
  // Counted from 0, even levels open an array and odd ones an object. Closing brackets go in at
  // the front, because the innermost level has to close first: mixed(3) gives [{"a":[0]}].
  for (int i = 0; i < depth; ++i) {
    open += i % 2 == 0 ? "[" : R"({"a":)";
    close.insert(close.begin(), i % 2 == 0 ? ']' : '}');
  }
  return open + "0" + close;
}

TEST(JsonReader, AcceptsNestingUpToTheLimit) {
  // The deepest allowed nesting is tried in all three forms, since a limit kept per bracket kind
  // or off by one for one of them would show in just that form.
  for (const std::string& text : {arrays(kMaxDepth), objects(kMaxDepth), mixed(kMaxDepth)}) {
    auto doc = parse(text);
    EXPECT_TRUE(doc) << doc.error().text();
  }
}

TEST(JsonReader, RefusesTheBracketBeyondTheLimit) {
  struct Case {
    std::string input;
    std::string text;
  };
  // The first row shows that kMaxDepth is 127, as the 128th bracket is the one refused. Among
  // objects it follows 127 levels of five characters, so its column is 127 * 5 + 1 = 636. In the
  // mixed text it follows 63 pairs of six characters and one array bracket, which gives 63 * 6 + 2
  // = 380.
  const Case cases[] = {
      {arrays(kMaxDepth + 1), "recursion limit exceeded at line 1 column 128"},
      {objects(kMaxDepth + 1), "recursion limit exceeded at line 1 column 636"},
      {mixed(kMaxDepth + 1), "recursion limit exceeded at line 1 column 380"},
      // refused at the opening bracket, before the reader looks for the unclosed rest
      {std::string(100'000, '['), "recursion limit exceeded at line 1 column 128"},
  };
  for (const Case& c : cases) {
    auto doc = parse(c.input);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().text(), c.text);
  }
}

// Only the field that belongs to type is compared. The others keep their zero defaults, which is
// why the float rows pass 0, 0 before the number.
struct NumberCase {
  std::string input;
  Type type;
  std::uint64_t uint = 0;
  std::int64_t neg_int = 0;
  double number = 0;
};

// Whole numbers are UInt up to 18446744073709551615 and NegInt down to -9223372036854775808; one
// step further out either way makes a Float. -0 is a Float as well, since an integer would lose
// its sign. With 400 zeros after the point, an exponent of 400 gives 10^-401 * 10^400 = 0.1, so
// the reader can't decide from the exponent or from the length alone.
const NumberCase kNumberCases[] = {
    {"0", Type::UInt, 0},
    {"42", Type::UInt, 42},
    {"18446744073709551615", Type::UInt, std::numeric_limits<std::uint64_t>::max()},
    {"18446744073709551616", Type::Float, 0, 0, 18446744073709551616.0},
    {"-1", Type::NegInt, 0, -1},
    {"-9223372036854775808", Type::NegInt, 0, std::numeric_limits<std::int64_t>::min()},
    {"-9223372036854775809", Type::Float, 0, 0, -9223372036854775809.0},
    {"-18446744073709551616", Type::Float, 0, 0, -18446744073709551616.0},
    {"-0", Type::Float, 0, 0, -0.0},
    {"-0.0", Type::Float, 0, 0, -0.0},
    {"1.0", Type::Float, 0, 0, 1.0},
    {"1e2", Type::Float, 0, 0, 100.0},
    {"1E+2", Type::Float, 0, 0, 100.0},
    {"0e0", Type::Float, 0, 0, 0.0},
    {"-1.5e-3", Type::Float, 0, 0, -1.5e-3},
    {"1.7976931348623157e308", Type::Float, 0, 0, 1.7976931348623157e308},
    {"4.9e-324", Type::Float, 0, 0, 4.9e-324},
    // underflow reads as zero of the literal's sign
    {"1e-400", Type::Float, 0, 0, 0.0},
    {"-1e-400", Type::Float, 0, 0, -0.0},
    {"1e-99999999999999999999", Type::Float, 0, 0, 0.0},
    // many digits: the value, not the digit count, decides over range
    {"1" + std::string(400, '0') + "e-400", Type::Float, 0, 0, 1.0},
    {"0." + std::string(400, '0') + "1e400", Type::Float, 0, 0, 0.1},
    {"1" + std::string(200'000, '0') + "e-10000000", Type::Float, 0, 0, 0.0},
    {"0." + std::string(1000, '0') + "1e5", Type::Float, 0, 0, 0.0},
    {"-0." + std::string(1000, '0') + "1e5", Type::Float, 0, 0, -0.0},
    {"1" + std::string(300, '0'), Type::Float, 0, 0, 1e300},
};

TEST(JsonReader, ClassifiesNumbers) {
  for (const NumberCase& c : kNumberCases) {
    // One input is longer than 200,000 characters, so failure messages show at most the first 40.
    const std::string shown = c.input.substr(0, 40);
    auto doc = parse(c.input);
    ASSERT_TRUE(doc) << shown << ": " << doc.error().text();
    const Value v = doc->root();
    ASSERT_EQ(v.type(), c.type) << shown;
    switch (c.type) {
      case Type::UInt:
        EXPECT_EQ(v.uint(), c.uint) << shown;
        break;
      case Type::NegInt:
        EXPECT_EQ(v.neg_int(), c.neg_int) << shown;
        break;
      default:
        EXPECT_EQ(v.number(), c.number) << shown;
        // The comparison above holds -0.0 equal to 0.0, so the sign has to be checked on its own
        // for rows such as -0 and -1e-400.
        EXPECT_EQ(std::signbit(v.number()), std::signbit(c.number)) << shown;
    }
  }
}

TEST(JsonReader, RefusesNumbersBeyondTheDoubleRange) {
  // The s suffix makes each element a std::string, which the braced list needs to deduce a single
  // type. A 1 followed by 309 zeros is too large without any exponent, and the last text is
  // 10^-401 * 10^800 = 10^399, too large in spite of its leading zeros.
  for (const std::string& text :
       {"1e400"s, "-1e400"s, "1e99999999999999999999"s, "1" + std::string(309, '0'),
        "0." + std::string(400, '0') + "1e800"}) {
    auto doc = parse(text);
    ASSERT_FALSE(doc) << text;
    EXPECT_EQ(doc.error().message, "number out of range") << text;
  }
}

struct StringCase {
  std::string_view input;
  std::string_view decoded;
};

// Two escapes that form a surrogate pair combine into one character: d83d and de00 decode to the
// four bytes F0 9F 98 80. An escaped NUL is kept as an ordinary byte, so the string with one
// between a and b has length 3. Hex digits are accepted in either case.
const StringCase kStringCases[] = {
    {R"("")", ""},
    {R"("plain")", "plain"},
    {R"("\"\\\/\b\f\n\r\t")", "\"\\/\b\f\n\r\t"},
    {R"("\u0041\u00e9\u20AC")", "A\xC3\xA9\xE2\x82\xAC"},
    {R"("\u0000")", "\0"sv},
    {R"("a\u0000b")", "a\0b"sv},
    {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
    {R"("\uD800\uDC00")", "\xF0\x90\x80\x80"},
    {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
    {R"("x\ty\u00e9z")", "x\ty\xC3\xA9z"},
    // raw UTF-8 at the edges of each sequence length, and DEL, pass unchanged
    {"\"\x7F\"", "\x7F"},
    {"\"\xC2\x80\xDF\xBF\"", "\xC2\x80\xDF\xBF"},
    {"\"\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF\"",
     "\xE0\xA0\x80\xED\x9F\xBF\xEE\x80\x80\xEF\xBF\xBF"},
    {"\"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF\"", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
    // long enough for the word-at-a-time scan, with a stop byte in each lane
    {R"("abcdefgh\"bcdefgh\\cdefgh")", "abcdefgh\"bcdefgh\\cdefgh"},
    {"\"abcdefg\xC3\xA9hijklmn\"", "abcdefg\xC3\xA9hijklmn"},
};

TEST(JsonReader, DecodesStrings) {
  for (const StringCase& c : kStringCases) {
    auto doc = parse(c.input);
    ASSERT_TRUE(doc) << c.input << ": " << doc.error().text();
    // The type is settled first, so that str() is called on a string.
    ASSERT_TRUE(doc->root().is_string()) << c.input;
    EXPECT_EQ(doc->root().str(), c.decoded) << c.input;
  }
}

// Strings with escapes are decoded into a shared arena; each must keep its own bytes.
TEST(JsonReader, KeepsDecodedStringsApart) {
  // Escaped and plain strings alternate, as keys and as values, and the last one is empty. A
  // decoded string that ran into its neighbour, or moved when the next was added, would give wrong
  // text in one of the checks below.
  auto doc = parse(R"({"k\u0031":"v\n1","plain":"p","k\u0032":["\t",""]})");
  ASSERT_TRUE(doc) << doc.error().text();
  const Value root = doc->root();
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root.member(0).key, "k1");
  EXPECT_EQ(root.member(0).value.str(), "v\n1");
  EXPECT_EQ(root.member(1).key, "plain");
  EXPECT_EQ(root.member(1).value.str(), "p");
  EXPECT_EQ(root.member(2).key, "k2");
  EXPECT_EQ(root.member(2).value.element(0).str(), "\t");
  EXPECT_EQ(root.member(2).value.element(1).str(), "");
}

TEST(JsonReader, RefusesMalformedUtf8) {
  const std::string_view sequences[] = {
      "\xC0\x80",          // overlong NUL
      "\xC1\xBF",          // overlong two-byte
      "\xE0\x9F\xBF",      // overlong three-byte
      "\xF0\x8F\xBF\xBF",  // overlong four-byte
      "\xED\xA0\x80",      // encoded leading surrogate
      "\xED\xBF\xBF",      // encoded trailing surrogate
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "\xF5\x80\x80\x80",  // lead byte past the range
      "\xFF",
      "\x80",  // continuation without a lead
      "\xC3",  // sequence cut by the closing quote
      "\xE2\x82",
      "\xF0\x9F\x98",
      "\xE2\x28\xA1",  // continuation replaced by ASCII
  };
  for (const std::string_view bytes : sequences) {
    // The closing quote follows the bytes directly, so a sequence cut short meets the quote where
    // a continuation byte is due. It has to be reported as invalid UTF-8, not read on as part of
    // the character.
    const std::string text = "\"" + std::string(bytes) + "\"";
    auto doc = parse(text);
    ASSERT_FALSE(doc);
    EXPECT_EQ(doc.error().message, "invalid UTF-8 in string");
  }
}

TEST(JsonReader, KeepsMembersInDocumentOrderWithRepeatedKeys) {
  // b occurs again after a, and y again after x, so neither sorting nor merging by key would give
  // the positions checked below. size() counts members with their repeats, which makes it 3 on
  // both levels.
  auto doc = parse(R"({"b":1,"a":{"y":true,"x":null,"y":false},"b":3})");
  ASSERT_TRUE(doc) << doc.error().text();
  const Value root = doc->root();
  ASSERT_EQ(root.size(), 3u);
  EXPECT_EQ(root.member(0).key, "b");
  EXPECT_EQ(root.member(0).value.uint(), 1u);
  EXPECT_EQ(root.member(1).key, "a");
  EXPECT_EQ(root.member(2).key, "b");
  EXPECT_EQ(root.member(2).value.uint(), 3u);
  const Value inner = root.member(1).value;
  ASSERT_EQ(inner.size(), 3u);
  EXPECT_EQ(inner.member(0).key, "y");
  EXPECT_TRUE(inner.member(0).value.boolean());
  EXPECT_EQ(inner.member(1).key, "x");
  EXPECT_TRUE(inner.member(1).value.is_null());
  EXPECT_EQ(inner.member(2).key, "y");
  EXPECT_FALSE(inner.member(2).value.boolean());
}

// Walks the tree from the top down: a value's own end comes before the ends of its children, and
// in an object each key's end comes before its value's. The order of the expected list in the next
// test depends on this. Scalars add one position and stop.
void collect_end_positions(Value v, std::vector<Position>& out) {
  out.push_back(v.end_position());
  if (v.is_array()) {
    for (std::uint32_t i = 0; i < v.size(); ++i)
      collect_end_positions(v.element(i), out);
  } else if (v.is_object()) {
    for (std::uint32_t i = 0; i < v.size(); ++i) {
      // key_value gives the key as a value with a position, which the plain text in key doesn't
      // have.
      out.push_back(v.member(i).key_value.end_position());
      collect_end_positions(v.member(i).value, out);
    }
  }
}

TEST(JsonReader, ReportsWhereEachValueEnds) {
  // The string in the array holds é twice, once as two raw bytes and once as a six-character
  // escape. Columns count characters, so the raw one takes a single column and the escape six:
  // opened at column 12, the string ends at column 20.
  const std::string_view text =
      "{\n"
      "  \"k\": [1, \"\xC3\xA9\\u00e9\", -2.5e3],\n"
      "  \"\xE2\x82\xAC\": {\"t\": true, \"n\": null}\n"
      "}  ";
  auto doc = parse(text);
  ASSERT_TRUE(doc) << doc.error().text();
  std::vector<Position> ends;
  collect_end_positions(doc->root(), ends);
  const std::vector<Position> expected = {{4, 1},                     // the root object
                                          {2, 5},  {2, 29},           // "k" and its array
                                          {2, 9},  {2, 20}, {2, 28},  // 1, "é\u00e9", -2.5e3
                                          {3, 5},  {3, 29},           // "€" and its object
                                          {3, 11}, {3, 17}, {3, 22},
                                          {3, 28}};  // "t", true, "n", null
  EXPECT_EQ(ends, expected);
  // Unlike the column, the offset counts bytes and points just past the value. Two spaces follow
  // the closing brace, hence the subtraction of 2.
  EXPECT_EQ(doc->root().end_offset(), text.size() - 2);
}

struct CanonicalCase {
  std::string_view input;
  std::string_view canonical;
};

// Sorting reaches every level, objects inside arrays included, while the array elements themselves
// keep their order. In the first row b is given as 1 and then as 3; the output holds it once, with
// 3, in its sorted place after a.
const CanonicalCase kCanonicalCases[] = {
    {R"({"b":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
    {R"({"a":1,"a":2,"a":3})", R"({"a":3})"},
    {R"({"z":{"y":1,"x":2,"y":3},"a":[{"d":1,"c":2}]})",
     R"({"a":[{"c":2,"d":1}],"z":{"x":2,"y":3}})"},
    // the last occurrence wins even when the earlier one held an object
    {R"({"a":{"y":1,"x":2},"a":{"q":1}})", R"({"a":{"q":1}})"},
    // byte-wise order: "" < "Z" < "a" < "z" < "é"; "10" < "9"
    {"{\"\xC3\xA9\":1,\"z\":2,\"a\":3,\"Z\":4,\"\":5}",
     "{\"\":5,\"Z\":4,\"a\":3,\"z\":2,\"\xC3\xA9\":1}"},
    {R"({"9":0,"10":1})", R"({"10":1,"9":0})"},
    // keys compare decoded, not as written
    {R"({"\u0062":1,"a":2,"b":3})", R"({"a":2,"b":3})"},
    {R"([{"b":0,"a":0},{},[{"d":0,"c":0}]])", R"([{"a":0,"b":0},{},[{"c":0,"d":0}]])"},
    {R"("scalar")", R"("scalar")"},
};

TEST(JsonReader, CanonicalizesPageArguments) {
  for (const CanonicalCase& c : kCanonicalCases) {
    auto doc = parse_page_argument(c.input);
    ASSERT_TRUE(doc) << c.input << ": " << doc.error().text();
    // to_string kept document order in the tests of parse, so a sorted text here shows that the
    // document itself was rearranged.
    EXPECT_EQ(to_string(doc->root()), c.canonical) << c.input;
  }
}

TEST(JsonReader, CanonicalizeOfAParsedDocumentMatchesParsePageArgument) {
  // Before canonicalize the text comes back unchanged, repeats included. Afterwards the first b is
  // gone together with the array it held, and only the object under the second b remains, now
  // behind a.
  const std::string_view text = R"({"b":[{"y":1,"x":2,"y":0}],"a":null,"b":{"k":1}})";
  auto doc = parse(text);
  ASSERT_TRUE(doc) << doc.error().text();
  EXPECT_EQ(to_string(doc->root()), text);
  canonicalize(*doc);
  EXPECT_EQ(to_string(doc->root()), R"({"a":null,"b":{"k":1}})");
}

TEST(JsonReader, PageArgumentErrorsAreTheReadersErrors) {
  // Message and position have to refer to the text as it was given, not to a sorted form: column 8
  // is the closing brace right after the comma.
  auto doc = parse_page_argument(R"({"a":1,})");
  ASSERT_FALSE(doc);
  EXPECT_EQ(doc.error().text(), "trailing comma at line 1 column 8");
}

// Separators count where the reader would meet them, never inside strings,
// escaped quotes included; the bound is the values the reader makes, a comma
// between members adding none.
TEST(JsonReader, NodeBoundSkipsStrings) {
  // Keys count as values too: in the second row the object, its two keys, the 1, the array and the
  // 2 make 6. The fourth row has separators inside its strings, so its bound is just the array and
  // three strings, 4. Malformed text gets a bound as well, and the unterminated string still
  // counts as 1.
  const std::pair<std::string_view, std::size_t> cases[] = {
      {"[0,0,0]", 4},
      {R"({"a":1,"b":[2]})", 6},
      {R"([{"a":1,"b":2},{"c":[3,4]}])", 11},
      {R"(["a,b:[", "\",:[\\", "]"])", 4},
      {R"("unterminated, [)", 1},
  };
  for (const auto& [text, bound] : cases)
    EXPECT_EQ(node_bound(text), bound) << text;
}

}  // namespace
}  // namespace tovrik_proto::json
