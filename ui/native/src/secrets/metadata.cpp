/*
 * Forwards metadata edits to the daemon, one call per edit. Expiry and pin share a single daemon
 * call, and each setter fills only its own half and passes neutral values for the other. An expiry
 * text is first sorted into a value to set or a request to clear.
 */
#include "secrets/metadata.hpp"

#include <utility>

#include "ipc/typed_calls.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::secrets {

ExpiryChange expiry_change(std::optional<std::string> text) {
  // The null test must come first, since reading an empty optional is undefined. Trimming only
  // picks the case: "  " gives {nullopt, true}, while " x " goes on with its spaces.
  if (!text || tovrik_proto::text::trim_white_space(*text).empty()) return {std::nullopt, true};
  return {std::move(text), false};
}

Task<tovrik_proto::SecretMeta> update_secret_metadata(const ipc::Endpoint& daemon,
                                                      UpdateSecretMetadata in) {
  ipc::MetadataUpdate update{.name = std::move(in.name),
                             .add_tags = std::move(in.add_tags),
                             .remove_tags = std::move(in.remove_tags),
                             .notes = std::move(in.notes),
                             .clear_notes = in.clear_notes,
                             .env = in.env,
                             .clear_env = in.clear_env,
                             .tier = in.tier,
                             .clear_tier = in.clear_tier};
  co_return co_await ipc::update_metadata(daemon, std::move(update));
}

Task<tovrik_proto::SecretMeta> set_secret_expiry(const ipc::Endpoint& daemon, SetSecretExpiry in) {
  ExpiryChange change = expiry_change(std::move(in.expires_at));
  // The closing nullopt leaves the pin without a new value, so this call speaks about the expiry
  // alone.
  co_return co_await ipc::set_expiry_pinned(
      daemon, std::move(in.name), std::move(change.expires_at), change.clear, std::nullopt);
}

Task<tovrik_proto::SecretMeta> set_secret_pinned(const ipc::Endpoint& daemon, SetSecretPinned in) {
  // No text together with clear set to false asks for no expiry change; passing true instead would
  // ask to remove the expiry.
  std::optional<std::string> no_expiry;
  co_return co_await ipc::set_expiry_pinned(daemon, std::move(in.name), std::move(no_expiry), false,
                                            in.pinned);
}

Task<tovrik_proto::SecretMeta> set_rotation(const ipc::Endpoint& daemon, SetRotation in) {
  co_return co_await ipc::set_rotation(daemon, std::move(in.name), in.interval_days, in.clear);
}

}  // namespace wenvara_ui_lib::secrets
