/*
 * Fetches secret lists and single descriptions from the daemon, one request per call, and unwraps
 * each reply to the part the caller needs. A failed request ends the call with its error, so
 * failure stays distinct from an empty list.
 */
#include "secrets/listing.hpp"

#include <utility>

#include "ipc/typed_calls.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::secrets {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

Task<SecretList> list_secrets(const ipc::Endpoint& daemon, std::optional<std::string> scope) {
  return ipc::list(daemon, std::move(scope));
}

Task<SecretList> rotation_due(const ipc::Endpoint& daemon, std::int64_t within_days) {
  // The day count is sent as given, zero and negative values included; no range is applied here.
  method::RotationDue request{within_days};
  auto l = co_await step<reply::List>(daemon, std::move(request));
  if (!l) co_return std::unexpected(std::move(l.error()));
  co_return std::move(l->secrets);
}

Task<SecretList> list_deleted_secrets(const ipc::Endpoint& daemon) {
  method::ListDeleted request;
  auto l = co_await step<reply::List>(daemon, std::move(request));
  if (!l) co_return std::unexpected(std::move(l.error()));
  co_return std::move(l->secrets);
}

Task<SecretDescription> describe_secret(const ipc::Endpoint& daemon, std::string name) {
  auto d = co_await ipc::describe(daemon, std::move(name));
  if (!d) co_return std::unexpected(std::move(d.error()));
  // Only the secret and its stats are taken over from the reply.
  co_return SecretDescription{std::move(d->secret), std::move(d->stats)};
}

}  // namespace wenvara_ui_lib::secrets
