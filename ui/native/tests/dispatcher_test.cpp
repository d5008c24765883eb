#include <gtest/gtest.h>

#include <cstdint>

#include "bridge/args.hpp"
#include "bridge/dispatcher.hpp"
#include "invocation_testing.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

using test::invocation;
using test::read_optional;
using test::read_required;

// Reads the arguments of `reveal_secret` the way its handler does: in the
// command table's order, stopping at the first failure.
std::string read_reveal_args(const Invocation& inv) {
  auto name = required_arg<std::string>(inv, "name");
  if (!name) return name.error().text;
  auto reason = required_arg<std::string>(inv, "reason");
  if (!reason) return reason.error().text;
  auto copy = required_arg<bool>(inv, "copyToClipboard");
  if (!copy) return copy.error().text;
  auto acknowledged = optional_arg<bool>(inv, "acknowledgedScreenCapture");
  if (!acknowledged) return acknowledged.error().text;
  auto field = optional_arg<std::string>(inv, "field");
  if (!field) return field.error().text;
  auto live_only = optional_arg<bool>(inv, "liveOnly");
  if (!live_only) return live_only.error().text;
  return "ok";
}

TEST(ArgumentOrder, RevealSecret) {
  struct Case {
    const char* args;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name":"n","reason":"r","copyToClipboard":false})", "ok"},
      {R"({"name":"n","reason":"r"})",
       "invalid args `copyToClipboard` for command `reveal_secret`: command reveal_secret missing "
       "required key copyToClipboard"},
      // The payload's keys stand in ascending order; the table's order decides.
      {R"({"copyToClipboard":"yes","liveOnly":1,"name":5})",
       "invalid args `name` for command `reveal_secret`: invalid type: integer `5`, expected a "
       "string"},
      {R"({"name":"n","reason":"r","copyToClipboard":true,"field":7,"acknowledgedScreenCapture":0})",
       "invalid args `acknowledgedScreenCapture` for command `reveal_secret`: invalid type: "
       "integer `0`, expected a boolean"},
      {R"({"name":"n","reason":"r","copyToClipboard":true,"acknowledgedScreenCapture":null,"field":null,"liveOnly":null})",
       "ok"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_reveal_args(invocation("reveal_secret", c.args)), c.expected) << c.args;
  }
}

struct ArgCase {
  const char* command;
  const char* key;
  std::string (*read)(const Invocation&, std::string_view);
  const char* args;  // nullptr: a byte body
  const char* expected;
};

void PrintTo(const ArgCase& c, std::ostream* os) {
  *os << c.command << " " << c.key << " " << (c.args != nullptr ? c.args : "<bytes>");
}

class ArgumentRead : public ::testing::TestWithParam<ArgCase> {};

TEST_P(ArgumentRead, Gives) {
  const ArgCase& c = GetParam();
  const auto inv = invocation(
      c.command, c.args != nullptr ? std::optional<std::string_view>(c.args) : std::nullopt);
  EXPECT_EQ(c.read(inv, c.key), c.expected);
}

constexpr auto kString = &read_required<std::string>;
constexpr auto kOptString = &read_optional<std::string>;
constexpr auto kU32 = &read_required<std::uint32_t>;
constexpr auto kOptU32 = &read_optional<std::uint32_t>;
constexpr auto kU64 = &read_required<std::uint64_t>;
constexpr auto kI64 = &read_required<std::int64_t>;

INSTANTIATE_TEST_SUITE_P(
    Bridge, ArgumentRead,
    ::testing::Values(
        // Keys a command does not list are ignored.
        ArgCase{"describe_secret", "name", kString, R"({"name":"db","extra":[1,2]})", R"("db")"},
        // A missing key and null are both absent for an optional argument.
        ArgCase{"list_secrets", "scope", kOptString, "{}", "none"},
        ArgCase{"list_secrets", "scope", kOptString, R"({"scope":null})", "none"},
        ArgCase{"list_secrets", "scope", kOptString, R"({"scope":"work"})", R"("work")"},
        ArgCase{"list_secrets", "scope", kOptString, R"({"scope":false})",
                "invalid args `scope` for command `list_secrets`: invalid type: boolean `false`, "
                "expected a string"},
        // A required argument may not be null.
        ArgCase{"describe_secret", "name", kString, R"({"name":null})",
                "invalid args `name` for command `describe_secret`: invalid type: null, expected "
                "a string"},
        ArgCase{"audit_log", "limit", kU32, R"({"limit":50})", "50"},
        ArgCase{"audit_log", "offset", kOptU32, R"({"limit":50})", "none"},
        ArgCase{"audit_log", "limit", kU32, R"({"limit":-1})",
                "invalid args `limit` for command `audit_log`: invalid value: integer `-1`, "
                "expected u32"},
        ArgCase{"audit_log", "limit", kU32, R"({"limit":4294967296})",
                "invalid args `limit` for command `audit_log`: invalid value: integer "
                "`4294967296`, expected u32"},
        ArgCase{"audit_log", "limit", kU32, R"({"limit":"50"})",
                "invalid args `limit` for command `audit_log`: invalid type: string \"50\", "
                "expected u32"},
        ArgCase{"audit_log", "limit", kU32, R"({"limit":5.0})",
                "invalid args `limit` for command `audit_log`: invalid type: floating point "
                "`5.0`, expected u32"},
        ArgCase{"import_commit", "expectedCount", kU64, R"({"expectedCount":18446744073709551615})",
                "18446744073709551615"},
        ArgCase{"rotation_due", "withinDays", kI64, R"({"withinDays":-9223372036854775808})",
                "-9223372036854775808"},
        ArgCase{"clear_clipboard_if_ours", "expectedChangeCount", kI64,
                R"({"expectedChangeCount":9223372036854775808})",
                "invalid args `expectedChangeCount` for command `clear_clipboard_if_ours`: "
                "invalid value: integer `9223372036854775808`, expected i64"},
        // Keys match exactly.
        ArgCase{"duplicate_secret", "newName", kString, R"({"name":"a","new_name":"b"})",
                "invalid args `newName` for command `duplicate_secret`: command duplicate_secret "
                "missing required key newName"},
        // A payload that is no object holds no arguments.
        ArgCase{"describe_secret", "name", kString, R"(["db"])",
                "invalid args `name` for command `describe_secret`: command describe_secret "
                "missing required key name"},
        ArgCase{"list_secrets", "scope", kOptString, "null", "none"},
        // A byte body fails every argument, optional ones included.
        ArgCase{"describe_secret", "name", kString, nullptr,
                "invalid args `name` for command `describe_secret`: command describe_secret "
                "expected a value for key name but the IPC call used a bytes payload"},
        ArgCase{"list_secrets", "scope", kOptString, nullptr,
                "invalid args `scope` for command `list_secrets`: command list_secrets expected a "
                "value for key scope but the IPC call used a bytes payload"}));

TEST(Dispatcher, UnknownNamesAreLeftToTheShell) {
  const char* names[] = {
      "Get_user_config", "GET_USER_CONFIG", "get_user_configs", "get_user_config ", "",
      "vault-status"};
  for (const char* name : names) {
    bool answered = false;
    Invocation inv = invocation(name, "{}");
    inv.reply = [&answered](Reply) { answered = true; };
    EXPECT_EQ(find_command(name), nullptr) << name;
    EXPECT_FALSE(invoke_handler(inv)) << name;
    EXPECT_FALSE(answered) << name;
    EXPECT_EQ(inv.command, name);  // released, not taken over
  }
}

TEST(Dispatcher, NotFoundText) {
  EXPECT_EQ(not_found("nope").json, R"("Command nope not found")");
  EXPECT_FALSE(not_found("nope").ok);
  EXPECT_EQ(not_found("").json, R"("Command  not found")");
  // The name is the page's text: it is escaped, not pasted into the JSON.
  EXPECT_EQ(not_found("a\"b\\c\n").json, R"("Command a\"b\\c\n not found")");
}

}  // namespace
}  // namespace wenvara_ui_lib::bridge
