/*
 * Pins down the JSON form of ListFilter in both directions. Writing gives all five keys in a fixed
 * order, with null for an unset one, while reading also takes shorter objects and arrays. Read
 * cases expect either the filter written back as JSON or a text starting with "error: ", so one
 * string column covers success and failure.
 */
#include <gtest/gtest.h>

#include "codec_testing.hpp"
#include "tovrik_proto/codec/codec.hpp"
#include "tovrik_proto/ipc/list_filter.hpp"

namespace tovrik_proto::ipc {
namespace {

using namespace codec_testing;

constexpr const char* kEmpty =
    R"({"provider":null,"project":null,"client":null,"env":null,"tier":null})";

TEST(ListFilter, WritesAllFiveKeys) {
  EXPECT_EQ(codec::to_json(ListFilter{}), kEmpty);
  ListFilter f{.provider = "aws", .env = SecretEnv::Prod, .tier = SecretTier::Paid};
  EXPECT_EQ(codec::to_json(f),
            R"({"provider":"aws","project":null,"client":null,"env":"prod","tier":"paid"})");
}

TEST(ListFilter, Reads) {
  // Array elements fill the fields by position, so ["p","q"] sets provider and project and leaves
  // the other three null. Missing keys and an empty array are fine, an unknown key is skipped, but
  // a repeated key or a sixth element is an error. The same six-element input appears twice
  // because the message depends on the setting. An enum may also come as an object with one null
  // member, as in {"free":null}.
  const Case cases[] = {
      {R"({"env":"prod","extra":1})", Setting::Reply,
       R"({"provider":null,"project":null,"client":null,"env":"prod","tier":null})"},
      {"{}", Setting::Reply, kEmpty},
      {R"({"provider":null,"tier":{"free":null}})", Setting::Reply,
       R"({"provider":null,"project":null,"client":null,"env":null,"tier":"free"})"},
      {"[]", Setting::Reply, kEmpty},
      {R"(["p","q"])", Setting::Reply,
       R"({"provider":"p","project":"q","client":null,"env":null,"tier":null})"},
      {R"(["p",null,"c","dev","test"])", Setting::Reply,
       R"({"provider":"p","project":null,"client":"c","env":"dev","tier":"test"})"},
      {R"([null,null,null,null,null,null])", Setting::Reply,
       "error: invalid length 6, expected 5 elements in sequence"},
      {R"([null,null,null,null,null,null])", Setting::PageArgument,
       "error: invalid length 6, expected fewer elements in array"},
      {R"({"env":"dev","env":"prod"})", Setting::Reply, "error: duplicate field `env`"},
      {R"({"env":"Prod"})", Setting::Reply,
       "error: unknown variant `Prod`, expected one of `dev`, `staging`, `prod`"},
      {R"({"provider":5})", Setting::Reply, "error: invalid type: integer `5`, expected a string"},
      {"5", Setting::Reply, "error: invalid type: integer `5`, expected struct ListFilter"},
      {"null", Setting::Reply, "error: invalid type: null, expected struct ListFilter"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome<ListFilter>(c.input, c.setting), c.expected) << c.input;
}

}  // namespace
}  // namespace tovrik_proto::ipc
