/*
 * Coroutine calls that list, create, describe, update and delete the daemon's projects over IPC.
 * Each builds one typed request and names the reply type it accepts. The calls answered by a
 * single project share `one_project`, while the list and the delete await their own reply types.
 * No state is kept between calls.
 */
#include "organisation/projects.hpp"

#include <utility>

#include "ipc/expect_reply.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"

namespace wenvara_ui_lib::organisation {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

namespace {

// The methods that return one project answer with `project`, never `project_view`.
ipc::Result<tovrik_proto::Project> one_project(const ipc::Endpoint& daemon,
                                               tovrik_proto::ipc::Method request) {
  auto r = co_await ipc::expect_reply<reply::Project>(daemon, std::move(request));
  // The error is passed on unchanged, and `r->project` is read only past this check.
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->project);
}

}  // namespace

ipc::Result<std::vector<tovrik_proto::Project>> list_projects(const ipc::Endpoint& daemon) {
  method::ProjectList request;
  auto r = co_await ipc::expect_reply<reply::Projects>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  co_return std::move(r->projects);
}

ipc::Result<tovrik_proto::Project> create_project(const ipc::Endpoint& daemon,
                                                  tovrik_proto::ProjectDraft draft) {
  // `one_project` takes the request by value, so it lives in that coroutine's frame after this
  // plain function has returned. `daemon` stays a reference, so the endpoint must outlive the
  // whole call.
  tovrik_proto::ipc::Method request = method::ProjectCreate{.draft = std::move(draft)};
  return one_project(daemon, std::move(request));
}

ipc::Result<tovrik_proto::Project> describe_project(const ipc::Endpoint& daemon, std::string id) {
  tovrik_proto::ipc::Method request = method::ProjectDescribe{.id = std::move(id)};
  return one_project(daemon, std::move(request));
}

ipc::Result<tovrik_proto::Project> update_project(const ipc::Endpoint& daemon, std::string id,
                                                  tovrik_proto::ProjectPatch patch) {
  tovrik_proto::ipc::Method request =
      method::ProjectUpdate{.id = std::move(id), .patch = std::move(patch)};
  return one_project(daemon, std::move(request));
}

ipc::Result<void> delete_project(const ipc::Endpoint& daemon, std::string id) {
  method::ProjectDelete request{.id = std::move(id)};
  auto r = co_await ipc::expect_reply<reply::Ok>(daemon, std::move(request));
  if (!r) co_return std::unexpected(std::move(r.error()));
  // Success has no record to hand back, so an empty expected stands for it.
  co_return std::expected<void, ipc::UiIpcError>{};
}

}  // namespace wenvara_ui_lib::organisation
