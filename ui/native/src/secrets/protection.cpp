/*
 * Changes a secret's view protection, approval mode and allowed paths, with a presence prompt
 * ahead of the changes that need one. Approval and path changes first describe the secret, let a
 * pure comparison decide whether protection drops, prompt only if it does, and then send the new
 * value. View protection skips the comparison and prompts in both directions. An error at one step
 * returns at once, so the change is sent only after the earlier steps succeed.
 */
#include "secrets/protection.hpp"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "ipc/typed_calls.hpp"
#include "presence/gate.hpp"
#include "tovrik_proto/ipc/method.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

namespace method = tovrik_proto::ipc::method;

// Whether `decide` finds the change lowers the protection the secret has now.
// Only the answer outlives this step, so nothing read here is acted on after
// the prompt.
template <class Decide>
Task<bool> lowers_protection(core::Services& svc, const std::string& name, Decide decide) {
  // The caller still needs its name for the prompt text and the final request, so describe gets a
  // copy.
  std::string n = name;
  auto d = co_await ipc::describe(svc.daemon, std::move(n));
  if (!d) co_return std::unexpected(std::move(d.error()));
  co_return decide(d->secret);
}

// The presence gate, asked only when `needed`.
asio::awaitable<std::expected<void, ipc::UiIpcError>> gate_if(core::Services& svc, bool needed,
                                                              std::string reason) {
  if (!needed) co_return std::expected<void, ipc::UiIpcError>{};
  co_return co_await presence::require_biometric(svc, std::move(reason));
}

}  // namespace

bool relaxes_approval(tovrik_proto::ApprovalMode current,
                      tovrik_proto::ApprovalMode next) noexcept {
  // Relies on enumerator values rising from most relaxed to strictest; reordering them would
  // change which changes prompt. Never to ask counts as relaxing, ask to never does not, and
  // neither does keeping the same mode.
  return static_cast<int>(next) < static_cast<int>(current);
}

bool widens_access(std::span<const std::string> current, std::span<const std::string> next) {
  // This test must precede the next one: going from empty to empty is no widening, yet the next
  // test alone would report it as one.
  if (current.empty()) return false;
  if (next.empty()) return true;
  // {/a, /b} to {/a} gives false and {/a} to {/a, /c} gives true; order and repeated paths make no
  // difference.
  return std::ranges::any_of(next, [&](const std::string& path) {
    return std::ranges::find(current, path) == current.end();
  });
}

Task<tovrik_proto::SecretMeta> set_never_reveal(core::Services& svc, SetNeverReveal in) {
  std::string reason = in.value ? fmt::format("Mark {} as view-protected", in.name)
                                : fmt::format("Remove view-protection from {}", in.name);
  auto present = co_await presence::require_biometric(svc, std::move(reason));
  if (!present) co_return std::unexpected(std::move(present.error()));
  co_return co_await ipc::set_never_reveal(svc.daemon, std::move(in.name), in.value);
}

Task<tovrik_proto::SecretMeta> set_approval(core::Services& svc, SetApproval in) {
  const tovrik_proto::ApprovalMode mode = in.mode;
  auto decide = [mode](const tovrik_proto::SecretMeta& s) {
    return relaxes_approval(s.approval, mode);
  };
  auto relaxes = co_await lowers_protection(svc, in.name, decide);
  if (!relaxes) co_return std::unexpected(std::move(relaxes.error()));
  // Built before in.name is moved into the request, and built even when no prompt follows.
  std::string reason = fmt::format("Relax agent approval for {}", in.name);
  auto present = co_await gate_if(svc, *relaxes, std::move(reason));
  if (!present) co_return std::unexpected(std::move(present.error()));
  method::SecretSetApproval request{std::move(in.name), in.mode};
  co_return co_await step_secret(svc.daemon, std::move(request));
}

Task<tovrik_proto::SecretMeta> set_acl(core::Services& svc, SetAcl in) {
  // This refers into the coroutine's own parameter, so it stays valid across the awaits; the list
  // is moved away only in the last call, after decide has run.
  const std::vector<std::string>& paths = in.allowed_paths;
  auto decide = [&paths](const tovrik_proto::SecretMeta& s) {
    return widens_access(s.allowed_paths, paths);
  };
  auto widens = co_await lowers_protection(svc, in.name, decide);
  if (!widens) co_return std::unexpected(std::move(widens.error()));
  std::string reason = fmt::format("Widen where {} can be used", in.name);
  auto present = co_await gate_if(svc, *widens, std::move(reason));
  if (!present) co_return std::unexpected(std::move(present.error()));
  co_return co_await ipc::set_acl(svc.daemon, std::move(in.name), std::move(in.allowed_paths));
}

}  // namespace wenvara_ui_lib::secrets
