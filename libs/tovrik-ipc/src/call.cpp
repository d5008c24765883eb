/*
 * Runs a whole call as one coroutine: the method is serialized into one wiping buffer, wrapped
 * with the id into a second, and sent through exchange(), which takes the client over. A failure
 * at any stage ends the call with an IpcError, passed on from exchange() or built here from the
 * reply.
 */
#include "tovrik_ipc/call.hpp"

#include "tovrik_ipc/request.hpp"
#include "tovrik_proto/ipc/response.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_ipc {

asio::awaitable<std::expected<tovrik_proto::ipc::ResponseBody, IpcError>> call_impl(
    Client client, const tovrik_proto::ipc::Method& method, ExchangeOptions options) {
  namespace proto = tovrik_proto::ipc;
  const std::string id = new_request_id();

  // Requests carry passphrases and values: both buffers wipe themselves.
  tovrik_proto::SecretString request;
  {
    tovrik_proto::SecretString method_json;
    tovrik_proto::json::Writer writer(method_json);
    proto::write_method(writer, method);
    write_envelope(request, id, method_json.view());
  }

  auto reply = co_await exchange(std::move(client), request.view(), options);
  // exchange() holds only a view of this buffer, so it can be emptied no earlier than here, once
  // the co_await has finished.
  request.clear();
  if (!reply) co_return std::unexpected(std::move(reply.error()));

  auto response = proto::read_reply(reply->view());
  if (!response) co_return std::unexpected(IpcError::Json{std::move(response.error().message)});
  if (response->id != id) co_return std::unexpected(IpcError::UnexpectedResponse{});
  if (auto* err = std::get_if<proto::OutcomeErr>(&response->outcome)) {
    co_return std::unexpected(IpcError::Daemon{err->code, std::move(err->message)});
  }
  co_return std::move(std::get<proto::OutcomeOk>(response->outcome).result);
}

}  // namespace tovrik_ipc
