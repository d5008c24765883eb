/*
 * Builds the daemon requests that list, create, describe, change and delete parties, and unpacks
 * the replies. Create, describe and update each get a single party back and share one_party; the
 * list and the delete expect other reply kinds and do their own await. Errors are returned as
 * expect_reply gave them.
 */
#include "organisation/parties.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::organisation {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

namespace {

// The methods that return one party answer with `party`, never `party_view`.
ipc::Result<tovrik_proto::Party> one_party(const ipc::Endpoint& daemon,
                                           tovrik_proto::ipc::Method request) {
  auto r = co_await ipc::expect_reply<reply::Party>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->party);
}

}  // namespace

ipc::Result<std::vector<tovrik_proto::Party>> list_parties(const ipc::Endpoint& daemon) {
  method::PartyList request;
  auto r = co_await ipc::expect_reply<reply::Parties>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->parties);
}

ipc::Result<tovrik_proto::Party> create_party(const ipc::Endpoint& daemon,
                                              tovrik_proto::PartyDraft draft) {
  // The draft is moved into the request before one_party's coroutine starts, so the awaitable
  // depends on nothing of the caller's but the endpoint.
  tovrik_proto::ipc::Method request = method::PartyCreate{.draft = std::move(draft)};
  return one_party(daemon, std::move(request));
}

ipc::Result<tovrik_proto::Party> describe_party(const ipc::Endpoint& daemon, std::string id) {
  tovrik_proto::ipc::Method request = method::PartyDescribe{.id = std::move(id)};
  return one_party(daemon, std::move(request));
}

ipc::Result<tovrik_proto::Party> update_party(const ipc::Endpoint& daemon, std::string id,
                                              tovrik_proto::PartyPatch patch) {
  tovrik_proto::ipc::Method request =
      method::PartyUpdate{.id = std::move(id), .patch = std::move(patch)};
  return one_party(daemon, std::move(request));
}

ipc::Result<void> delete_party(const ipc::Endpoint& daemon, std::string id) {
  method::PartyDelete request{.id = std::move(id)};
  // Only an `ok` reply counts as success, and its contents are dropped; any other kind becomes an
  // unexpected response.
  auto r = co_await ipc::expect_reply<reply::Ok>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  // Success carries no value, but the coroutine still has to return an expected, so an empty one
  // is written out.
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::organisation
