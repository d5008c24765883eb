/*
 * Tests how a page's command call is turned into an answer: the access list and the registry
 * decide whether the name may run, then the arguments are read from the payload by key and type.
 * Most checks compare the complete JSON or error text, because that text is what the page
 * receives. The argument table calls the typed readers directly on a built invocation, while the
 * fixture's tests send whole commands through dispatch with a presence provider that declines. The
 * registry tests build small tables of their own and also look into the program's real one.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "arg_reading.hpp"
#include "bridge/dispatcher.hpp"
#include "bridge/registry.hpp"
#include "command_invoke.hpp"
#include "core/args.hpp"
#include "tovrik_presence/scripted_provider.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

using core::WindowLabel;
using wenvara_test::invocation;
using wenvara_test::read_optional;
using wenvara_test::read_required;

class Dispatch : public ::testing::Test {
 protected:
  // Services keeps only a pointer to the provider, so the provider has to live as long as the
  // services. Declared first, declines_ is destroyed after services_.
  Dispatch() { services_.presence = &declines_; }
  tovrik_presence::ScriptedProvider declines_{tovrik_presence::ScriptedProvider::Answer::Decline};
  core::Services services_;
};

// The declined answer marks success here: a call gets as far as the presence check only once its
// arguments have been read. An argument error in its place shows which key was looked at first.
TEST_F(Dispatch, RevealSecretReadsItsArgumentsInTableOrder) {
  constexpr const char* kDeclined =
      R"({"code":"biometrics_denied","kind":"daemon","message":"biometric authentication was denied"})";
  struct Case {
    const char* args;
    const char* expected;
  };
  // In the third case all three values have the wrong type and the error names `name`, so it is
  // read first. In the fourth, both `field` and `acknowledgedScreenCapture` are wrong and the
  // latter is reported, so it is read before `field`. The last case shows that null is accepted
  // for the three optional keys.
  const Case cases[] = {
      {R"({"name":"n","reason":"r","copyToClipboard":false})", kDeclined},
      {R"({"name":"n","reason":"r"})",
       R"("invalid args `copyToClipboard` for command `reveal_secret`: command reveal_secret missing required key copyToClipboard")"},
      // The payload's keys stand in ascending order; the table's order decides.
      {R"({"copyToClipboard":"yes","liveOnly":1,"name":5})",
       R"("invalid args `name` for command `reveal_secret`: invalid type: integer `5`, expected a string")"},
      {R"({"name":"n","reason":"r","copyToClipboard":true,"field":7,"acknowledgedScreenCapture":0})",
       R"("invalid args `acknowledgedScreenCapture` for command `reveal_secret`: invalid type: integer `0`, expected a boolean")"},
      {R"({"name":"n","reason":"r","copyToClipboard":true,"acknowledgedScreenCapture":null,"field":null,"liveOnly":null})",
       kDeclined},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wenvara_test::invoke(services_, "reveal_secret", c.args).json, c.expected) << c.args;
  }
}

struct ArgCase {
  const char* command;
  const char* key;
  // The typed reader to call. It returns the value or the error as text, so one table can hold
  // cases for strings and for integers of several widths.
  std::string (*read)(const core::Invocation&, std::string_view);
  const char* args;  // nullptr: a byte body
  const char* expected;
};

// GoogleTest finds this function through the namespace of ArgCase, so the two must stay together.
// The null check is needed because streaming a null char pointer is undefined.
void PrintTo(const ArgCase& c, std::ostream* os) {
  *os << c.command << " " << c.key << " " << (c.args != nullptr ? c.args : "<bytes>");
}

class ArgumentRead : public ::testing::TestWithParam<ArgCase> {};

// A null args becomes an empty optional, which makes the invocation carry a byte body instead of
// JSON. The reader returns a std::string, so the comparison is by content and not by pointer.
TEST_P(ArgumentRead, Gives) {
  const ArgCase& c = GetParam();
  const auto inv = invocation(
      c.command, c.args != nullptr ? std::optional<std::string_view>(c.args) : std::nullopt);
  EXPECT_EQ(c.read(inv, c.key), c.expected);
}

// Each constant fixes one reader and one type. An optional reader gives "none" for an absent value
// where a required one gives an error.
constexpr auto kString = &read_required<std::string>;
constexpr auto kOptString = &read_optional<std::string>;
constexpr auto kU32 = &read_required<std::uint32_t>;
constexpr auto kOptU32 = &read_optional<std::uint32_t>;
constexpr auto kU64 = &read_required<std::uint64_t>;
constexpr auto kI64 = &read_required<std::int64_t>;

// The integer cases sit on the edges of their types. 4294967296 is one more than a u32 can hold
// and 9223372036854775808 one more than an i64 can hold, so both are refused, while the largest
// u64 and the smallest i64 come back digit for digit. A whole number out of range is an "invalid
// value"; a string or a number written as 5.0 is an "invalid type", even though 5.0 equals a whole
// number.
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

// Each name is a near miss: other letter case, one letter more, a trailing space, nothing at all,
// or a hyphen for the underscore. None may be trimmed or folded into a real command, and the
// answer has to repeat the name just as it was sent.
TEST_F(Dispatch, UnknownNamesAreNotFound) {
  const char* names[] = {
      "Get_user_config", "GET_USER_CONFIG", "get_user_configs", "get_user_config ", "",
      "vault-status"};
  for (const char* name : names) {
    const auto answer = wenvara_test::invoke(services_, name);
    EXPECT_FALSE(answer.ok) << name;
    EXPECT_EQ(answer.json, not_found(name).json.view()) << name;
  }
}

TEST(Dispatcher, NotFoundText) {
  // The answer is itself a JSON string, so the outer quotes belong to the expected text. An empty
  // name leaves two spaces in a row.
  EXPECT_EQ(not_found("nope").json, R"("Command nope not found")");
  EXPECT_FALSE(not_found("nope").ok);
  EXPECT_EQ(not_found("").json, R"("Command  not found")");
  // The name is the page's text: it is escaped, not pasted into the JSON.
  EXPECT_EQ(not_found("a\"b\\c\n").json, R"("Command a\"b\\c\n not found")");
}

core::Null nothing;
// Exists to give the registry tests a function with a command's signature. They look up the
// entries made from it and never run it.
std::expected<core::Null, core::TextError> noop(core::NoArgs, core::Services&) {
  return nothing;
}

// The name "a" stands in two separate tables, so the check has to span all the tables given to
// build, not just each one alone. With the first table by itself the build succeeds, and "c" is
// unknown because its table was left out.
TEST(Registry, RefusesANameRegisteredTwice) {
  constexpr std::array first = {core::command<&noop>("a"), core::command<&noop>("b")};
  constexpr std::array second = {core::command<&noop>("c"), core::command<&noop>("a")};
  const auto twice = Registry::build({first, second});
  ASSERT_FALSE(twice);
  EXPECT_EQ(twice.error(), "command a is registered twice");
  const auto apart = Registry::build({first});
  ASSERT_TRUE(apart);
  EXPECT_NE(apart->find("b"), nullptr);
  EXPECT_EQ(apart->find("c"), nullptr);
}

TEST(Registry, TheProgramsTablesHaveNoDuplicate) {
  // Built (and checked) on first use; the process would stop on a duplicate.
  EXPECT_NE(app_registry().find("vault_status"), nullptr);
  // The shell's plugin commands live in the same registry as the application's own, so a name
  // clash between the two would be caught as well.
  EXPECT_NE(app_registry().find("plugin:dialog|open"), nullptr);
}

// The access list is asked before the registry. "plugin:app|name" passes the list for the main
// window and then fails the lookup, so it is "not found"; "plugin:nope|x" is on no list, so it is
// "not allowed" although no such command exists either.
TEST_F(Dispatch, TheAccessListGatesShellCommandsToTheMainWindow) {
  struct Case {
    const char* command;
    WindowLabel window;
    bool ok;
    const char* json;
  };
  const Case cases[] = {
      {"plugin:path|join", WindowLabel::Main, true, R"("a/b")"},
      {"plugin:path|join", WindowLabel::Popover, false,
       R"("Command plugin:path|join not allowed by ACL")"},
      {"plugin:path|join", WindowLabel::QuickAccess, false,
       R"("Command plugin:path|join not allowed by ACL")"},
      // Granted, but this shell has no such command.
      {"plugin:app|name", WindowLabel::Main, false, R"("Command plugin:app|name not found")"},
      {"plugin:nope|x", WindowLabel::Main, false, R"("Command plugin:nope|x not allowed by ACL")"},
      // The application's own commands are not gated.
      {"screen_capture_state", WindowLabel::Popover, true, R"("unknown")"},
  };
  // Every case sends the same payload. Only the path join uses `paths`; screen_capture_state still
  // succeeds, since keys a command does not list are ignored.
  for (const Case& c : cases) {
    const auto answer =
        wenvara_test::invoke(services_, c.command, R"({"paths":["a","b"]})", c.window);
    EXPECT_EQ(answer.ok, c.ok) << c.command;
    EXPECT_EQ(answer.json, c.json) << c.command;
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::bridge
