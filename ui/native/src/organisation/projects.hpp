#pragma once

#include <expected>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_proto/project.hpp"

// The daemon's projects. Only the full records are accepted back; drafts and
// patches go out exactly as the page sent them.

namespace wenvara_ui_lib::organisation {

ipc::Result<std::vector<tovrik_proto::Project>> list_projects(const ipc::Endpoint& daemon);
ipc::Result<tovrik_proto::Project> create_project(const ipc::Endpoint& daemon,
                                                  tovrik_proto::ProjectDraft draft);
ipc::Result<tovrik_proto::Project> describe_project(const ipc::Endpoint& daemon, std::string id);
ipc::Result<tovrik_proto::Project> update_project(const ipc::Endpoint& daemon, std::string id,
                                                  tovrik_proto::ProjectPatch patch);
ipc::Result<void> delete_project(const ipc::Endpoint& daemon, std::string id);

}  // namespace wenvara_ui_lib::organisation
