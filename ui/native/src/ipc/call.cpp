#include "ipc/call.hpp"

#include "tovrik_ipc/call.hpp"
#include "tovrik_ipc/home.hpp"
#include "tovrik_ipc/pipe_name.hpp"

namespace wenvara_ui_lib::ipc {

UiIpcError to_ui_error(const tovrik_ipc::IpcError& error) {
  using tovrik_ipc::IpcError;
  if (const auto* daemon = error.get_if<IpcError::Daemon>()) {
    return UiIpcError::Daemon{std::string(tovrik_proto::ipc::wire_name(daemon->code)),
                              daemon->message};
  }
  if (error.get_if<IpcError::UnexpectedResponse>() != nullptr) {
    return UiIpcError::UnexpectedResponse{};
  }
  return UiIpcError::NotReachable{tovrik_ipc::path_to_text(tovrik_ipc::socket_path()),
                                  tovrik_ipc::to_string(error)};
}

asio::awaitable<std::expected<tovrik_proto::ipc::ResponseBody, UiIpcError>> call(
    tovrik_proto::ipc::Method method) {
  auto client = co_await tovrik_ipc::Client::connect(tovrik_ipc::socket_path());
  if (!client) co_return std::unexpected(to_ui_error(client.error()));
  auto body = co_await tovrik_ipc::call_impl(std::move(*client), method);
  if (!body) co_return std::unexpected(to_ui_error(body.error()));
  co_return std::move(*body);
}

}  // namespace wenvara_ui_lib::ipc
