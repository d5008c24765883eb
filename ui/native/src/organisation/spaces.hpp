#pragma once

#include <expected>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_proto/space.hpp"

// The daemon's spaces. Drafts and patches go out exactly as the page sent
// them; the daemon decides what they mean.

namespace wenvara_ui_lib::organisation {

ipc::Result<std::vector<tovrik_proto::SpaceWithMembers>> list_spaces(const ipc::Endpoint& daemon);
ipc::Result<tovrik_proto::Space> create_space(const ipc::Endpoint& daemon,
                                              tovrik_proto::SpaceDraft draft);
ipc::Result<void> delete_space(const ipc::Endpoint& daemon, std::string id);

}  // namespace wenvara_ui_lib::organisation
