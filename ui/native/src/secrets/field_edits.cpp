/*
 * Turns each edit of a secret's fields, kind or basics into one daemon request and passes back the
 * changed secret or the error. Arguments are moved out of the struct that the coroutine owns,
 * without trimming or checks on this side. Removing, reordering and retyping go through
 * step_secret, which unpacks the describe reply; the other edits use the typed ipc calls. The
 * functions share no state.
 */
#include "secrets/field_edits.hpp"

#include <utility>

#include "ipc/typed_calls.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/text/base64.hpp"

namespace wenvara_ui_lib::secrets {

namespace method = tovrik_proto::ipc::method;

Task<SecretMeta> set_secret_field(const ipc::Endpoint& daemon, SetSecretField in) {
  method::SecretSetField request;
  request.name = std::move(in.name);
  request.field = std::move(in.field);
  request.kind = in.kind;
  request.label = std::move(in.label);
  // Encoding only reads the value, so the plain text stays in the argument until it is cleared
  // below.
  request.value_b64 = tovrik_proto::text::encode_base64(in.value.view());
  // The result is kept in a local instead of being returned directly, so the clearing below runs
  // after a success and after an error alike.
  auto changed = co_await ipc::set_field(daemon, std::move(request));
  in.value = ValueText();  // the reply is in: the value goes now, wiped over its whole capacity
  co_return std::move(changed);
}

Task<SecretMeta> edit_secret_field(const ipc::Endpoint& daemon, EditSecretField in) {
  method::SecretEditField request;
  request.name = std::move(in.name);
  request.field = std::move(in.field);
  request.new_name = std::move(in.new_name);
  request.new_kind = in.new_kind;
  request.new_label = std::move(in.new_label);
  // The request takes a plain bool, so an absent flag is sent as false. A new label given together
  // with this flag is passed on as it stands.
  request.clear_label = in.clear_label.value_or(false);
  co_return co_await ipc::edit_field(daemon, std::move(request));
}

Task<SecretMeta> remove_secret_field(const ipc::Endpoint& daemon, RemoveSecretField in) {
  method::SecretRemoveField request{std::move(in.name), std::move(in.field)};
  co_return co_await step_secret(daemon, std::move(request));
}

Task<SecretMeta> reorder_secret_fields(const ipc::Endpoint& daemon, ReorderSecretFields in) {
  // The list is forwarded as given; repeated or left-out fields are not looked for here.
  method::SecretReorderFields request{std::move(in.name), std::move(in.order)};
  co_return co_await step_secret(daemon, std::move(request));
}

Task<SecretMeta> merge_secret_field(const ipc::Endpoint& daemon, MergeSecretField in) {
  method::SecretMergeField request;
  request.source = std::move(in.source);
  request.source_field = std::move(in.source_field);
  request.target = std::move(in.target);
  request.field = std::move(in.field);
  request.kind = in.kind;
  request.label = std::move(in.label);
  // Without an explicit true, the request does not ask for the source to be consumed.
  request.consume = in.consume.value_or(false);
  co_return co_await ipc::merge_field(daemon, std::move(request));
}

Task<SecretMeta> retype_secret(const ipc::Endpoint& daemon, RetypeSecret in) {
  method::SecretRetype request{std::move(in.name), in.kind};
  co_return co_await step_secret(daemon, std::move(request));
}

Task<SecretMeta> edit_secret_basics(const ipc::Endpoint& daemon, EditSecretBasics in) {
  // Filled by position, each text followed by its clear flag. Purpose and scope have the same
  // types, so swapping the pairs would still compile.
  method::UpdateBasics request{std::move(in.name), std::move(in.purpose), in.clear_purpose,
                               std::move(in.scope), in.clear_scope};
  co_return co_await ipc::edit_basics(daemon, std::move(request));
}

}  // namespace wenvara_ui_lib::secrets
