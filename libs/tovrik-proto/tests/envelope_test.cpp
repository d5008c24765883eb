/*
 * Feeds reply texts to read_envelope and compares one flattened string per case, so that a
 * success, a reported error and a reader failure can share a single table. outcome supplies a
 * ProbeTagged body and passes read_probe as the callback that fills it; the envelope itself
 * carries the id, the ok flag, the code and the message. Many expectations pin a column, so
 * changing the spacing or length of an input changes its expected text too. A second test fixes
 * the names and one numeric value of ErrorCode.
 */
#include <gtest/gtest.h>

#include "codec_probe.hpp"
#include "tovrik_proto/ipc/envelope.hpp"

namespace tovrik_proto::ipc {
namespace {

// Type-erased result reader: the cast is unchecked, so out must point to a ProbeTagged, as it does
// in outcome. Another body type needs its own callback.
codec::Status read_probe(json::Value v, void* out) {
  return codec::Codec<probe::ProbeTagged>::read(v, codec::Setting::Reply,
                                                *static_cast<probe::ProbeTagged*>(out));
}

// "ok <id> <body>", "err <id> <code> <message>", or the reader's message.
std::string outcome(std::string_view text) {
  probe::ProbeTagged body;
  // The result lands in body through the callback, not in the returned envelope, so body is
  // printed only once env holds a value and its ok flag is set.
  auto env = read_envelope(text, &read_probe, &body);
  if (!env) return env.error().message;
  if (env->ok) return "ok " + env->id + " " + codec::to_json(body);
  return "err " + env->id + " " + std::string(wire_name(env->code)) + " " + env->message;
}

// Builds a reply whose unknown member x holds the given number of nested arrays. The enclosing
// object takes a level of its own, so nested(126) reaches depth 127. The text before the arrays is
// 50 characters long, which puts the 127th opening bracket of nested(127) at column 177.
std::string nested(int levels) {
  return R"({"id":"a","status":"ok","result":{"kind":"b"},"x":)" + std::string(levels, '[') +
         std::string(levels, ']') + "}";
}

TEST(Envelope, ReadsOrRejectsEachReply) {
  // Both members own their text, since nested() and the concatenation with codes return
  // temporaries that a view would outlive.
  struct Case {
    std::string text;
    std::string expected;
  };
  const std::string codes =
      "one of `locked`, `bad_passphrase`, `not_found`, `already_exists`, `forbidden`, "
      "`approval_required`, `bad_request`, `version_mismatch`, `internal`, `origin_mismatch`, "
      "`untrusted_peer`, `browser_unsupported_platform`";
  // Which fields are decoded depends on the status: an err reply may carry a result of 5 and an ok
  // reply a code of 1. Variants may be given by index, so status 1 reads as err, and a code may
  // also be a map with a single key. A repeated id is reported right after its second key, at
  // column 14, whereas a repeated status waits for the closing brace, at column 60.
  const Case cases[] = {
      {R"({"id":"a","status":"ok","result":{"kind":"a","id":"x"}})",
       R"(ok a {"kind":"a","id":"x"})"},
      {R"({"result":{"id":"x","kind":"a"},"status":"ok","id":"a"})",
       R"(ok a {"kind":"a","id":"x"})"},
      {"\n\t {\"id\":\"a\",\"status\":\"ok\",\"result\":{\"kind\":1}} \r\n",
       R"(ok a {"kind":"b"})"},
      {R"({"id":"a","status":"err","code":"not_found","message":"gone","result":5})",
       "err a not_found gone"},
      {R"({"id":"a","status":"ok","result":{"kind":"b"},"code":1,"message":2,"x":[{}]})",
       R"(ok a {"kind":"b"})"},
      {R"({"id":"a","status":1,"code":"locked","message":"m"})", "err a locked m"},
      {R"({"id":"a","status":"err","code":{"locked":null},"message":"m"})", "err a locked m"},
      {R"({"id":"a","status":"err","code":{"locked":{}},"message":"m"})", "err a locked m"},
      // Position just past the closing brace for what the outcome decides.
      {R"({"id":"a","status":"ok"})", "missing field `result` at line 1 column 24"},
      {R"({"id":"a","status":"bad"})",
       "unknown variant `bad`, expected `ok` or `err` at line 1 column 25"},
      {R"({"id":"a","status":"OK"})",
       "unknown variant `OK`, expected `ok` or `err` at line 1 column 24"},
      {R"({"id":"a","Status":"ok"})", "missing field `status` at line 1 column 24"},
      {R"({"status":"ok"})", "missing field `id` at line 1 column 15"},
      {"{}", "missing field `id` at line 1 column 2"},
      {R"({"x":1})", "missing field `id` at line 1 column 7"},
      {R"({"id":"a","status":2})",
       "invalid value: integer `2`, expected variant index 0 <= i < 2 at line 1 column 21"},
      {R"({"id":"a","status":true})",
       "invalid type: boolean `true`, expected variant identifier at line 1 column 24"},
      {R"({"id":"a","status":"ok","status":"ok","result":{"kind":"b"}})",
       "duplicate field `status` at line 1 column 60"},
      {R"({"id":"a","status":"err","code":"nope","message":"m"})",
       "unknown variant `nope`, expected " + codes + " at line 1 column 53"},
      {R"({"id":"a","status":"err","code":{},"message":"m"})",
       "invalid value: map, expected map with a single key at line 1 column 49"},
      {R"({"id":"a","status":"err","code":7,"message":"m"})",
       "invalid type: integer `7`, expected string or map at line 1 column 48"},
      {R"({"id":"a","status":"err","message":"m"})", "missing field `code` at line 1 column 39"},
      {R"({"id":"a","status":"err","code":"locked"})",
       "missing field `message` at line 1 column 41"},
      {R"({"id":"a","status":"err","code":"locked","message":5})",
       "invalid type: integer `5`, expected a string at line 1 column 53"},
      {R"({"id":"a","status":"err","code":"locked","code":"locked","message":"m"})",
       "duplicate field `code` at line 1 column 71"},
      {R"({"id":"a","status":"ok","result":null})",
       "invalid type: null, expected internally tagged enum ProbeTagged at line 1 column 38"},
      {R"({"id":"a","status":"ok","result":{"kind":"b"},"result":{"kind":"b"}})",
       "duplicate field `result` at line 1 column 68"},
      {R"({"id":"a","status":"ok","result":{"kind":"z"}} x)",
       "unknown variant `z`, expected `a` or `b` at line 1 column 46"},
      // Found while the object is walked: they point into it.
      {R"({"id":"a","id":"b",)", "duplicate field `id` at line 1 column 14"},
      {R"({"id":5,"status":"ok"})",
       "invalid type: integer `5`, expected a string at line 1 column 7"},
      {R"({"id":[1,)", "invalid type: sequence, expected a string at line 1 column 6"},
      {R"({"id":null})", "invalid type: null, expected a string at line 1 column 10"},
      {"{\"id\":\"a\",\n\"status\":\"ok\",\n\"result\":{\"kind\":\"b\"} x",
       "expected `,` or `}` at line 3 column 23"},
      {R"({"id":"a","status":"ok","result":{"kind":"b"}} x)",
       "trailing characters at line 1 column 48"},
      {R"({"id":"a","status":"ok","result":{"kind":"b"},})", "trailing comma at line 1 column 47"},
      {"", "EOF while parsing a value at line 1 column 0"},
      {"  \n ", "EOF while parsing a value at line 2 column 1"},
      {"[]", "invalid type: sequence, expected struct Response at line 1 column 0"},
      {R"("x")", R"(invalid type: string "x", expected struct Response at line 1 column 3)"},
      {"7 ", "invalid type: integer `7`, expected struct Response at line 1 column 1"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {R"({"id":"a")", "EOF while parsing an object at line 1 column 9"},
      {nested(126), R"(ok a {"kind":"b"})"},
      {nested(127), "recursion limit exceeded at line 1 column 177"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outcome(c.text), c.expected) << c.text;
}

TEST(ErrorCode, NamesBothWays) {
  EXPECT_EQ(wire_name(ErrorCode::BadPassphrase), "bad_passphrase");
  EXPECT_EQ(enumerator_name(ErrorCode::BadPassphrase), "BadPassphrase");
  EXPECT_EQ(wire_name(ErrorCode::BrowserUnsupportedPlatform), "browser_unsupported_platform");
  EXPECT_EQ(enumerator_name(ErrorCode::BrowserUnsupportedPlatform), "BrowserUnsupportedPlatform");
  // Counted from zero in the order of codes above, version_mismatch has index 7; an enumerator
  // inserted before it would shift the number.
  EXPECT_EQ(static_cast<int>(ErrorCode::VersionMismatch), 7);
}

}  // namespace
}  // namespace tovrik_proto::ipc
