#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <variant>

#include "tovrik_proto/codec/tagged.hpp"
#include "tovrik_proto/ipc/method_agents.hpp"
#include "tovrik_proto/ipc/method_browser.hpp"
#include "tovrik_proto/ipc/method_organisation.hpp"
#include "tovrik_proto/ipc/method_secret_edit.hpp"
#include "tovrik_proto/ipc/method_secrets.hpp"
#include "tovrik_proto/ipc/method_sync.hpp"
#include "tovrik_proto/ipc/method_vault.hpp"
#include "tovrik_proto/json/writer.hpp"

namespace tovrik_proto::ipc {

// One daemon request. Each kind is a struct of `method` whose `tag` is its
// wire name and whose fields are written in declaration order; `role`
// defaults to ui, the only caller role this program sends. The alternatives
// stand in the daemon's declaration order.
using Method = std::variant<
    method::Status, method::Unlock, method::Lock, method::List, method::Add, method::Update,
    method::Capture, method::Delete, method::Restore, method::ListDeleted, method::PurgePrepare,
    method::Purge, method::Resolve, method::Audit, method::ScrubRegister, method::ScrubFetch,
    method::Reveal, method::SecretSetNeverReveal, method::SecretSetApproval, method::SecretSetAcl,
    method::SecretSetInventory, method::SecretSetField, method::SecretMergeField,
    method::SecretRetype, method::SecretRemoveField, method::SecretEditField,
    method::SecretReorderFields, method::AddWithFields, method::AddFieldWithValue,
    method::RequestReveal, method::PendingRevealRequests, method::RevealRequestDismiss,
    method::RenderTemplate, method::TaintCheck, method::PendingApprovals, method::ApprovalDecide,
    method::Approve, method::RequestAccess, method::ListGrants, method::ReleaseGrants,
    method::Describe, method::UpdateMetadata, method::SecretHistoryList,
    method::SecretHistoryRestore, method::SecretDuplicate, method::UpdateBasics,
    method::SetRotation, method::RotationDue, method::SecretStrengthReport, method::BackupExport,
    method::BackupImport, method::RotatePassphrase, method::PairInitStart, method::PairInitFinish,
    method::PairAcceptStart, method::PairAcceptFinish, method::SyncStatus, method::SyncForget,
    method::SyncConfigure, method::SyncNow, method::Capabilities, method::FirstRunCommit,
    method::RestashKeychain, method::UnlockMethodStatus, method::TryAutoRestash,
    method::PartyCreate, method::PartyList, method::PartyDescribe, method::PartyUpdate,
    method::ProjectCreate, method::ProjectList, method::ProjectDescribe, method::ProjectUpdate,
    method::SpaceCreate, method::SpaceList, method::SpaceUpdate, method::SpaceDelete,
    method::EntityMerge, method::ProjectDelete, method::PartyDelete, method::BreachCheck,
    method::BrowserCandidates, method::BrowserFill, method::BrowserSaveLogin,
    method::BrowserTabEvent, method::BrowserTaintCheck, method::BrowserFillRequest,
    method::BrowserPendingRequests, method::BrowserRequestDismiss>;

// Writes one request: an object whose first key `method` holds the kind's tag,
// then the kind's fields. The writer's buffer wipes itself, as passphrases and
// values pass through it. Requests are only ever written: the field list of
// add_with_fields has no reader, so neither has Method.
void write_method(json::Writer& w, const Method& m);

}  // namespace tovrik_proto::ipc

namespace tovrik_proto::codec {

template <>
struct TaggedTraits<ipc::Method> {
  static constexpr std::string_view tag = "method";
  static constexpr std::string_view expected = "internally tagged enum Method";
  static constexpr auto names = detail::KindTags<ipc::Method>::names;
  static_assert(detail::all_distinct(names));
};

}  // namespace tovrik_proto::codec
