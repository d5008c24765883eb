/*
 * Checks how the classification enums travel as JSON names. One helper reads a text into an enum,
 * and another walks a whole name table and sends each value out and back. Further tests pin chosen
 * numbers and names, the exact error texts, and the object form of a value.
 */
#include <gtest/gtest.h>

#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/caller_role.hpp"

namespace tovrik_proto::codec {
namespace {

// text must be valid JSON, because the document is used right after the check.
template <class E>
std::expected<E, DecodeError> read_enum(std::string_view text, Setting s = Setting::Reply) {
  auto doc = json::parse(text);
  EXPECT_TRUE(doc);
  return read<E>(doc->root(), s);
}

// Casts each table index to the enum, so it relies on enumerators that count up from 0 in the
// order of the names.
template <class E>
void expect_names_round_trip() {
  const auto& names = EnumTraits<E>::names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    const E value = static_cast<E>(i);
    EXPECT_EQ(to_json(value), "\"" + std::string(names[i]) + "\"");
    auto back = read_enum<E>(to_json(value));
    ASSERT_TRUE(back) << names[i];
    EXPECT_EQ(*back, value);
  }
}

TEST(Classification, EveryNameReadsBackToItsIndex) {
  expect_names_round_trip<SecretKind>();
  expect_names_round_trip<FieldKind>();
  expect_names_round_trip<SecretEnv>();
  expect_names_round_trip<SecretTier>();
  expect_names_round_trip<ApprovalMode>();
  expect_names_round_trip<ipc::CallerRole>();
}

// A round trip would still pass if an enumerator and its name moved together; the fixed numbers
// here would not.
TEST(Classification, IndexesAreFixed) {
  EXPECT_EQ(name_of(SecretKind::ApiKey), "api_key");
  EXPECT_EQ(name_of(SecretKind::Login), "login");
  EXPECT_EQ(name_of(SecretKind::SecureNote), "secure_note");
  EXPECT_EQ(static_cast<int>(SecretKind::SecureNote), 13);
  EXPECT_EQ(static_cast<int>(FieldKind::Otp), 2);
  EXPECT_EQ(static_cast<int>(FieldKind::Totp), 5);
  EXPECT_EQ(name_of(FieldKind::Date), "date");
  EXPECT_EQ(name_of(ipc::CallerRole::Ui), "ui");
}

TEST(Classification, NamesMatchWholeAndCaseSensitively) {
  const std::string kinds =
      "one of `api_key`, `password`, `token`, `env`, `ssh_key`, `cert`, `generic`, `login`, "
      "`database`, `cloud`, `credit_card`, `identity`, `wifi`, `secure_note`";
  // A capital, a trailing space and a hyphen for an underscore: near misses must fail, not be
  // folded into a match.
  for (const char* text : {R"("Login")", R"("login ")", R"("api-key")"}) {
    auto r = read_enum<SecretKind>(text);
    ASSERT_FALSE(r) << text;
    // Cuts off the JSON quotes: "Login" is 7 characters with them and 5 without.
    const std::string given(text + 1, std::strlen(text) - 2);
    EXPECT_EQ(r.error().message, "unknown variant `" + given + "`, expected " + kinds);
  }
  EXPECT_EQ(read_enum<FieldKind>(R"("totp")").value(), FieldKind::Totp);
  EXPECT_EQ(read_enum<FieldKind>(R"("otp")").value(), FieldKind::Otp);
  EXPECT_EQ(read_enum<FieldKind>(R"("x")").error().message,
            "unknown variant `x`, expected one of `text`, `password`, `otp`, `url`, `note`, "
            "`totp`, `email`, `phone`, `date`");
  EXPECT_EQ(read_enum<SecretTier>(R"("x")").error().message,
            "unknown variant `x`, expected one of `free`, `test`, `paid`");
  EXPECT_EQ(read_enum<ipc::CallerRole>(R"("x")").error().message,
            "unknown variant `x`, expected one of `cli`, `mcp`, `hook`, `exec`, `ui`, `browser`");
}

// A value may also be written as an object whose one key is the name and whose content is null;
// other content such as "x" is refused.
TEST(Classification, ObjectFormAndOptionalNone) {
  EXPECT_EQ(read_enum<SecretEnv>(R"({"prod":null})").value(), SecretEnv::Prod);
  EXPECT_EQ(read_enum<SecretEnv>(R"({"prod":null})", Setting::PageArgument).value(),
            SecretEnv::Prod);
  EXPECT_EQ(read_enum<SecretEnv>(R"({"prod":"x"})").error().message,
            R"(invalid type: string "x", expected unit)");
  EXPECT_EQ(read_enum<std::optional<SecretEnv>>("null").value(), std::nullopt);
  EXPECT_EQ(to_json(std::optional<SecretTier>{}), "null");
}

}  // namespace
}  // namespace tovrik_proto::codec
