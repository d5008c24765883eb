/*
 * Coroutine calls that list, create and delete the daemon's spaces. Each sends one typed request,
 * returns the error as it came, or else moves the payload out of the reply it asked for.
 */
#include "organisation/spaces.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::organisation {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

// Only the full records: the compact `space_views` lack what the page shows.
ipc::Result<std::vector<tovrik_proto::SpaceWithMembers>> list_spaces(const ipc::Endpoint& daemon) {
  method::SpaceList request;
  auto r = co_await ipc::expect_reply<reply::Spaces>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->spaces);
}

ipc::Result<tovrik_proto::Space> create_space(const ipc::Endpoint& daemon,
                                              tovrik_proto::SpaceDraft draft) {
  method::SpaceCreate request{.draft = std::move(draft)};
  // Creation answers with a plain `Space`, not the `SpaceWithMembers` that the list returns, so
  // the caller gets no member data from this result.
  auto r = co_await ipc::expect_reply<reply::Space>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->space);
}

ipc::Result<void> delete_space(const ipc::Endpoint& daemon, std::string id) {
  method::SpaceDelete request{.id = std::move(id)};
  // `Ok` brings no record, so success is an empty expected.
  auto r = co_await ipc::expect_reply<reply::Ok>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::organisation
