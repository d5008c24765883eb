/*
 * Declares daemon requests as awaitable functions with plain arguments and a typed answer. Each
 * takes the endpoint by reference, so it must live until the await is over, and the request's data
 * by value. A Result yields either the value or a UiIpcError, whereas status yields a view in
 * every case. The record traits at the end describe that view to the codec.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <vector>

#include <asio/awaitable.hpp>

#include "ipc/endpoint.hpp"
#include "ipc/ui_ipc_error.hpp"
#include "tovrik_proto/audit.hpp"
#include "tovrik_proto/classification.hpp"
#include "tovrik_proto/codec/record.hpp"
#include "tovrik_proto/inventory_patch.hpp"
#include "tovrik_proto/ipc/method_secret_edit.hpp"
#include "tovrik_proto/secret_meta.hpp"
#include "tovrik_proto/secret_stats.hpp"
#include "tovrik_proto/space.hpp"

namespace wenvara_ui_lib::ipc {

// The work starts when the result is awaited, so an awaitable that is dropped sends nothing.
// Daemon failures arrive as the error value and have to be checked before the value is used.
template <class T>
using Result = asio::awaitable<std::expected<T, UiIpcError>>;

// What the page is told about the daemon; never an error.
struct VaultStatusView {
  // Stays 0 unless a status reply arrived. The same goes for the defaults of `unlocked` and
  // `vault_path`, so these three say something about the vault only when daemon_reachable is true.
  std::uint32_t protocol_version = 0;
  bool unlocked = false;
  std::string vault_path;
  // Set by a status reply alone; a refusal or a reply of another kind leaves it false.
  bool daemon_reachable = false;
  // Set when the daemon refused the request with the code version_mismatch, which means it is
  // never true together with daemon_reachable.
  bool outdated_daemon = false;
  friend bool operator==(const VaultStatusView&, const VaultStatusView&) = default;
};

// Both members come out of one describe reply, so they belong to the same answer.
struct DescribeResult {
  tovrik_proto::SecretMeta secret;
  tovrik_proto::SecretStats stats;
};

// The values and the clear flags are forwarded side by side: clearing is asked for by the flag,
// not by leaving the value absent. Tags are given as additions and removals rather than as a full
// list.
struct MetadataUpdate {
  std::string name;
  std::vector<std::string> add_tags;
  std::vector<std::string> remove_tags;
  std::optional<std::string> notes;
  bool clear_notes = false;
  std::optional<tovrik_proto::SecretEnv> env;
  bool clear_env = false;
  std::optional<tovrik_proto::SecretTier> tier;
  bool clear_tier = false;
};

// The audit log is read at most this many entries a page.
inline constexpr std::uint32_t kAuditPageCap = 1000;

// A limit above kAuditPageCap is lowered without an error, so a caller that pages through the log
// should not step its offset by a larger limit than the cap.
Result<std::vector<tovrik_proto::AuditEntry>> audit_page(const Endpoint& daemon,
                                                         std::uint32_t limit, std::uint32_t offset);
Result<tovrik_proto::SecretMeta> set_rotation(const Endpoint& daemon, std::string name,
                                              std::optional<std::uint32_t> interval_days,
                                              bool clear);
Result<tovrik_proto::Space> space_update(const Endpoint& daemon, std::string id,
                                         tovrik_proto::SpacePatch patch);
Result<tovrik_proto::SecretMeta> set_inventory(const Endpoint& daemon, std::string name,
                                               tovrik_proto::InventoryPatch patch);
Result<tovrik_proto::SecretMeta> update_metadata(const Endpoint& daemon, MetadataUpdate update);
Result<tovrik_proto::SecretMeta> set_never_reveal(const Endpoint& daemon, std::string name,
                                                  bool value);
// An absent `pinned` differs from false and is handed on as absent.
Result<tovrik_proto::SecretMeta> set_expiry_pinned(const Endpoint& daemon, std::string name,
                                                   std::optional<std::string> expires_at,
                                                   bool clear_expires_at,
                                                   std::optional<bool> pinned);
// Field and basics edits: the request as given (its writer leaves out or
// nulls the absent members), answered with the changed secret.
Result<tovrik_proto::SecretMeta> set_field(const Endpoint& daemon,
                                           tovrik_proto::ipc::method::SecretSetField request);
Result<tovrik_proto::SecretMeta> edit_field(const Endpoint& daemon,
                                            tovrik_proto::ipc::method::SecretEditField request);
Result<tovrik_proto::SecretMeta> merge_field(const Endpoint& daemon,
                                             tovrik_proto::ipc::method::SecretMergeField request);
Result<tovrik_proto::SecretMeta> edit_basics(const Endpoint& daemon,
                                             tovrik_proto::ipc::method::UpdateBasics request);
// The secret's access list, replaced by `allowed_paths` as given.
Result<tovrik_proto::SecretMeta> set_acl(const Endpoint& daemon, std::string name,
                                         std::vector<std::string> allowed_paths);
Result<std::vector<tovrik_proto::SecretMeta>> list(const Endpoint& daemon,
                                                   std::optional<std::string> scope);
asio::awaitable<VaultStatusView> status(const Endpoint& daemon);
Result<DescribeResult> describe(const Endpoint& daemon, std::string name);

}  // namespace wenvara_ui_lib::ipc

namespace tovrik_proto::codec {

// Kept beside the struct because a specialisation has to be declared before the first use that
// would instantiate the template for this type.
template <>
struct RecordTraits<wenvara_ui_lib::ipc::VaultStatusView> {
  using V = wenvara_ui_lib::ipc::VaultStatusView;
  // Written out by hand, so a member added to the struct needs its own entry here.
  static constexpr FieldDesc fields[] = {
      field<&V::protocol_version>("protocol_version", Presence::Required),
      field<&V::unlocked>("unlocked", Presence::Required),
      field<&V::vault_path>("vault_path", Presence::Required),
      field<&V::daemon_reachable>("daemon_reachable", Presence::Required),
      field<&V::outdated_daemon>("outdated_daemon", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct VaultStatusView", fields};
};

}  // namespace tovrik_proto::codec
