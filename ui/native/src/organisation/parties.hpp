#pragma once

#include <expected>
#include <string>
#include <vector>

#include "ipc/endpoint.hpp"
#include "ipc/typed_calls.hpp"
#include "tovrik_proto/party.hpp"

// The daemon's parties. Only the full records are accepted back; drafts and
// patches go out exactly as the page sent them.

namespace wenvara_ui_lib::organisation {

ipc::Result<std::vector<tovrik_proto::Party>> list_parties(const ipc::Endpoint& daemon);
ipc::Result<tovrik_proto::Party> create_party(const ipc::Endpoint& daemon,
                                              tovrik_proto::PartyDraft draft);
ipc::Result<tovrik_proto::Party> describe_party(const ipc::Endpoint& daemon, std::string id);
ipc::Result<tovrik_proto::Party> update_party(const ipc::Endpoint& daemon, std::string id,
                                              tovrik_proto::PartyPatch patch);
ipc::Result<void> delete_party(const ipc::Endpoint& daemon, std::string id);

}  // namespace wenvara_ui_lib::organisation
