#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <future>
#include <string>
#include <system_error>
#include <thread>

#include "connect_as.hpp"
#include "listener.hpp"
#include "print.hpp"
#include "run_awaitable.hpp"
#include "temp_dir.hpp"
#include "tovrik_ipc/client.hpp"

namespace tovrik_ipc {
namespace {

using namespace std::chrono_literals;
using testing::Listener;
using wenvara_test::run;
using wenvara_test::TempDir;

using Connected = std::expected<void, IpcError>;

// The client is dropped inside the coroutine: it must not outlive its
// io_context.
asio::awaitable<Connected> drop(asio::awaitable<std::expected<Client, IpcError>> connecting) {
  auto client = co_await std::move(connecting);
  if (!client) co_return std::unexpected(client.error());
  co_return Connected{};
}

Connected connect_to(const std::filesystem::path& path) {
  return run(drop(Client::connect(path)));
}

// A path of exactly `size` bytes inside `dir`.
std::string path_of_size(const std::filesystem::path& dir, std::size_t size) {
  std::string path = (dir / "s").string();
  path.resize(size, 'x');
  return path;
}

TEST(Connect, ReachesListeningSocket) {
  TempDir dir;
  Listener listener((dir.path() / "tovrik.sock").string());
  EXPECT_TRUE(connect_to(dir.path() / "tovrik.sock").has_value());
}

// Every failed attempt is followed by a pause, so giving up takes at least
// the whole retry budget; the last OS error is what is reported.
TEST(Connect, NoDaemonFailsWithLastErrorAfterRetries) {
  TempDir dir;
  const auto missing = dir.path() / "missing.sock";
  const auto stale = dir.path() / "stale.sock";
  { Listener gone(stale.string()); }  // leaves the socket file, nobody listening

  struct Case {
    std::filesystem::path path;
    IoKind kind;
    int err;
  };
  const Case cases[] = {
      {missing, IoKind::NotFound, ENOENT},
      {stale, IoKind::ConnectionRefused, ECONNREFUSED},
      {"", IoKind::InvalidInput, EINVAL},
  };
  for (const auto& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    auto client = connect_to(c.path);
    const auto elapsed = std::chrono::steady_clock::now() - start;

    ASSERT_FALSE(client.has_value()) << c.path;
    EXPECT_EQ(client.error(), IpcError(IpcError::Io{c.kind, std::system_category().message(c.err)}))
        << c.path;
    EXPECT_GE(elapsed, connect_attempts * connect_pause) << c.path;
  }
}

TEST(Connect, DaemonThatComesUpDuringRetriesIsReached) {
  TempDir dir;
  const auto path = dir.path() / "late.sock";
  std::promise<void> connected;
  std::jthread late([&path, done = connected.get_future()] {
    std::this_thread::sleep_for(100ms);
    Listener listener(path.string());
    done.wait();
  });
  const Connected result = connect_to(path);
  connected.set_value();
  EXPECT_TRUE(result.has_value());
}

TEST(Connect, PathLongerThanSocketAddressIsRefusedNotCut) {
  TempDir dir;
  constexpr std::size_t longest = sizeof(sockaddr_un::sun_path) - 1;
  const std::string fits = path_of_size(dir.path(), longest);
  Listener listener(fits);
  ASSERT_TRUE(connect_to(fits).has_value());

  // Cut to fit, this path would name the listening socket above.
  const std::string too_long = fits + "x";
  auto client = connect_to(too_long);
  ASSERT_FALSE(client.has_value());
  EXPECT_EQ(client.error(), IpcError(IpcError::Io{
                                IoKind::InvalidInput,
                                "socket path too long for a Unix socket: 108 bytes, at most 107"}));
}

TEST(Connect, PathWithNulByteIsRefused) {
  auto client = connect_to(std::string("/tmp/a\0b", 8));
  ASSERT_FALSE(client.has_value());
  EXPECT_EQ(client.error(),
            IpcError(IpcError::Io{IoKind::InvalidInput, "socket path contains a NUL byte"}));
}

// Tests run as root, so the peer's uid is ours; asking for another one shows
// the refusal, and that the connection is dropped with nothing written.
TEST(Connect, PeerOfAnotherUserIsRefusedBeforeAnythingIsSent) {
  TempDir dir;
  const auto path = dir.path() / "tovrik.sock";
  Listener listener(path.string());

  auto client = run(drop(detail::connect_as(path, getuid() + 1)));
  ASSERT_FALSE(client.has_value());
  const auto* io = client.error().get_if<IpcError::Io>();
  ASSERT_NE(io, nullptr);
  EXPECT_EQ(io->kind, IoKind::PermissionDenied);
  EXPECT_EQ(io->text, "refused daemon peer running as uid " + std::to_string(getuid()) +
                          ", not as uid " + std::to_string(getuid() + 1));
  EXPECT_EQ(listener.accept_and_read_all(), "");
}

}  // namespace
}  // namespace tovrik_ipc
