/*
 * Sends requests over a Unix socket to a scripted daemon or a bare listener and checks framing,
 * the size limit, time limits and concurrent calls. Most tests start the peer, point
 * `TOVRIK_SOCKET` at it, build an envelope with `request` and let `call_with_body` connect and
 * exchange inside `run`. The envelope's id is kept beside its body, because the expected reply has
 * to carry the same id.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <variant>

#include <fmt/format.h>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/steady_timer.hpp>
#include <asio/use_awaitable.hpp>

#include "env_guard.hpp"
#include "fake_daemon.hpp"
#include "listener.hpp"
#include "print.hpp"
#include "run_awaitable.hpp"
#include "temp_dir.hpp"
#include "tovrik_ipc/frame.hpp"
#include "tovrik_ipc/home.hpp"
#include "tovrik_ipc/request.hpp"

namespace tovrik_ipc {
namespace {

using namespace std::chrono_literals;
using tovrik_proto::SecretString;
using wenvara_test::FakeDaemon;
using wenvara_test::run;
using Reply = std::expected<SecretString, IpcError>;

// What the daemon client does around the transport: connect to the socket
// path of the moment, then one exchange.
asio::awaitable<Reply> call_with_body(std::string body, ExchangeOptions options = {}) {
  // The socket path is looked up when the coroutine runs, not when it is created, so
  // `TOVRIK_SOCKET` must still be set while `run` is working. A failed connect becomes the reply's
  // error.
  auto client = co_await Client::connect(socket_path());
  if (!client) co_return std::unexpected(client.error());
  // `body` is a by-value parameter and so lives in the coroutine frame, which keeps its bytes
  // valid for the whole exchange even if the caller passed a temporary.
  co_return co_await exchange(std::move(*client), body, options);
}

// Copies the envelope out of the `SecretString` into a plain string that the tests can cut, pad
// and compare.
std::string envelope(const std::string& id, const std::string& method_json) {
  SecretString out;
  write_envelope(out, id, method_json);
  return std::string(out.view());
}

struct Sent {
  std::string id;
  std::string body;
};

// `method` goes into the JSON unescaped, so it must be a name that needs no escaping: `list`
// becomes `{"method":"list"}`. Each call draws a new id.
Sent request(const std::string& method) {
  Sent sent{new_request_id(), {}};
  sent.body = envelope(sent.id, fmt::format(R"({{"method":"{}"}})", method));
  return sent;
}

// For tests that do not look at the id, which is lost here along with the rest of `Sent`.
asio::awaitable<Reply> call(std::string method, ExchangeOptions options = {}) {
  co_return co_await call_with_body(request(method).body, options);
}

// `result` is raw JSON, so a string result must bring its own quotes. Replies are compared byte
// for byte, which makes the key order and the missing spaces matter.
std::string ok_reply(const std::string& id, const std::string& result) {
  return fmt::format(R"({{"id":"{}","status":"ok","result":{}}})", id, result);
}

TEST(Exchange, SendsOneFrameAndReturnsTheReplyBody) {
  FakeDaemon daemon(R"({"status": [{"result": {"kind": "status", "unlocked": true}}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  const Sent sent = request("status");

  const Reply reply = run(call_with_body(sent.body));

  ASSERT_TRUE(reply.has_value()) << to_string(reply.error());
  // The scenario above is written with spaces, but the reply comes back in compact form.
  EXPECT_EQ(reply->view(), ok_reply(sent.id, R"({"kind":"status","unlocked":true})"));
  EXPECT_EQ(daemon.requests(), std::vector<std::string>{sent.body});
  EXPECT_EQ(daemon.stop(), 0);
}

// The scenario forms other end-to-end tests rely on.
TEST(Exchange, FakeDaemonAnswersFromItsScenario) {
  FakeDaemon daemon(R"({
    "list": [{"result": 1}, {"result": 2}],
    "lock": [{"error": {"code": "locked", "message": "vault is locked"}}],
    "unlock": [{"wrong_id": "other", "result": null}]
  })");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  struct Step {
    std::string method;
    std::string reply;  // "{id}" stands for the request's id
  };
  const Step steps[] = {
      {"list", R"({"id":"{id}","status":"ok","result":1})"},
      {"list", R"({"id":"{id}","status":"ok","result":2})"},
      {"list", R"({"id":"{id}","status":"ok","result":2})"},  // the last reply repeats
      {"lock", R"({"id":"{id}","status":"err","code":"locked","message":"vault is locked"})"},
      {"unlock", R"({"id":"other","status":"ok","result":null})"},
      {"purge", R"({"id":"{id}","status":"err","code":"bad_request",)"
                R"("message":"fake daemon has no reply for method 'purge'"})"},
  };
  // The order of the steps is part of the test: the first two `list` calls use up the two scripted
  // replies, and only then can the third show the repeat.
  for (const auto& step : steps) {
    const Sent sent = request(step.method);
    const Reply reply = run(call_with_body(sent.body));
    // An `unlock` reply with the id `other` passes here too: the exchange hands back the body
    // without comparing its id to the request's.
    ASSERT_TRUE(reply.has_value()) << step.method << ": " << to_string(reply.error());
    std::string expected = step.reply;
    // 4 is the length of `{id}`. The `unlock` row has no placeholder and stays as written.
    if (auto at = expected.find("{id}"); at != std::string::npos) expected.replace(at, 4, sent.id);
    EXPECT_EQ(reply->view(), expected) << step.method;
  }
  // The `purge` request counts as well, though the scenario has no reply for it: six steps, six
  // logged requests.
  EXPECT_EQ(daemon.requests().size(), std::size(steps));
}

// An envelope padded to exactly `size` bytes.
std::string request_of_size(std::size_t size) {
  // The method object ends inside its open `pad` string. Once the envelope's own closing brace is
  // cut off, the padding continues that string, and the tail closes the string, the method object
  // and the envelope in turn.
  const std::string head = envelope(new_request_id(), R"({"method":"status","pad":")");
  const std::string tail = R"("}})";
  std::string body = head.substr(0, head.size() - 1);  // reopen the envelope's method object
  // `size` must cover at least the head and the tail, or this unsigned subtraction wraps round to
  // a huge count.
  body.append(size - body.size() - tail.size(), 'x');
  return body + tail;
}

TEST(Exchange, RequestOfExactlyTheLimitIsSentWhole) {
  FakeDaemon daemon(R"({"status": [{"result": null}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  const std::string body = request_of_size(max_frame_len);
  // Pins the limit to 1024 * 1024 bytes, counted over the body without its length header.
  ASSERT_EQ(body.size(), 1'048'576u);

  const Reply reply = run(call_with_body(body));

  ASSERT_TRUE(reply.has_value()) << to_string(reply.error());
  ASSERT_EQ(daemon.requests().size(), 1u);
  // Comparing inside `EXPECT_TRUE` keeps a mismatch from printing two strings of a megabyte each.
  EXPECT_TRUE(daemon.requests()[0] == body);
}

TEST(Exchange, RequestOverTheLimitIsNotSent) {
  FakeDaemon daemon(R"({"status": [{"result": null}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  const std::string body = request_of_size(max_frame_len + 1);

  const Reply reply = run(call_with_body(body));
  ASSERT_FALSE(reply.has_value());
  // The error reports the size of the refused body, one byte more than 1'048'576.
  EXPECT_EQ(reply.error(), IpcError(IpcError::FrameTooLarge{1'048'577}));

  // A later exchange completes first, giving the daemon time to log anything
  // the refused one might have sent.
  const Sent later = request("status");
  ASSERT_TRUE(run(call_with_body(later.body)).has_value());
  EXPECT_EQ(daemon.requests(), std::vector<std::string>{later.body});
}

// The padding is the limit less the length of a reply whose result is an empty string, so the
// whole body, not just the result, comes to `max_frame_len`.
TEST(Exchange, ReplyOfExactlyTheLimitIsRead) {
  // The echoed id is 36 characters; the rest of the envelope is fixed.
  const std::string pad(max_frame_len - ok_reply(std::string(36, 'i'), R"("")").size(), 'x');
  FakeDaemon daemon(fmt::format(R"({{"status": [{{"result": "{}"}}]}})", pad));
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  const Sent sent = request("status");

  const Reply reply = run(call_with_body(sent.body));

  ASSERT_TRUE(reply.has_value()) << to_string(reply.error());
  EXPECT_EQ(reply->size(), max_frame_len);
  EXPECT_TRUE(reply->view() == ok_reply(sent.id, '"' + pad + '"'));
}

struct FaultCase {
  const char* label;
  const char* reply;  // one scenario reply
  Reply expected;
};

// Must stay above `fault_cases`, which copies it: objects at namespace scope in one file are
// initialised in the order of their definitions.
const IpcError early_eof = IpcError::Io{IoKind::UnexpectedEof, "early eof"};

// The first two rows announce one byte over the limit and the largest unsigned 32-bit value, which
// would turn negative if it were read as a signed length. A length of zero is a valid reply with
// an empty body, while a connection closed before the announced bytes have arrived is an early end
// of file.
const FaultCase fault_cases[] = {
    {"announced length over the limit", R"({"announce_length": 1048577})",
     std::unexpected(IpcError(IpcError::FrameTooLarge{1'048'577}))},
    {"largest announced length", R"({"announce_length": 4294967295})",
     std::unexpected(IpcError(IpcError::FrameTooLarge{4'294'967'295}))},
    {"closed after 2 length bytes", R"({"raw": "AAA="})", std::unexpected(early_eof)},
    {"closed with no reply", R"({"raw": ""})", std::unexpected(early_eof)},
    {"closed in mid-body", R"({"truncate_after": 10, "result": {"kind": "status"}})",
     std::unexpected(early_eof)},
    {"empty reply body", R"({"announce_length": 0})", SecretString()},
    // Only the announced bytes belong to the reply.
    {"bytes after the frame", R"({"raw": "AAAAAnt9eHh4"})", SecretString("{}")},
};

TEST(Exchange, ReplyFaults) {
  for (const auto& c : fault_cases) {
    // Each row gets a daemon of its own, so its single scripted reply answers the single call
    // below.
    FakeDaemon daemon(fmt::format(R"({{"status": [{}]}})", c.reply));
    wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
    EXPECT_EQ(run(call("status")), c.expected) << c.label;
  }
}

TEST(Exchange, DaemonThatNeverAnswersTimesOut) {
  FakeDaemon daemon(R"({"status": [{"no_answer": true}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  // The limit given here comes back in the error text, in milliseconds.
  const Reply reply = run(call("status", {.timeout = 200ms}));
  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), IpcError(IpcError::Io{IoKind::TimedOut,
                                                 "timed out after 200 ms waiting for the daemon"}));
}

// A failed call comes back as a `Reply` holding an error, not as an exception, so `&&` waits for
// both calls and neither failure cancels the other.
asio::awaitable<std::pair<Reply, Reply>> both(Sent a, Sent b) {
  using namespace asio::experimental::awaitable_operators;
  auto [first, second] = co_await (call_with_body(a.body) && call_with_body(b.body));
  co_return std::pair{std::move(first), std::move(second)};
}

TEST(Exchange, ConcurrentCallsEachGetTheirOwnReply) {
  FakeDaemon daemon(R"({"status": [{"result": "s"}], "list": [{"result": "l"}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  // The two calls differ in method, result and id, so a swapped reply would fail the comparisons
  // below.
  const Sent a = request("status");
  const Sent b = request("list");

  const auto [reply_a, reply_b] = run(both(a, b), 4);

  ASSERT_TRUE(reply_a.has_value()) << to_string(reply_a.error());
  ASSERT_TRUE(reply_b.has_value()) << to_string(reply_b.error());
  EXPECT_EQ(reply_a->view(), ok_reply(a.id, R"("s")"));
  EXPECT_EQ(reply_b->view(), ok_reply(b.id, R"("l")"));
}

asio::awaitable<std::variant<Reply, Reply>> first_done() {
  using namespace asio::experimental::awaitable_operators;
  // The 10 s limit only has to be much longer than a normal `status` call, so that the held call
  // cannot finish first by timing out.
  co_return co_await (call("held", {.timeout = 10s}) || call("status"));
}

// A daemon that holds one connection does not hold up another call; the
// held exchange is cancelled once the other has its reply.
TEST(Exchange, HeldCallDoesNotBlockAnother) {
  FakeDaemon daemon(R"({"held": [{"no_answer": true}], "status": [{"result": "s"}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());
  const auto done = run(first_done(), 2);
  // Index 1 is the right-hand operand, `status`. An error reply would also count as finished,
  // which is why the value is checked separately.
  ASSERT_EQ(done.index(), 1u);
  EXPECT_TRUE(std::get<1>(done).has_value());
}

// A daemon that accepts but never reads: the request fills the socket's
// buffer and the write itself has to be ended by the time limit.
TEST(Exchange, DaemonThatNeverReadsTimesOutWhileWriting) {
  wenvara_test::TempDir dir;
  const auto path = dir.path() / "tovrik.sock";
  // Nothing here calls `accept`. The kernel completes the connection from the listen backlog, so
  // the client connects and can start writing.
  testing::Listener listener(path.string());
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", path.string());

  // The largest request allowed is used because a small one would fit into the socket's buffers,
  // and the client would then wait in the read instead of the write.
  const Reply reply = run(call_with_body(request_of_size(max_frame_len), {.timeout = 200ms}));

  ASSERT_FALSE(reply.has_value());
  EXPECT_EQ(reply.error(), IpcError(IpcError::Io{IoKind::TimedOut,
                                                 "timed out after 200 ms waiting for the daemon"}));
}

asio::awaitable<std::variant<Reply, Reply>> long_then_short_limit() {
  using namespace asio::experimental::awaitable_operators;
  // The second call starts about 50 ms in, when the 10 s limit is already pending, and should
  // expire about 250 ms after the start.
  asio::steady_timer pause(co_await asio::this_coro::executor, 50ms);
  // The coroutine reaches `pause` through the lambda object, so both have to be named locals that
  // outlive it. They live in this frame until the `co_await` below is done.
  auto later_short = [&pause]() -> asio::awaitable<Reply> {
    co_await pause.async_wait(asio::use_awaitable);
    co_return co_await call("held", {.timeout = 200ms});
  };
  co_return co_await (call("held", {.timeout = 10s}) || later_short());
}

// A shorter limit armed while a longer one is pending still ends its own
// exchange on time, on a context served by several threads.
TEST(Exchange, ShorterLimitArmedLaterExpiresFirst) {
  FakeDaemon daemon(R"({"held": [{"no_answer": true}]})");
  wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", daemon.socket_path().string());

  const auto done = run(long_then_short_limit(), 4);

  // Both calls use `held`, which is never answered, so only a time limit can end either of them.
  ASSERT_EQ(done.index(), 1u);
  EXPECT_EQ(std::get<1>(done),
            Reply(std::unexpected(IpcError(
                IpcError::Io{IoKind::TimedOut, "timed out after 200 ms waiting for the daemon"}))));
}

// Writes `frame` in pieces cut at `cuts`, pausing between them, after reading
// the request; the client must put the reply back together.
void reply_in_pieces(testing::Listener& listener, std::string frame,
                     std::vector<std::size_t> cuts) {
  // The connection belongs to this function from here on and is closed after the last piece.
  const int conn = listener.accept_one();
  char buf[4096];
  // The request is small: its frame arrives whole before the reply starts.
  (void)read(conn, buf, sizeof buf);
  std::size_t from = 0;
  // Adding the frame's end as a last cut sends the remainder too: a 14-byte frame cut at 2 goes
  // out as 2 and then 12 bytes.
  cuts.push_back(frame.size());
  for (const std::size_t to : cuts) {
    (void)write(conn, frame.data() + from, to - from);
    from = to;
    // Without the pause the kernel could join neighbouring writes, and the client would get them
    // in one read.
    std::this_thread::sleep_for(20ms);
  }
  close(conn);
}

TEST(Exchange, ReplyArrivingInPiecesIsReassembled) {
  struct Case {
    const char* label;
    std::size_t body_size;
    std::vector<std::size_t> cuts;  // offsets in the frame, header included
  };
  const Case cases[] = {
      {"header cut in two", 10, {2}},
      {"header then body one byte at a time", 3, {1, 2, 3, 4, 5, 6}},
      {"header whole, body cut", 10, {4, 9}},
      {"body larger than the first read, cut past it", 10'000, {6, 5000}},
  };
  for (const auto& c : cases) {
    wenvara_test::TempDir dir;
    const auto path = dir.path() / "tovrik.sock";
    testing::Listener listener(path.string());
    wenvara_test::EnvGuard socket_env("TOVRIK_SOCKET", path.string());
    std::string body(c.body_size, 'r');
    // The header is the body length in four bytes, highest first: 10'000 is 0x2710 and goes out as
    // 00 00 27 10.
    std::string frame = {static_cast<char>(c.body_size >> 24), static_cast<char>(c.body_size >> 16),
                         static_cast<char>(c.body_size >> 8), static_cast<char>(c.body_size)};
    frame += body;
    // Declared after the listener and the frame it refers to, so it is joined before they are
    // destroyed, also when an assertion leaves the test early.
    std::jthread server([&] { reply_in_pieces(listener, frame, c.cuts); });

    const Reply reply = run(call("status"));

    ASSERT_TRUE(reply.has_value()) << c.label << ": " << to_string(reply.error());
    // The body is a run of `r` and not JSON, which works because the exchange returns the bytes
    // unparsed.
    EXPECT_TRUE(reply->view() == body) << c.label;
  }
}

}  // namespace
}  // namespace tovrik_ipc
