/*
 * Moves secrets to the trash and back, duplicates them and purges them through daemon requests.
 * The first three send one request each, while a purge runs a fixed chain of name check, presence
 * prompt, token request and purge request. Each link needs the one before it to succeed, so an
 * early failure means no purge was requested.
 */
#include "secrets/trash.hpp"

#include <utility>

#include <fmt/format.h>

#include "presence/gate.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::secrets {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

Task<core::Null> soft_delete_secret(const ipc::Endpoint& daemon, std::string name) {
  method::Delete request{std::move(name)};
  co_return co_await step_unit<reply::Ok>(daemon, std::move(request));
}

Task<core::Null> restore_secret(const ipc::Endpoint& daemon, std::string name) {
  method::Restore request{std::move(name)};
  co_return co_await step_unit<reply::Ok>(daemon, std::move(request));
}

Task<tovrik_proto::SecretMeta> duplicate_secret(const ipc::Endpoint& daemon, DuplicateSecret in) {
  method::SecretDuplicate request{std::move(in.name), std::move(in.new_name)};
  co_return co_await step_secret(daemon, std::move(request));
}

Task<core::Null> purge_secret(core::Services& svc, PurgeSecret in) {
  // Checked first, so a mismatch ends the call without a prompt or a daemon request; "Db" does not
  // confirm "db".
  if (in.confirmed_name != in.name) {
    co_return std::unexpected(ipc::UiIpcError::Daemon{
        "confirmation_mismatch",
        fmt::format("confirmation '{}' does not match '{}'", in.confirmed_name, in.name)});
  }
  auto present = co_await presence::require_biometric(svc, std::move(in.reason));
  if (!present) co_return std::unexpected(std::move(present.error()));

  // The name is copied here because the purge request below still needs it.
  method::PurgePrepare prepare{in.name};
  auto issued = co_await step<reply::PurgeToken>(svc.daemon, std::move(prepare));
  if (!issued) co_return std::unexpected(std::move(issued.error()));
  // The token moves into the request, whose wiping storage ends with the call.
  method::Purge purge{std::move(in.name), std::move(issued->token)};
  co_return co_await step_unit<reply::Ok>(svc.daemon, std::move(purge));
}

}  // namespace wenvara_ui_lib::secrets
