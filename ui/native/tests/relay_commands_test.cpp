// The approval, grant, reveal-request, pairing and sync relays against the
// fake daemon: the exact method each sends, the one reply kind each accepts,
// and the argument edge cases that must stop a request before it is sent.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "command_invoke.hpp"
#include "core/services.hpp"
#include "fake_daemon.hpp"
#include "sync/relay_url.hpp"

namespace {

using namespace wenvara_ui_lib;
using wenvara_test::FakeDaemon;

// Compared as exact text, so the order of the keys matters as well as their values.
const std::string kUnexpected =
    R"({"code":"unexpected_response","kind":"unexpected_response","message":"daemon returned an unexpected response"})";

// A row is plain JSON text. The request must start with {"method":" and have no spaces, because
// run_table cuts the method name out at a fixed position. The reply is only the result body, which
// run_table wraps in {"result":...}.
struct Case {
  std::string command;
  std::string args;
  std::string reply;    // the result body the daemon answers with
  std::string request;  // the method the daemon must receive
  std::string out;      // what the page gets
};

// One daemon for the whole table: each case is answered first with its
// reply, then with a reply of the wrong kind (`ok` for the lists,
// `sync_report` for the rest).
void run_table(const std::vector<Case>& cases) {
  // Rows may share a method, as the two approval_decide rows do, and a JSON object should hold
  // each key once. Their replies are therefore joined into one list: right and wrong for the first
  // row, then right and wrong for the second.
  std::map<std::string, std::string> replies;  // method -> its replies, in case order
  std::vector<std::string> requests;
  for (const Case& c : cases) {
    // The wrong reply must be of a kind the command doesn't accept. A row that expects ok gets a
    // sync_report and every other row gets ok, so sync_now, which expects a sync_report, is
    // covered too. The search is on raw text, so a space after the colon in a row's reply would
    // defeat it.
    const std::string wrong =
        c.reply.find(R"("kind":"ok")") != std::string::npos
            ? R"({"kind":"sync_report","pulled":0,"pushed":0,"kept_local":0,"rejected_remote":0})"
            : R"({"kind":"ok","detail":null})";
    // The prefix {"method":" is 11 characters long, so the name starts at index 11 and runs to the
    // next quote. For sync_now that quote is at 19, and 19 - 11 gives the 8 characters of the
    // name.
    const std::string method = c.request.substr(11, c.request.find('"', 11) - 11);
    std::string& list = replies[method];
    list += std::string(list.empty() ? "" : ",") + R"({"result":)" + c.reply + R"(},{"result":)" +
            wrong + "}";
    // Each command runs twice and must send the same request both times, since the kind of a reply
    // is known only after sending.
    requests.insert(requests.end(), {c.request, c.request});
  }
  std::string scenario;
  // Builds {"m1":[...],"m2":[...] and leaves the closing brace to the line that starts the daemon.
  // The opening brace comes with the first method, so the table needs at least one row. The map
  // sorts the methods, which does no harm because replies are looked up by method.
  for (const auto& [method, list] : replies) {
    scenario += std::string(scenario.empty() ? "{" : ",") + "\"" + method + "\":[" + list + "]";
  }
  FakeDaemon daemon(scenario + "}");
  core::Services services;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  // Must follow the table's order, since each method's replies are listed in that order and the
  // right one comes before the wrong one.
  for (const Case& c : cases) {
    const auto first = wenvara_test::invoke(services, c.command, c.args);
    EXPECT_TRUE(first.ok) << c.command << ": " << first.json;
    EXPECT_EQ(first.json, c.out) << c.command;
    const auto second = wenvara_test::invoke(services, c.command, c.args);
    EXPECT_FALSE(second.ok) << c.command;
    EXPECT_EQ(second.json, kUnexpected) << c.command;
  }
  // Comparing the whole list also catches an extra request, such as a retry after the wrong reply,
  // and any change of order.
  EXPECT_EQ(sent(daemon), requests);
}

// Results are rebuilt, not copied: the first approval arrives with requested_at in front and
// leaves with id in front, and fields the daemon left out, such as session_id or remaining_uses,
// become null. Absent arguments are likewise sent as null, as ttl_secs and name show. The padded
// request id " a1 " goes out untrimmed, and the detail of an ok reply is dropped, so the page gets
// null.
TEST(RelayCommands, ApprovalsGrantsAndRevealRequests) {
  run_table({
      {"pending_approvals", "{}",
       R"({"kind":"pending_approvals","requests":[{"requested_at":"t","name":"db","id":"a1"},)"
       R"({"id":"a2","name":"k","session_id":"s","cwd":"/w","reason":"r","requested_at":"u"}]})",
       R"({"method":"pending_approvals","role":"ui"})",
       R"([{"id":"a1","name":"db","session_id":null,"cwd":null,"reason":null,"requested_at":"t"},)"
       R"({"id":"a2","name":"k","session_id":"s","cwd":"/w","reason":"r","requested_at":"u"}])"},
      {"approval_decide", R"({"requestId":"a1","approve":true,"once":false})",
       R"({"kind":"ok","detail":"x"})",
       R"({"method":"approval_decide","request_id":"a1","approve":true,"ttl_secs":null,"once":false,"role":"ui"})",
       "null"},
      {"approval_decide", R"({"requestId":" a1 ","approve":false,"ttlSecs":3600,"once":true})",
       R"({"kind":"ok","detail":null})",
       R"({"method":"approval_decide","request_id":" a1 ","approve":false,"ttl_secs":3600,"once":true,"role":"ui"})",
       "null"},
      {"pending_reveal_requests", "{}", R"({"kind":"pending_reveal_requests","requests":[]})",
       R"({"method":"pending_reveal_requests","role":"ui"})", "[]"},
      {"reveal_request_dismiss", R"({"requestId":"r1"})", R"({"kind":"ok","detail":null})",
       R"({"method":"reveal_request_dismiss","request_id":"r1","role":"ui"})", "null"},
      {"list_grants", "{}",
       R"({"kind":"grants","grants":[{"name":"db","session_scoped":true,"expires_in_secs":60},)"
       R"({"name":"k","session_scoped":false,"expires_in_secs":5,"remaining_uses":2}]})",
       R"({"method":"list_grants","session_id":null,"role":"ui"})",
       R"([{"name":"db","session_scoped":true,"expires_in_secs":60,"remaining_uses":null},)"
       R"({"name":"k","session_scoped":false,"expires_in_secs":5,"remaining_uses":2}])"},
      {"release_grants", "{}", R"({"kind":"ok","detail":null})",
       R"({"method":"release_grants","name":null,"session_id":null,"role":"ui"})", "null"},
      {"release_grants", R"({"name":"db"})", R"({"kind":"ok","detail":null})",
       R"({"method":"release_grants","name":"db","session_id":null,"role":"ui"})", "null"},
  });
}

// Pairing values travel as given, including an empty session id and a pairing code with odd
// spacing, while the kind is removed from what the page gets. sync_configure is different: it
// trims the relay URL and the bearer token. The no-break and ideographic spaces count as white
// space, so a token made only of them becomes null, as does a blank URL. The %20 inside a URL is
// left alone. The clear flags are passed on even when a new token comes with them.
TEST(RelayCommands, PairingAndSync) {
  run_table({
      {"pair_init_start", R"({"relayUrl":"https://relay.example","sessionId":"","force":false})",
       R"({"kind":"pair_init_started","pair_session":"p","pairing_code":[],"outbound_msg_b64":"bQ==","qr_uri":"q"})",
       R"({"method":"pair_init_start","relay_url":"https://relay.example","session_id":"","role":"ui","force":false})",
       R"({"pair_session":"p","pairing_code":[],"outbound_msg_b64":"bQ==","qr_uri":"q"})"},
      {"pair_init_finish", R"({"pairSession":"p","peerMsgB64":" m "})",
       R"({"kind":"pair_init_finished","sealed_handoff_b64":"h","repo_id":"r"})",
       R"({"method":"pair_init_finish","pair_session":"p","peer_msg_b64":" m ","role":"ui"})",
       R"({"sealed_handoff_b64":"h","repo_id":"r"})"},
      {"pair_accept_start", R"({"pairingCode":" a, b-c  d e f ","force":true})",
       R"({"kind":"pair_accept_started","pair_session":"p2","outbound_msg_b64":"o"})",
       R"({"method":"pair_accept_start","pairing_code":" a, b-c  d e f ","role":"ui","force":true})",
       R"({"pair_session":"p2","outbound_msg_b64":"o"})"},
      {"pair_accept_finish", R"({"pairSession":"p2","peerMsgB64":"m","sealedHandoffB64":"h"})",
       R"({"kind":"pair_accept_finished","repo_id":"r"})",
       R"({"method":"pair_accept_finish","pair_session":"p2","peer_msg_b64":"m","sealed_handoff_b64":"h","role":"ui"})",
       R"({"repo_id":"r"})"},
      {"sync_status", "{}",
       R"({"kind":"sync_status","paired":false,"repo_id":null,"device_id":"d","paired_at":null,"relay_url":null,"bearer_set":false})",
       R"({"method":"sync_status","role":"ui"})",
       R"({"paired":false,"repo_id":null,"device_id":"d","paired_at":null,"relay_url":null,"bearer_set":false})"},
      {"sync_configure",
       "{\"relayUrl\":\" \\t https://r.example/a%20b\\n\",\"clearRelayUrl\":false,"
       "\"bearerToken\":\"\\u00a0\\u3000\",\"clearBearerToken\":false}",
       R"({"kind":"ok","detail":null})",
       R"({"method":"sync_configure","relay_url":"https://r.example/a%20b","clear_relay_url":false,"bearer_token":null,"clear_bearer_token":false,"role":"ui"})",
       "null"},
      {"sync_configure",
       R"({"relayUrl":"   ","clearRelayUrl":true,"bearerToken":" tok ","clearBearerToken":true})",
       R"({"kind":"ok","detail":null})",
       R"({"method":"sync_configure","relay_url":null,"clear_relay_url":true,"bearer_token":"tok","clear_bearer_token":true,"role":"ui"})",
       "null"},
      {"sync_now", "{}",
       R"({"kind":"sync_report","pulled":1,"pushed":2,"kept_local":3,"rejected_remote":4})",
       R"({"method":"sync_now","role":"ui"})",
       R"({"pulled":1,"pushed":2,"kept_local":3,"rejected_remote":4})"},
      {"sync_forget", "{}", R"({"kind":"ok","detail":null})",
       R"({"method":"sync_forget","role":"ui"})", "null"},
  });
}

TEST(RelayCommands, BadArgumentsSendNothing) {
  // The scenario holds no replies, because no row may get as far as the daemon.
  FakeDaemon daemon(R"({})");
  core::Services services;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  struct Bad {
    std::string command;
    std::string args;
    std::string answer;
  };
  // Two forms of answer appear. An argument that is missing or of the wrong type gives a bare JSON
  // string naming the key and the command, and a refused URL gives an object with code, kind and
  // message. The lifetime must be a whole number from 0 up, so -1 and 1.5 are refused, not clamped
  // or rounded. The padded http URL gets the https message, not the one about white space, because
  // sync_configure trims before it checks.
  const std::vector<Bad> cases = {
      {"approval_decide", R"({"requestId":"a","approve":true,"ttlSecs":-1,"once":false})",
       "\"invalid args `ttlSecs` for command `approval_decide`: invalid value: integer `-1`, "
       "expected u64\""},
      {"approval_decide", R"({"requestId":"a","approve":true,"ttlSecs":1.5,"once":false})",
       "\"invalid args `ttlSecs` for command `approval_decide`: invalid type: floating point "
       "`1.5`, expected u64\""},
      {"approval_decide", R"({"requestId":"a","approve":true})",
       "\"invalid args `once` for command `approval_decide`: command approval_decide missing "
       "required key once\""},
      {"pair_accept_finish", R"({"pairSession":"p","peerMsgB64":"m"})",
       "\"invalid args `sealedHandoffB64` for command `pair_accept_finish`: command "
       "pair_accept_finish missing required key sealedHandoffB64\""},
      {"pair_init_start", R"({"relayUrl":"http://relay.example","sessionId":"s","force":false})",
       R"({"code":"bad_argument","kind":"local","message":"relay URL must use https"})"},
      {"sync_configure",
       R"({"relayUrl":" http://relay.example ","clearRelayUrl":false,"clearBearerToken":false})",
       R"({"code":"bad_argument","kind":"local","message":"relay URL must use https"})"},
  };
  for (const Bad& c : cases) {
    const auto answer = wenvara_test::invoke(services, c.command, c.args);
    EXPECT_FALSE(answer.ok) << c.command;
    EXPECT_EQ(answer.json, c.answer) << c.args;
  }
  // Requests add up over the loop, so one check at the end catches a request from any row.
  EXPECT_TRUE(daemon.requests().empty());
}

// Both commands that carry a relay URL, through the dispatcher: an accepted
// URL reaches the daemon as given (trimmed for sync_configure), a refused one
// answers the page and sends nothing at all.
TEST(RelayCommands, RelayUrlTableForBothCommands) {
  const std::string refused =
      R"({"code":"bad_argument","kind":"local","message":"relay URL must use https"})";
  struct Row {
    std::string label;
    // The text carries its own quotes, because it is spliced into the arguments as it stands.
    std::string url;           // as JSON: a string, or empty for an absent key
    std::string pair_sent;     // the relay_url the daemon gets from pair_init_start, or ""
    // Also raw JSON: "null" means a request with a null URL was sent, while an empty string means
    // nothing was sent.
    std::string sync_sent;     // the relay_url the daemon gets from sync_configure, or ""
    // Only pairing needs this column, since sync_configure gives the same refusal in every row it
    // refuses.
    std::string pair_refusal;  // what the page gets when pair_init_start sends nothing
  };
  const std::string missing =
      "\"invalid args `relayUrl` for command `pair_init_start`: command pair_init_start missing "
      "required key relayUrl\"";
  // The two commands differ only in the last row: pairing requires the URL, while sync_configure
  // takes its absence as null. The look-alike host starts with localhost but belongs to another
  // domain, so comparing only the start of the host would let it through.
  const std::vector<Row> rows = {
      {"https", R"("https://relay.example/v1")", R"("https://relay.example/v1")",
       R"("https://relay.example/v1")", ""},
      {"loopback name", R"("http://localhost:8080")", R"("http://localhost:8080")",
       R"("http://localhost:8080")", ""},
      {"loopback v4", R"("http://127.0.0.1/relay")", R"("http://127.0.0.1/relay")",
       R"("http://127.0.0.1/relay")", ""},
      {"loopback v6", R"("http://[::1]:9000")", R"("http://[::1]:9000")", R"("http://[::1]:9000")",
       ""},
      {"remote http", R"("http://relay.example")", "", "", refused},
      {"look-alike host", R"("http://localhost.relay.example")", "", "", refused},
      {"other scheme", R"("ftp://relay.example")", "", "", refused},
      {"websocket", R"("wss://relay.example")", "", "", refused},
      {"unparsable", R"("not-a-url")", "", "", refused},
      {"absent", "", "", "null", missing},
  };
  // One daemon for the table, with a reply for every request an accepted URL sends.
  const std::string pair_reply =
      R"({"result":{"kind":"pair_init_started","pair_session":"p","pairing_code":[],)"
      R"("outbound_msg_b64":"bQ==","qr_uri":"q"}})";
  const std::string sync_reply = R"({"result":{"kind":"ok","detail":null}})";
  std::string pair_replies;
  std::string sync_replies;
  for (const Row& row : rows) {
    // Adds one reply for each request that will be sent: four for pairing and five for
    // sync_configure, whose extra one is for the absent URL.
    if (!row.pair_sent.empty()) pair_replies += (pair_replies.empty() ? "" : ",") + pair_reply;
    if (!row.sync_sent.empty()) sync_replies += (sync_replies.empty() ? "" : ",") + sync_reply;
  }
  FakeDaemon daemon(R"({"pair_init_start":[)" + pair_replies + R"(],"sync_configure":[)" +
                    sync_replies + "]}");
  core::Services services;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  // Grows along with the daemon's own record, pairing before sync_configure in each row, which is
  // the order of the two calls below.
  std::vector<std::string> expected;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.label);
    // Brings its own trailing comma, so leaving the member out still gives valid JSON:
    // {"sessionId":"s","force":false}.
    const std::string url_member = row.url.empty() ? "" : R"("relayUrl":)" + row.url + ",";

    const auto pair = wenvara_test::invoke(services, "pair_init_start",
                                           "{" + url_member + R"("sessionId":"s","force":false})");
    const auto sync = wenvara_test::invoke(
        services, "sync_configure",
        "{" + url_member + R"("clearRelayUrl":false,"clearBearerToken":false})");

    if (!row.pair_sent.empty()) {
      EXPECT_TRUE(pair.ok) << pair.json;
      expected.push_back(R"({"method":"pair_init_start","relay_url":)" + row.pair_sent +
                         R"(,"session_id":"s","role":"ui","force":false})");
    } else {
      EXPECT_FALSE(pair.ok);
      EXPECT_EQ(pair.json, row.pair_refusal);
    }
    if (!row.sync_sent.empty()) {
      EXPECT_TRUE(sync.ok) << sync.json;
      expected.push_back(
          R"({"method":"sync_configure","relay_url":)" + row.sync_sent +
          R"(,"clear_relay_url":false,"bearer_token":null,"clear_bearer_token":false,"role":"ui"})");
    } else {
      EXPECT_FALSE(sync.ok);
      EXPECT_EQ(sync.json, refused);
    }
    // Checked after every row, so a request sent for a refused URL shows up under that row's
    // label.
    EXPECT_EQ(sent(daemon), expected);
  }
}

TEST(RelayCommands, DaemonErrorsPassThroughUnchanged) {
  // The reply holds error in place of result, which is how the daemon reports a failure of its
  // own.
  FakeDaemon daemon(
      R"({"pending_approvals":[{"error":{"code":"locked","message":"vault is locked"}}]})");
  core::Services services;
  services.daemon = ipc::Endpoint::at(daemon.socket_path());
  const auto answer = wenvara_test::invoke(services, "pending_approvals", "{}");
  EXPECT_FALSE(answer.ok);
  // Code and message are the daemon's. The kind is added on this side, so the page can tell a
  // daemon error from a local refusal, whose kind is local.
  EXPECT_EQ(answer.json, R"({"code":"locked","kind":"daemon","message":"vault is locked"})");
}

// Accepted: https anywhere, plain http only to this machine. Refused as
// well: whatever URL parsers may read differently, since the daemon parses
// the URL again and a host read as loopback here must be the one it reaches.
TEST(RelayUrl, OnlyHttpsOrLoopbackHttpReadOneWay) {
  // Serves for more than a wrong scheme: text with no scheme, an empty string, a missing host and
  // an unclosed bracket get it too.
  const std::string https = "relay URL must use https";
  // Covers the no-break space as well as ASCII white space. The row with a NUL is joined from
  // pieces, because a string built from one literal would end at that byte.
  const std::string characters =
      "relay URL must not contain white space, control characters or backslashes";
  const std::string user = "relay URL must not contain a user name or password";
  // Applies to https as well, as the rows with an encoded letter and with three slashes show.
  const std::string host = "relay URL must name its host plainly";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"https://relay.example.com", ""},
      {"HTTPS://relay.example.com/x", ""},
      {"http://localhost:8080/relay", ""},
      {"HTTP://LOCALHOST", ""},
      {"http://127.0.0.1", ""},
      {"http://127.45.0.9:9/", ""},
      {"http://[::1]:8443/", ""},
      {"https://relay.example.com:/x?q#f", ""},
      {"http://relay.example.com", https},
      {"http://localhost.evil.com/", https},
      {"http://127.0.0.1.evil.com/", https},
      {"http://128.0.0.1/", https},
      {"http://[::2]/", https},
      {"http://[::ffff:127.0.0.1]/", https},
      {"ftp://relay.example.com", https},
      {"wss://relay.example.com", https},
      {"relay.example.com", https},
      {"https://", https},
      {"https://:443/", https},
      {"https://[::1/", https},
      {"", https},
      // A backslash is a slash to some parsers and part of the user name to
      // others: the host is 127.0.0.1 to one and relay.example to the other.
      {"http://relay.example\\@127.0.0.1/", characters},
      {"http://127.0.0.1\\@relay.example/", characters},
      {"http:\\\\localhost/", characters},
      {"http://local\thost/", characters},
      {"http://localhost\n.evil.com/", characters},
      {"http://localhost\r/", characters},
      {std::string("http://localhost") + '\0' + ".evil.com/", characters},
      {"http://localhost /", characters},
      {"https://r.example/a b", characters},
      {"https://r\u00a0.example/", characters},
      {"https://user@relay.example", user},
      {"https://:secret@relay.example", user},
      {"https://@relay.example", user},
      {"http://user@localhost/", user},
      {"http://localhost@evil.com/", user},
      {"http://127.0.0.1:80@evil.com/", user},
      // Percent-encoded, shortened or rewritten hosts, and a missing "//".
      {"http://%6c%6fcalhost/", host},
      {"https://%72elay.example/", host},
      {"http://127.1/", host},
      {"http://0x7f000001/", host},
      {"http://2130706433/", host},
      {"http://[0:0:0:0:0:0:0:1]/", host},
      {"http://[::1%25lo]/", host},
      {"http:/localhost/", host},
      {"https:///relay", host},
  };
  for (const auto& [url, message] : cases) {
    // Calls the check directly, with no dispatcher or daemon, so nothing is trimmed first.
    const auto checked = sync::check_relay_url(url);
    EXPECT_EQ(checked.has_value(), message.empty()) << url;
    // The error exists only after a refusal. If a row that should pass is refused, this comparison
    // fails as well and shows which message was given.
    if (!checked) {
      EXPECT_EQ(checked.error().page_object(),
                R"({"code":"bad_argument","kind":"local","message":")" + message + R"("})")
          << url;
    }
  }
}

}  // namespace
