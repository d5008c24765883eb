#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include <asio.hpp>

#include "env_guard.hpp"
#include "temp_dir.hpp"
#include "tovrik_ipc/frame.hpp"
#include "tovrik_proto/json/reader.hpp"

namespace wenvara_bench {

// A stand-in daemon that answers every connection's one request with an
// unlocked vault's status. It listens on a socket in a fresh temporary
// directory, serves from a thread of its own and points TOVRIK_SOCKET at
// itself while it lives. One at a time per process, since it sets the
// environment.
class StatusServer {
 public:
  [[nodiscard]] const std::string& socket_path() const { return socket_path_; }
  StatusServer()
      : socket_path_((dir_.path() / "tovrik.sock").string()),
        acceptor_(context_, asio::local::stream_protocol::endpoint(socket_path_)),
        env_("TOVRIK_SOCKET", socket_path_) {
    asio::co_spawn(context_, accept_loop(acceptor_), asio::detached);
    thread_ = std::jthread([this] { context_.run(); });
  }
  ~StatusServer() {
    context_.stop();
    thread_.join();
  }
  StatusServer(const StatusServer&) = delete;
  StatusServer& operator=(const StatusServer&) = delete;

 private:
  using Socket = asio::local::stream_protocol::socket;

  static asio::awaitable<void> accept_loop(asio::local::stream_protocol::acceptor& acceptor) {
    for (;;) {
      std::error_code ec;
      auto socket = co_await acceptor.async_accept(asio::redirect_error(asio::use_awaitable, ec));
      if (ec) co_return;
      asio::co_spawn(acceptor.get_executor(), answer(std::move(socket)), asio::detached);
    }
  }

  // The framing is the client's own; a request without a string id gets no
  // answer, which the client reports as an early end of the stream.
  static asio::awaitable<void> answer(Socket socket) {
    auto request = co_await tovrik_ipc::read_frame(socket);
    if (!request) co_return;
    auto doc = tovrik_proto::json::parse(request->view());
    if (!doc || !doc->root().is_object()) co_return;
    std::string_view id;
    const auto root = doc->root();
    for (std::uint32_t i = 0; i < root.size(); ++i) {
      const auto m = root.member(i);
      if (m.key == "id" && m.value.is_string()) id = m.value.str();
    }
    if (id.empty()) co_return;
    // The client's ids are UUIDs: nothing in them needs escaping.
    const std::string reply =
        R"({"id":")" + std::string(id) +
        R"(","status":"ok","result":{"kind":"status","protocol_version":13,"unlocked":true,"vault_path":"/v"}})";
    co_await tovrik_ipc::write_frame(socket, reply);
  }

  wenvara_test::TempDir dir_;
  std::string socket_path_;
  asio::io_context context_;
  asio::local::stream_protocol::acceptor acceptor_;
  wenvara_test::EnvGuard env_;
  std::jthread thread_;
};

}  // namespace wenvara_bench
