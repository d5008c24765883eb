/*
 * Turns each history call into one daemon request and awaits its reply; nothing is cached here,
 * and a failed request reaches the caller as its error.
 */
#include "secrets/history.hpp"

#include <utility>

#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::secrets {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

Task<SecretHistory> secret_history_list(const ipc::Endpoint& daemon, std::string name) {
  method::SecretHistoryList request{std::move(name)};
  auto h = co_await step<reply::SecretHistory>(daemon, std::move(request));
  if (!h) co_return std::unexpected(std::move(h.error()));
  // The entries are moved out of the local reply without sorting or filtering, so a reply with no
  // entries gives an empty vector, not an error.
  co_return std::move(h->entries);
}

Task<tovrik_proto::SecretMeta> secret_history_restore(const ipc::Endpoint& daemon,
                                                      RestoreHistoryEntry in) {
  method::SecretHistoryRestore request{std::move(in.name), in.index};
  co_return co_await step_secret(daemon, std::move(request));
}

}  // namespace wenvara_ui_lib::secrets
