/*
 * Wraps single daemon requests in functions that take plain arguments and return just the part of
 * the reply a caller needs. Each request becomes a named Method and goes out through expect_reply,
 * which also checks the kind of the reply; status uses the plain call instead. Changes to a secret
 * share changed_secret, which takes the secret out of the reply. Errors travel back to the caller
 * unchanged, except in status, which folds them into its view.
 */
#include "ipc/typed_calls.hpp"

#include <algorithm>

#include "ipc/call.hpp"
#include "ipc/expect_reply.hpp"

namespace wenvara_ui_lib::ipc {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;

namespace {

using tovrik_proto::ipc::Method;

// The methods that change a secret answer with `describe`; only its secret is kept.
Result<tovrik_proto::SecretMeta> changed_secret(const Endpoint& daemon, Method m) {
  // expect_reply has already turned any other reply kind into an error, so `d` either holds a
  // describe reply or the reason there is none.
  auto d = co_await expect_reply<reply::Describe>(daemon, std::move(m));
  if (!d) co_return std::unexpected(std::move(d.error()));
  co_return std::move(d->secret);
}

}  // namespace

Result<std::vector<tovrik_proto::AuditEntry>> audit_page(const Endpoint& daemon,
                                                         std::uint32_t limit,
                                                         std::uint32_t offset) {
  // A limit of 5000 is sent as 1000 and one of 200 stays 200, while the offset is passed on as
  // given.
  Method m = method::Audit{std::min(limit, kAuditPageCap), offset};
  auto a = co_await expect_reply<reply::Audit>(daemon, std::move(m));
  if (!a) co_return std::unexpected(std::move(a.error()));
  co_return std::move(a->entries);
}

Result<tovrik_proto::SecretMeta> set_rotation(const Endpoint& daemon, std::string name,
                                              std::optional<std::uint32_t> interval_days,
                                              bool clear) {
  Method m = method::SetRotation{std::move(name), interval_days, clear};
  // This function is no coroutine itself: the request is complete before changed_secret's
  // coroutine starts, and that coroutine's awaitable is handed straight to the caller. It still
  // holds `daemon` by reference, so the endpoint must outlive the await.
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::Space> space_update(const Endpoint& daemon, std::string id,
                                         tovrik_proto::SpacePatch patch) {
  Method m = method::SpaceUpdate{std::move(id), std::move(patch)};
  auto s = co_await expect_reply<reply::Space>(daemon, std::move(m));
  if (!s) co_return std::unexpected(std::move(s.error()));
  co_return std::move(s->space);
}

Result<tovrik_proto::SecretMeta> set_inventory(const Endpoint& daemon, std::string name,
                                               tovrik_proto::InventoryPatch patch) {
  Method m = method::SecretSetInventory{std::move(name), std::move(patch)};
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> update_metadata(const Endpoint& daemon, MetadataUpdate u) {
  // The expiry and pin members of this method are left at their defaults here; set_expiry_pinned
  // sends the same method with those filled in. A new metadata member has to be copied here by
  // hand to reach the daemon.
  method::UpdateMetadata m;
  m.name = std::move(u.name);
  m.add_tags = std::move(u.add_tags);
  m.remove_tags = std::move(u.remove_tags);
  m.notes = std::move(u.notes);
  m.clear_notes = u.clear_notes;
  m.env = u.env;
  m.clear_env = u.clear_env;
  m.tier = u.tier;
  m.clear_tier = u.clear_tier;
  Method request = std::move(m);
  return changed_secret(daemon, std::move(request));
}

Result<tovrik_proto::SecretMeta> set_never_reveal(const Endpoint& daemon, std::string name,
                                                  bool value) {
  Method m = method::SecretSetNeverReveal{std::move(name), value};
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> set_expiry_pinned(const Endpoint& daemon, std::string name,
                                                   std::optional<std::string> expires_at,
                                                   bool clear_expires_at,
                                                   std::optional<bool> pinned) {
  // Tags, notes, environment and tier keep their defaults, so this request carries a change to the
  // expiry and the pin alone.
  method::UpdateMetadata m;
  m.name = std::move(name);
  m.expires_at = std::move(expires_at);
  m.clear_expires_at = clear_expires_at;
  m.pinned = pinned;
  Method request = std::move(m);
  return changed_secret(daemon, std::move(request));
}

Result<tovrik_proto::SecretMeta> set_field(const Endpoint& daemon, method::SecretSetField request) {
  // The argument already is one of the request kinds, so converting it to Method is all there is
  // to do.
  Method m = std::move(request);
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> edit_field(const Endpoint& daemon,
                                            method::SecretEditField request) {
  Method m = std::move(request);
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> merge_field(const Endpoint& daemon,
                                             method::SecretMergeField request) {
  Method m = std::move(request);
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> edit_basics(const Endpoint& daemon, method::UpdateBasics request) {
  Method m = std::move(request);
  return changed_secret(daemon, std::move(m));
}

Result<tovrik_proto::SecretMeta> set_acl(const Endpoint& daemon, std::string name,
                                         std::vector<std::string> allowed_paths) {
  Method m = method::SecretSetAcl{std::move(name), std::move(allowed_paths)};
  return changed_secret(daemon, std::move(m));
}

Result<std::vector<tovrik_proto::SecretMeta>> list(const Endpoint& daemon,
                                                   std::optional<std::string> scope) {
  method::List m;
  m.scope = std::move(scope);
  Method request = std::move(m);
  auto l = co_await expect_reply<reply::List>(daemon, std::move(request));
  if (!l) co_return std::unexpected(std::move(l.error()));
  co_return std::move(l->secrets);
}

// Has three outcomes: a status reply fills the view and marks the daemon reachable, a reply of
// another kind gives the default view, and a failed call gives the default view with
// outdated_daemon set where it applies.
asio::awaitable<VaultStatusView> status(const Endpoint& daemon) {
  Method m = method::Status{};
  auto body = co_await call(daemon, std::move(m));
  if (body) {
    // The pointer leads into `body`, which stays alive until the view has been built, so the vault
    // path can be moved out of it.
    if (auto* s = std::get_if<reply::Status>(&*body)) {
      co_return VaultStatusView{s->protocol_version, s->unlocked, std::move(s->vault_path), true,
                                false};
    }
    co_return VaultStatusView{};
  }
  // Null for any failure but a daemon refusal, so the null test must stay ahead of the look at the
  // code. A failed connection leaves both flags false; a refusal with version_mismatch sets
  // outdated_daemon and leaves daemon_reachable false.
  const auto* refused = std::get_if<UiIpcError::Daemon>(&body.error().variant());
  VaultStatusView view;
  view.outdated_daemon = refused != nullptr && refused->code == "version_mismatch";
  co_return view;
}

Result<DescribeResult> describe(const Endpoint& daemon, std::string name) {
  Method m = method::Describe{std::move(name)};
  auto d = co_await expect_reply<reply::Describe>(daemon, std::move(m));
  if (!d) co_return std::unexpected(std::move(d.error()));
  // Unlike changed_secret, this keeps the stats that arrive with the secret. The two moves empty
  // different members of the reply, so their order does not matter.
  co_return DescribeResult{std::move(d->secret), std::move(d->stats)};
}

}  // namespace wenvara_ui_lib::ipc
