/*
 * Checks the JSON text that comes out of Writer, first by calling it directly and then by parsing
 * input and passing the root to to_string. Each test walks a table and compares whole strings, so
 * spacing, key order and number form all count. The last two tests depend on parse as well, so a
 * failure there can come from reading or from writing.
 */
#include <cstdint>
#include <limits>
#include <string_view>

#include <gtest/gtest.h>

#include "tovrik_proto/json/reader.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::json {
namespace {

using namespace std::string_view_literals;

struct EscapeCase {
  std::string_view text;
  std::string_view written;
};

// The expected texts include the surrounding quotes, which write_escaped adds itself. The
// control-character row needs the sv suffix: a view built from a plain char pointer would end at
// the leading NUL and come out empty, while the literal keeps all six bytes.
const EscapeCase kEscapeCases[] = {
    {"", R"("")"},
    {"plain text", R"("plain text")"},
    {"a\"b\\c", R"("a\"b\\c")"},
    {"\b\t\n\f\r", R"("\b\t\n\f\r")"},
    {"\0\x01\x0b\x0e\x1a\x1f"sv, R"("\u0000\u0001\u000b\u000e\u001a\u001f")"},
    {"x\ny\"z", R"("x\ny\"z")"},
    // '/', DEL and everything beyond ASCII stay as they are
    {"/\x7F", "\"/\x7F\""},
    {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\""},
};

TEST(JsonWriter, EscapesStrings) {
  for (const EscapeCase& c : kEscapeCases) {
    SecretString out;
    write_escaped(out, c.text);
    EXPECT_EQ(out.view(), c.written);
  }
}

// One document through every Writer call, including empty containers at depth.
void write_sample(Writer& w) {
  w.begin_object();
  w.key("a");
  w.begin_array();
  // The largest uint64 and the smallest int64 must come out digit for digit. A detour through
  // double would turn 18446744073709551615 into 18446744073709551616.
  w.uint(std::numeric_limits<std::uint64_t>::max());
  w.int64(std::numeric_limits<std::int64_t>::min());
  w.number(1.5);
  w.number(-0.0);
  w.boolean(true);
  w.boolean(false);
  w.null();
  w.string("x\ty");
  w.end_array();
  // Keys are escaped like string values, so the quote in this one must be written with a
  // backslash.
  w.key("b\"");
  w.begin_object();
  w.end_object();
  w.key("c");
  w.begin_array();
  w.begin_object();
  w.key("d");
  w.begin_array();
  w.end_array();
  w.end_object();
  w.end_array();
  w.end_object();
}

TEST(JsonWriter, WritesEachStyle) {
  struct Case {
    Style style;
    std::string_view text;
  };
  const Case cases[] = {
      {Style::Compact,
       R"({"a":[18446744073709551615,-9223372036854775808,1.5,-0.0,true,false,null,"x\ty"],)"
       R"("b\"":{},"c":[{"d":[]}]})"},
      {Style::Indented,
       "{\n"
       "  \"a\": [\n"
       "    18446744073709551615,\n"
       "    -9223372036854775808,\n"
       "    1.5,\n"
       "    -0.0,\n"
       "    true,\n"
       "    false,\n"
       "    null,\n"
       "    \"x\\ty\"\n"
       "  ],\n"
       "  \"b\\\"\": {},\n"
       "  \"c\": [\n"
       "    {\n"
       "      \"d\": []\n"
       "    }\n"
       "  ]\n"
       "}"},
  };
  for (const Case& c : cases) {
    SecretString out;
    Writer w(out, c.style);
    write_sample(w);
    EXPECT_EQ(out.view(), c.text);
  }
}

struct IndentCase {
  std::string_view input;
  std::string_view indented;
};

const IndentCase kIndentCases[] = {
    {"{}", "{}"},
    {"[]", "[]"},
    {"5", "5"},
    {R"("s")", R"("s")"},
    {"[[]]", "[\n  []\n]"},
    {R"({"k":{}})", "{\n  \"k\": {}\n}"},
    {R"([1,{"a":null,"a":[true]}])",
     "[\n  1,\n  {\n    \"a\": null,\n    \"a\": [\n      true\n    ]\n  }\n]"},
};

TEST(JsonWriter, IndentsParsedValues) {
  for (const IndentCase& c : kIndentCases) {
    auto doc = parse(c.input);
    // An assertion rather than an expectation, because the next line dereferences doc and needs a
    // parsed document.
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(to_string(doc->root(), Style::Indented), c.indented) << c.input;
  }
}

struct ValueCase {
  std::string_view input;
  std::string_view compact;
};

// Integers that fit 64 bits keep their digits, and other numbers are rewritten from a double.
// 18446744073709551616 is one past the uint64 maximum, so it becomes 1.8446744073709552e19; 1E2
// becomes 100.0, -0 keeps its sign as -0.0, and 1e-400 is too small for a double and ends as 0.0.
const ValueCase kValueCases[] = {
    // document order and repeated keys as read
    {R"({"b":1,"a":2,"b":[3]})", R"({"b":1,"a":2,"b":[3]})"},
    {" [ 1 ,\n\t{ \"a\" : { } } ]\r\n", R"([1,{"a":{}}])"},
    // escapes are rewritten in the writer's own form
    {R"(["\/\u0041\u00e9\u001F\u007f"])", "[\"/A\xC3\xA9\\u001f\x7F\"]"},
    // numbers are written from their values
    {"[1.0,1e20,1E2,-0,0.5e-6,18446744073709551616,-9223372036854775809,1e-400]",
     "[1.0,1e20,100.0,-0.0,5e-7,1.8446744073709552e19,-9.223372036854776e18,0.0]"},
    {"[18446744073709551615,-9223372036854775808,0,-1]",
     "[18446744073709551615,-9223372036854775808,0,-1]"},
};

TEST(JsonWriter, WritesParsedValuesCompactly) {
  for (const ValueCase& c : kValueCases) {
    auto doc = parse(c.input);
    ASSERT_TRUE(doc) << doc.error().text();
    EXPECT_EQ(to_string(doc->root()), c.compact) << c.input;
  }
}

}  // namespace
}  // namespace tovrik_proto::json
