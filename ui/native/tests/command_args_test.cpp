/*
 * Checks how command arguments are read from a JSON payload into typed values, and the exact error
 * text when they cannot be. Each table row names a command, a key, a reader, a payload and the
 * expected string; a single parameterized test builds the invocation, calls the reader and
 * compares. The expected string is the value written back out, "none" for an optional value that
 * is absent, or the full error message. Small builder functions fill in the parts that rows of one
 * table share, so a row shows only its payload and result.
 */
#include <gtest/gtest.h>

#include "arg_reading.hpp"
#include "command_invoke.hpp"
#include "secrets/args.hpp"
#include "tovrik_proto/ipc/request_enums.hpp"

namespace wenvara_ui_lib {
namespace {

using secrets::CreateMetadata;
using secrets::GenerateSpec;
using secrets::NewFieldInput;
using UnlockMethodArg = tovrik_proto::ipc::UnlockMethod;
using wenvara_test::invocation;
using wenvara_test::read_optional;
using wenvara_test::read_required;

using Reader = std::string (*)(const core::Invocation&, std::string_view);

// One table row. The reader is a plain function pointer that returns a string, which lets readers
// for quite different types share one table and one test body.
struct Case {
  const char* command;
  const char* key;
  Reader read;
  const char* args;  // nullptr: a byte body
  // Holds success and failure alike, since a reader returns its error message as an ordinary
  // string. It is owned here because many messages are built at run time.
  std::string expected;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing row. A null
// args has to be replaced by a word, because streaming a null char pointer is undefined.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.command << " " << c.key << " " << (c.args != nullptr ? c.args : "<bytes>");
}

// Carries no state. The four suites below all instantiate this fixture, so every row goes through
// the same test body.
class CommandArgs : public ::testing::TestWithParam<Case> {};

TEST_P(CommandArgs, Reads) {
  const Case& c = GetParam();
  // The null check comes first because a string_view must not be built from a null pointer. An
  // empty optional asks for an invocation whose body is bytes instead of JSON.
  const auto inv = invocation(
      c.command, c.args != nullptr ? std::optional<std::string_view>(c.args) : std::nullopt);
  EXPECT_EQ(c.read(inv, c.key), c.expected);
}

// A required reader reports a missing key as an error and treats null as a value of the wrong
// type.
constexpr Reader kUnlock = &read_required<UnlockMethodArg>;
constexpr Reader kFields = &read_required<std::vector<NewFieldInput>>;
// An optional reader gives "none" for a missing key or for null. A value that is present but
// malformed is still an error, not "none".
constexpr Reader kMetadata = &read_optional<CreateMetadata>;
constexpr Reader kGenerate = &read_optional<GenerateSpec>;

// The command and key in this prefix must match those that unlock() puts in the row, since the
// whole message is compared.
std::string unlock_error(std::string_view reason) {
  return "invalid args `unlockMethod` for command `first_run_commit`: " + std::string(reason);
}

// Takes the key as a parameter because fields, metadata and generate all belong to the same
// command.
std::string add_error(std::string_view key, std::string_view reason) {
  return "invalid args `" + std::string(key) +
         "` for command `add_secret_with_fields`: " + std::string(reason);
}

// Passing nullptr for args makes a row with a byte body. The string is taken by value and moved
// into the row.
Case unlock(const char* args, std::string expected) {
  return {"first_run_commit", "unlockMethod", kUnlock, args, std::move(expected)};
}
// Uses the required reader, so a missing list is an error while an empty one is accepted.
Case fields(const char* args, std::string expected) {
  return {"add_secret_with_fields", "fields", kFields, args, std::move(expected)};
}
// Uses the optional reader, so rows here can expect "none".
Case metadata(const char* args, std::string expected) {
  return {"add_secret_with_fields", "metadata", kMetadata, args, std::move(expected)};
}
// Shares its command with fields() and metadata() but reads a different key with its own optional
// reader.
Case generate(const char* args, std::string expected) {
  return {"add_secret_with_fields", "generate", kGenerate, args, std::move(expected)};
}

// Shared by the rows with an unknown name. The order is part of the compared message, so a
// reordered list of variants would fail them.
constexpr const char* kUnlockNames = "one of `biometric`, `keystore`, `interactive`";

// A variant may be written as a bare string or as a map with that name as its one key and null as
// the value, so "keystore" and {"keystore":null} read the same. Names are case-sensitive, and a
// map with no keys or two is refused whatever the keys are. Other keys beside unlockMethod, such
// as passphrase, do not disturb the read.
INSTANTIATE_TEST_SUITE_P(
    UnlockMethod, CommandArgs,
    ::testing::Values(
        unlock(R"({"unlockMethod":"keystore"})", R"("keystore")"),
        unlock(R"({"unlockMethod":{"keystore":null}})", R"("keystore")"),
        unlock(R"({"unlockMethod":"biometric","passphrase":"pw"})", R"("biometric")"),
        unlock(R"({"unlockMethod":{"keystore":true}})",
               unlock_error("invalid type: boolean `true`, expected unit")),
        unlock(R"({"unlockMethod":"Keystore"})",
               unlock_error(std::string("unknown variant `Keystore`, expected ") + kUnlockNames)),
        unlock(R"({"unlockMethod":{"Keystore":null}})",
               unlock_error(std::string("unknown variant `Keystore`, expected ") + kUnlockNames)),
        unlock(R"({"unlockMethod":{}})",
               unlock_error("invalid value: map, expected map with a single key")),
        unlock(R"({"unlockMethod":{"biometric":null,"keystore":null}})",
               unlock_error("invalid value: map, expected map with a single key")),
        unlock(R"({"unlockMethod":["keystore"]})",
               unlock_error("invalid type: sequence, expected string or map")),
        unlock(R"({"unlockMethod":null})",
               unlock_error("invalid type: null, expected string or map")),
        unlock(R"({"passphrase":"pw"})",
               unlock_error("command first_run_commit missing required key unlockMethod")),
        unlock(nullptr, unlock_error("command first_run_commit expected a value for key "
                                     "unlockMethod but the IPC call used a bytes payload"))));

// Each element may be an object or an array of four values in the order slug, kind, label, value.
// Only label may be null or left out of an object. When several fields are missing, the first in
// that order is reported: the element holding just label and value lacks both slug and kind, and
// the message names slug. In the list with "x" and 3, the error is about "x" and 3 is not
// mentioned.
INSTANTIATE_TEST_SUITE_P(
    NewFieldInputList, CommandArgs,
    ::testing::Values(
        fields(R"({"fields":[]})", "[]"),
        // The page's form; order kept.
        fields(
            R"({"fields":[{"slug":"user","kind":"text","label":null,"value":"ann"},{"slug":"pin","kind":"password","label":"PIN","value":"12\"34"}]})",
            R"([{"slug":"user","kind":"text","label":null,"value":"ann"},{"slug":"pin","kind":"password","label":"PIN","value":"12\"34"}])"),
        // Extra keys are ignored; a missing label is no label.
        fields(R"({"fields":[{"slug":"a","kind":"url","labelKey":"x","value":"v"}]})",
               R"([{"slug":"a","kind":"url","label":null,"value":"v"}])"),
        fields(R"({"fields":null})",
               add_error("fields", "invalid type: null, expected a sequence")),
        fields(R"({"fields":{"slug":"a","kind":"url","label":null,"value":"v"}})",
               add_error("fields", "invalid type: map, expected a sequence")),
        fields(R"({"name":"n"})", add_error("fields",
                                            "command add_secret_with_fields missing "
                                            "required key fields")),
        fields(R"({"fields":[{"slug":"a","kind":"url","label":null}]})",
               add_error("fields", "missing field `value`")),
        fields(R"({"fields":[{"label":null,"value":"v"}]})",
               add_error("fields", "missing field `slug`")),
        fields(R"({"fields":[{"slug":5,"kind":"url","label":null,"value":"v"}]})",
               add_error("fields", "invalid type: integer `5`, expected a string")),
        fields(R"({"fields":[{"slug":"a","kind":"TOTP","label":null,"value":"v"}]})",
               add_error("fields",
                         "unknown variant `TOTP`, expected one of `text`, `password`, `otp`, "
                         "`url`, `note`, `totp`, `email`, `phone`, `date`")),
        fields(R"({"fields":[{"slug":"a","kind":"url","label":7,"value":"v"}]})",
               add_error("fields", "invalid type: integer `7`, expected a string")),
        // The first bad element ends the read.
        fields(R"({"fields":[{"slug":"a","kind":"url","label":null,"value":"v"},"x",3]})",
               add_error("fields", R"(invalid type: string "x", expected struct NewFieldInput)")),
        // Array form: exactly the four fields.
        fields(R"({"fields":[["s","note",null,"v"]]})",
               R"([{"slug":"s","kind":"note","label":null,"value":"v"}])"),
        fields(R"({"fields":[["s","note",null]]})",
               add_error("fields",
                         "invalid length 3, expected struct NewFieldInput with 4 "
                         "elements")),
        fields(R"({"fields":[["s","note",null,"v",1]]})",
               add_error("fields", "invalid length 5, expected fewer elements in array"))));

// What an empty metadata object reads as: tags becomes an empty list and the other eight fields
// null. This differs from "none", which means that there was no metadata object.
constexpr const char* kNoMetadata =
    R"({"tags":[],"notes":null,"env":null,"tier":null,"provider":null,"client":null,"project":null,"rotation_days":null,"space_id":null})";

// Every field may be left out, but tags may not be null. The day count must fit 32 unsigned bits:
// 0 and 4294967295 are accepted, while -1 and 4294967296 are refused. The array form may stop
// early, so [["t"],"n"] sets tags and notes and leaves the rest null, but ten elements are too
// many for nine fields. A JSON payload that is not an object gives "none", whereas a byte body is
// an error even for this optional key.
INSTANTIATE_TEST_SUITE_P(
    Metadata, CommandArgs,
    ::testing::Values(
        metadata(R"({"name":"n"})", "none"), metadata(R"({"metadata":null})", "none"),
        // A payload that is no object carries no metadata.
        metadata(R"([{"tags":["a"]}])", "none"), metadata(R"({"metadata":{}})", kNoMetadata),
        // The page sends all nine keys, null where empty.
        metadata(
            R"({"metadata":{"tags":[],"notes":null,"env":null,"tier":null,"provider":null,"client":null,"project":null,"rotation_days":null,"space_id":null}})",
            kNoMetadata),
        metadata(
            R"({"metadata":{"tags":["a","b"],"notes":"n","env":"prod","tier":{"paid":null},"provider":"aws","client":"c","project":"p","rotation_days":4294967295,"space_id":"s1","colour":"red"}})",
            R"({"tags":["a","b"],"notes":"n","env":"prod","tier":"paid","provider":"aws","client":"c","project":"p","rotation_days":4294967295,"space_id":"s1"})"),
        metadata(
            R"({"metadata":{"rotation_days":0}})",
            R"({"tags":[],"notes":null,"env":null,"tier":null,"provider":null,"client":null,"project":null,"rotation_days":0,"space_id":null})"),
        metadata(R"({"metadata":{"rotation_days":-1}})",
                 add_error("metadata", "invalid value: integer `-1`, expected u32")),
        metadata(R"({"metadata":{"rotation_days":4294967296}})",
                 add_error("metadata", "invalid value: integer `4294967296`, expected u32")),
        metadata(R"({"metadata":{"tags":null}})",
                 add_error("metadata", "invalid type: null, expected a sequence")),
        metadata(R"({"metadata":{"tags":["a",1]}})",
                 add_error("metadata", "invalid type: integer `1`, expected a string")),
        metadata(R"({"metadata":{"env":"Prod"}})",
                 add_error("metadata",
                           "unknown variant `Prod`, expected one of `dev`, `staging`, `prod`")),
        metadata(R"({"metadata":5})", add_error("metadata",
                                                "invalid type: integer `5`, expected struct "
                                                "CreateMetadata")),
        metadata(
            R"({"metadata":[["t"],"n"]})",
            R"({"tags":["t"],"notes":"n","env":null,"tier":null,"provider":null,"client":null,"project":null,"rotation_days":null,"space_id":null})"),
        metadata(R"({"metadata":[[],null,null,null,null,null,null,null,null,null]})",
                 add_error("metadata", "invalid length 10, expected fewer elements in array")),
        metadata(nullptr, add_error("metadata",
                                    "command add_secret_with_fields expected a value "
                                    "for key metadata but the IPC call used a bytes "
                                    "payload"))));

// What an empty generate object reads as. Each setting stays null instead of taking a default, so
// later code can tell an unset option from one set to false or 0.
constexpr const char* kNoSettings =
    R"({"style":null,"length":null,"lowercase":null,"uppercase":null,"digits":null,"symbols":null,"words":null})";

// Checks types and number ranges, not whether the settings make sense: zero words passes, as does
// a style nobody knows. Nothing is converted, so "16" is no length and "yes" is no boolean. In the
// array form, three elements fill style, length and lowercase in turn and the other four settings
// stay null; eight elements are one more than there are settings and are refused. A payload that
// is just the string "generate" has no keys, so it reads as "none".
INSTANTIATE_TEST_SUITE_P(
    Generator, CommandArgs,
    ::testing::Values(
        generate(R"({"name":"n"})", "none"), generate(R"({"generate":null})", "none"),
        generate(R"("generate")", "none"), generate(R"({"generate":{}})", kNoSettings),
        generate(
            R"({"generate":{"style":null,"length":null,"lowercase":null,"uppercase":null,"digits":null,"symbols":null,"words":null}})",
            kNoSettings),
        generate(
            R"({"generate":{"style":"chars","length":32,"lowercase":true,"uppercase":false,"digits":true,"symbols":false,"words":null,"extra":1}})",
            R"({"style":"chars","length":32,"lowercase":true,"uppercase":false,"digits":true,"symbols":false,"words":null})"),
        // The generator, not the reader, rejects an unknown style.
        generate(
            R"({"generate":{"style":"emoji","words":0}})",
            R"({"style":"emoji","length":null,"lowercase":null,"uppercase":null,"digits":null,"symbols":null,"words":0})"),
        generate(R"({"generate":{"length":"16"}})",
                 add_error("generate", R"(invalid type: string "16", expected u32)")),
        generate(R"({"generate":{"words":-3}})",
                 add_error("generate", "invalid value: integer `-3`, expected u32")),
        generate(R"({"generate":{"digits":"yes"}})",
                 add_error("generate", R"(invalid type: string "yes", expected a boolean)")),
        generate(R"({"generate":true})", add_error("generate",
                                                   "invalid type: boolean `true`, expected struct "
                                                   "GenerateSpec")),
        generate(
            R"({"generate":["passphrase",null,true]})",
            R"({"style":"passphrase","length":null,"lowercase":true,"uppercase":null,"digits":null,"symbols":null,"words":null})"),
        generate(R"({"generate":[null,null,null,null,null,null,null,null]})",
                 add_error("generate", "invalid length 8, expected fewer elements in array"))));

}  // namespace
}  // namespace wenvara_ui_lib
