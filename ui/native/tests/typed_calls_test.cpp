/*
 * Runs the typed daemon calls against a fake daemon that is scripted with a JSON scenario, and
 * checks both directions of the exchange. A scenario maps a method name to the replies for it; a
 * test starts the daemon, runs one call to its end through `run`, then compares the parsed result,
 * the error text for the page or the raw request the daemon recorded. The expected requests are
 * compared as exact text, so a change in key order or in a default breaks these tests.
 */
#include <gtest/gtest.h>
#include <sodium.h>

#include <cstdlib>

#include "fake_daemon.hpp"
#include "ipc/call.hpp"
#include "ipc/typed_calls.hpp"
#include "run_awaitable.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::ipc {
namespace {

using wenvara_test::run;

// The endpoint of one fake daemon.
Endpoint at(const wenvara_test::FakeDaemon& daemon) {
  // Each test builds its endpoint from the live daemon's socket path, so the daemon object must
  // outlive the call.
  return Endpoint::at(daemon.socket_path());
}

constexpr const char* kSecret =
    R"({"name":"db","kind":"password","scope":null,"created_at":"t","last_used_at":null,"purpose":null})";

// The same reply serves as the good answer to three methods and, in the failure cases, as a
// well-formed answer of the wrong kind for `list`.
std::string describe_reply() {
  return std::string(R"({"kind":"describe","secret":)") + kSecret +
         R"(,"stats":{"last_7d":{"ok":1,"denied":0,"error":0}}})";
}

// Success collapses to "ok", so a failure case that unexpectedly succeeds shows up as a plain text
// mismatch.
std::string page(const std::expected<auto, UiIpcError>& r) {
  return r ? "ok" : r.error().page_object();
}

// A raw reply frame: the length header, then the body, as the fake daemon's
// base64 "raw" fault.
std::string raw_frame(std::string_view body) {
  // The header is the body length as four bytes, most significant first. The 24-byte body used
  // below gives 00 00 00 18.
  std::string frame(4, '\0');
  const auto n = static_cast<std::uint32_t>(body.size());
  frame[0] = static_cast<char>(n >> 24);
  frame[1] = static_cast<char>(n >> 16);
  frame[2] = static_cast<char>(n >> 8);
  frame[3] = static_cast<char>(n);
  frame += body;
  // The encoded length counts a terminating NUL: a 28-byte frame needs 40 characters, so 41 are
  // reserved and the last is cut off again before the text goes into the scenario.
  std::string b64(sodium_base64_ENCODED_LEN(frame.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(b64.data(), b64.size(), reinterpret_cast<const unsigned char*>(frame.data()),
                    frame.size(), sodium_base64_VARIANT_ORIGINAL);
  b64.resize(b64.size() - 1);  // the terminating NUL
  return b64;
}

TEST(Status, ReportsWhatTheDaemonSaid) {
  struct Case {
    std::string scenario;
    VaultStatusView expected;
  };
  // The fourth expected field is true for the real status reply alone, the fifth for
  // `version_mismatch` alone. Another daemon error, or a reply of another kind, gives the same
  // empty view as no daemon at all.
  const Case cases[] = {
      {R"({"status":[{"result":{"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"}}]})",
       {13, true, "/v", true, false}},
      {R"({"status":[{"error":{"code":"version_mismatch","message":"old"}}]})",
       {0, false, "", false, true}},
      {R"({"status":[{"error":{"code":"locked","message":"m"}}]})", {0, false, "", false, false}},
      {R"({"status":[{"result":{"kind":"ok"}}]})", {0, false, "", false, false}},
  };
  for (const Case& c : cases) {
    wenvara_test::FakeDaemon daemon(c.scenario);
    EXPECT_EQ(run(status(at(daemon))), c.expected) << c.scenario;
    // The offset follows from the envelope: 7 characters of `{"id":"`, a 36-character id and its
    // closing quote make 44, and `,"protocol_version":13,` adds 23.
    EXPECT_EQ(daemon.requests().at(0).find(R"("method":{"method":"status"}})"), 67u);
  }
}

TEST(Status, NoDaemonIsNotAnError) {
  EXPECT_EQ(run(status(Endpoint::at("/nonexistent/tovrik.sock"))), VaultStatusView{});
}

TEST(TypedCalls, KeepTheSecretOfADescribeReply) {
  // Both methods get the same reply, but the first call hands back just the secret while
  // `describe` keeps the statistics beside it.
  wenvara_test::FakeDaemon daemon(R"({"secret_set_never_reveal":[{"result":)" + describe_reply() +
                                  R"(}],"describe":[{"result":)" + describe_reply() + "}]}");
  auto secret = run(set_never_reveal(at(daemon), "db", true));
  ASSERT_TRUE(secret) << secret.error().debug();
  EXPECT_EQ(secret->name, "db");
  auto both = run(describe(at(daemon), "db"));
  ASSERT_TRUE(both) << both.error().debug();
  EXPECT_EQ(both->stats.last_7d.ok, 1u);
}

TEST(TypedCalls, FailuresReachThePageAsTheyShould) {
  struct Case {
    std::string scenario;
    std::string expected;
  };
  const std::string path_note = "daemon not reachable at ";
  // An error reply with the wrong id counts as an unexpected response: its `locked` code must not
  // reach the page. The raw frame carries valid JSON without a `result`, and column 24 is its
  // closing brace.
  const Case cases[] = {
      {R"({"list":[{"result":)" + describe_reply() + "}]}",
       R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})"},
      {R"({"list":[{"error":{"code":"not_found","message":"no such secret"}}]})",
       R"({"code":"not_found","kind":"daemon","message":"no such secret"})"},
      {R"({"list":[{"error":{"code":"locked","message":"m"},"wrong_id":true}]})",
       R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})"},
      {R"({"list":[{"raw":")" + raw_frame(R"({"id":"a","status":"ok"})") + R"("}]})",
       "json: missing field `result` at line 1 column 24"},
      {R"({"list":[{"announce_length":2000000}]})", "frame too large: 2000000 bytes"},
      {R"({"list":[{"truncate_after":2}]})", "io: early eof"},
  };
  for (const Case& c : cases) {
    wenvara_test::FakeDaemon daemon(c.scenario);
    const std::string got = page(run(list(at(daemon), std::nullopt)));
    // An expected text that starts with a brace is the whole page object. The others are bare
    // reasons, because the socket path differs from daemon to daemon and has to be filled in here.
    if (c.expected.starts_with("{")) {
      EXPECT_EQ(got, c.expected) << c.scenario;
    } else {
      // Transport failures: not reachable, with the socket path and the reason.
      const std::string message = path_note + daemon.socket_path().string() + ": " + c.expected;
      // The message is spliced in without escaping, which works as long as neither the socket path
      // nor the reason holds a quote or a backslash.
      EXPECT_EQ(got, R"({"code":"daemon_unreachable","kind":"not_reachable","message":")" +
                         message + "\"}")
          << c.scenario;
    }
  }
}

TEST(TypedCalls, SendTheRequestsTheyShould) {
  const std::string describe = describe_reply();
  wenvara_test::FakeDaemon daemon(R"({"audit":[{"result":{"kind":"audit","entries":[]}}],)"
                                  R"("update_metadata":[{"result":)" +
                                  describe +
                                  R"(}],"list":[{"result":{"kind":"list","secrets":[]}}]})");
  // Limits above 1000 are cut to 1000, so 5000 and 1000 send the same request; 999 and 0 go out
  // unchanged, zero not being taken for a default.
  for (std::uint32_t limit : {5000u, 1000u, 999u, 0u}) {
    ASSERT_TRUE(run(audit_page(at(daemon), limit, 7)));
  }
  // The absent notes, env and tier are sent as null, whereas no key for an expiry or a pin appears
  // in the expected request, just `clear_expires_at`.
  ASSERT_TRUE(run(set_expiry_pinned(at(daemon), "db", std::nullopt, true, std::nullopt)));
  ASSERT_TRUE(run(list(at(daemon), "proj")));
  const auto requests = daemon.requests();
  // This must stop the test on a mismatch, since the loop below indexes `expected` by the number
  // of requests.
  ASSERT_EQ(requests.size(), 6u);
  const std::string expected[] = {
      R"({"method":"audit","limit":1000,"offset":7})",
      R"({"method":"audit","limit":1000,"offset":7})",
      R"({"method":"audit","limit":999,"offset":7})",
      R"({"method":"audit","limit":0,"offset":7})",
      R"({"method":"update_metadata","name":"db","add_tags":[],"remove_tags":[],"notes":null,"clear_notes":false,"env":null,"clear_env":false,"tier":null,"clear_tier":false,"clear_expires_at":true,"role":"ui"})",
      R"({"method":"list","role":"ui","scope":"proj","cwd":null,"project_only":false,"filter":{"provider":null,"project":null,"client":null,"env":null,"tier":null}})",
  };
  for (std::size_t i = 0; i < requests.size(); ++i) {
    // {"id":"<36>","protocol_version":13,"method":…}
    EXPECT_EQ(requests[i].substr(0, 7), R"({"id":")");
    // The id differs from run to run, so the comparison resumes at 44, just past its closing quote
    // (7 + 36 + 1). The added brace closes the envelope around the method object.
    EXPECT_EQ(requests[i].substr(44), R"(,"protocol_version":13,"method":)" + expected[i] + "}");
  }
}

}  // namespace
}  // namespace wenvara_ui_lib::ipc
