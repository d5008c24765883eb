/*
 * Reads a whole reply by lending a local ResponseBody to the envelope reader, which fills it
 * through a callback; the body is moved into the outcome only on ok.
 */
#include "tovrik_proto/ipc/response.hpp"

#include "tovrik_proto/codec/codec.hpp"

namespace tovrik_proto::ipc {

namespace {

// The cast relies on read_reply passing a ResponseBody as out.
codec::Status read_body(json::Value result, void* out) {
  return codec::Codec<ResponseBody>::read(result, codec::Setting::Reply,
                                          *static_cast<ResponseBody*>(out));
}

}  // namespace

std::expected<Response, ReplyError> read_reply(std::string_view body) {
  ResponseBody result;
  auto envelope = read_envelope(body, &read_body, &result);
  if (!envelope) return std::unexpected(std::move(envelope.error()));
  if (envelope->ok) return Response{std::move(envelope->id), OutcomeOk{std::move(result)}};
  return Response{std::move(envelope->id),
                  OutcomeErr{envelope->code, std::move(envelope->message)}};
}

}  // namespace tovrik_proto::ipc
