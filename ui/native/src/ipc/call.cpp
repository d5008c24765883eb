/*
 * Sends one request to the daemon and turns the errors of the transport layer into the page's
 * error type. call_method resolves the socket path, connects, exchanges one message, and passes a
 * failure of either step through to_ui_error.
 */
#include "ipc/call.hpp"

#include "tovrik_ipc/call.hpp"
#include "tovrik_ipc/home.hpp"
#include "tovrik_ipc/pipe_name.hpp"

namespace wenvara_ui_lib::ipc {

UiIpcError to_ui_error(const tovrik_ipc::IpcError& error, const std::filesystem::path& socket) {
  using tovrik_ipc::IpcError;
  if (const auto* daemon = error.get_if<IpcError::Daemon>()) {
    return UiIpcError::Daemon{std::string(tovrik_proto::ipc::wire_name(daemon->code)),
                              daemon->message};
  }
  if (error.get_if<IpcError::UnexpectedResponse>() != nullptr) {
    return UiIpcError::UnexpectedResponse{};
  }
  // Each error kind not matched above ends here, so a connection that breaks after it was opened
  // is reported as not reachable too.
  return UiIpcError::NotReachable{tovrik_ipc::path_to_text(socket), tovrik_ipc::to_string(error)};
}

namespace detail {

asio::awaitable<CallResult> call_method(const Endpoint& daemon, tovrik_proto::ipc::Method method) {
  // Resolved once, so that the error names the very socket the connect tried.
  const std::filesystem::path socket = daemon.socket_path();
  auto client = co_await tovrik_ipc::Client::connect(socket);
  if (!client) co_return std::unexpected(to_ui_error(client.error(), socket));
  auto body = co_await tovrik_ipc::call_impl(std::move(*client), method);
  if (!body) co_return std::unexpected(to_ui_error(body.error(), socket));
  co_return std::move(*body);
}

}  // namespace detail

}  // namespace wenvara_ui_lib::ipc
