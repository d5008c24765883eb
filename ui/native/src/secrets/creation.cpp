/*
 * Creates secrets and replaces their values by sending requests to the daemon, with the value
 * either given by the caller or generated here. Each path first checks what it can locally,
 * encodes the value as base64 into one request and drops the plain copy before waiting for the
 * reply. The simple creations share add_then_protect and the replacements share replace_value.
 * Creation with fields sends everything in one request, then runs complete_creation and tries to
 * delete the secret if a follow-up step fails. The endpoint and random source are held by
 * reference, so they must outlive the returned task.
 */
#include "secrets/creation.hpp"

#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ipc/typed_calls.hpp"
#include "secrets/generator.hpp"
#include "secrets/kinds.hpp"
#include "tovrik_proto/ipc/method.hpp"
#include "tovrik_proto/ipc/response_body.hpp"
#include "tovrik_proto/text/base64.hpp"
#include "tovrik_proto/text/white_space.hpp"

namespace wenvara_ui_lib::secrets {
namespace {

namespace method = tovrik_proto::ipc::method;
namespace reply = tovrik_proto::ipc::reply;
using ipc::UiIpcError;
using tovrik_proto::SecretString;
using tovrik_proto::text::encode_base64;
using tovrik_proto::text::trim_white_space;

// Inclusive limit. The error text in add_secret_with_fields spells the same number out, so the two
// have to change together.
constexpr std::uint32_t kMaxRotationDays = 3650;

// Serves both argument structs that carry the generator settings flat, relying just on matching
// member names. Absent options stay absent, which leaves the defaults to the generator.
template <class Args>
GenerateSpec settings_of(const Args& a) {
  return {.style = a.style,
          .length = a.length,
          .lowercase = a.lowercase,
          .uppercase = a.uppercase,
          .digits = a.digits,
          .symbols = a.symbols,
          .words = a.words};
}

// Makes blank text count as not given: "  prod " becomes "prod", while "   " becomes nullopt.
// Callers can then test the optional alone to decide whether a request is needed.
std::optional<std::string> trimmed_or_absent(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  const std::string_view t = trim_white_space(*text);
  if (t.empty()) return std::nullopt;
  return std::string(t);
}

// `add` and, when asked, view protection; no roll-back.
Task<core::Null> add_then_protect(const ipc::Endpoint& daemon, std::string name,
                                  tovrik_proto::SecretKind kind, std::optional<std::string> scope,
                                  std::optional<std::string> purpose, SecretString value,
                                  bool never_reveal) {
  // The name is copied, not moved, because the protection step below still needs it.
  method::Add add{name, kind, std::move(scope), std::move(purpose), encode_base64(value.view())};
  value = SecretString();  // released now, wiped over its whole capacity
  auto added = co_await step<reply::Ok>(daemon, std::move(add));
  if (!added) co_return std::unexpected(std::move(added.error()));
  if (never_reveal) {
    auto protect = co_await ipc::set_never_reveal(daemon, std::move(name), true);
    if (!protect) co_return std::unexpected(std::move(protect.error()));
  }
  co_return core::Null{};
}

// Does no check of its own: one caller refuses an empty value first, the other passes a generated
// one.
Task<core::Null> replace_value(const ipc::Endpoint& daemon, std::string name, SecretString value) {
  method::Update update{std::move(name), encode_base64(value.view())};
  value = SecretString();  // released now, wiped over its whole capacity
  co_return co_await step_unit<reply::Ok>(daemon, std::move(update));
}

// A field the creation form filled in: a slug that is not blank and a value
// that is not empty (a value of spaces counts).
bool has_content(const NewFieldInput& f) {
  // Both the required-field check and the building of the request use this test, so a field that
  // satisfies a requirement is also one that gets sent.
  return !trim_white_space(f.slug).empty() && !f.value.empty();
}

// The follow-up steps of a creation, in order, each only when its input is
// present; the first failure is returned.
Task<core::Null> complete_creation(const ipc::Endpoint& daemon, const std::string& name,
                                   bool never_reveal, const CreateMetadata& meta) {
  // Protection comes first, so a secret left behind by a later failed step already has it.
  if (never_reveal) {
    std::string n = name;
    auto r = co_await ipc::set_never_reveal(daemon, std::move(n), true);
    if (!r) co_return std::unexpected(std::move(r.error()));
  }

  ipc::MetadataUpdate update{.name = name};
  // Blank tags are dropped; duplicates are passed on as given.
  for (const std::string& tag : meta.tags) {
    const std::string_view t = trim_white_space(tag);
    if (!t.empty()) update.add_tags.emplace_back(t);
  }
  update.notes = trimmed_or_absent(meta.notes);
  update.env = meta.env;
  update.tier = meta.tier;
  // Sent only when something besides the name is set. One tag of spaces with blank notes and no
  // env or tier leaves the update empty, and the request is skipped.
  if (!update.add_tags.empty() || update.notes || update.env || update.tier) {
    auto r = co_await ipc::update_metadata(daemon, std::move(update));
    if (!r) co_return std::unexpected(std::move(r.error()));
  }

  tovrik_proto::InventoryPatch inventory;
  inventory.provider = trimmed_or_absent(meta.provider);
  inventory.client = trimmed_or_absent(meta.client);
  inventory.project = trimmed_or_absent(meta.project);
  // One non-blank value is enough to send the patch; the other two then travel as absent.
  if (inventory.provider || inventory.client || inventory.project) {
    std::string n = name;
    auto r = co_await ipc::set_inventory(daemon, std::move(n), std::move(inventory));
    if (!r) co_return std::unexpected(std::move(r.error()));
  }

  // The caller checked the range before creating the secret, so a bad interval does not surface
  // here as a failure that needs undoing.
  if (meta.rotation_days) {
    std::string n = name;
    auto r = co_await ipc::set_rotation(daemon, std::move(n), meta.rotation_days, false);
    if (!r) co_return std::unexpected(std::move(r.error()));
  }

  const std::string_view space = meta.space_id ? trim_white_space(*meta.space_id) : "";
  if (!space.empty()) {
    // Membership is recorded on the space, whose include list gains the secret's name. As this
    // step is last, no later failure can lead to the secret's deletion after its name was added.
    std::string id(space);
    tovrik_proto::SpacePatch patch;
    patch.add_include.push_back(name);
    auto r = co_await ipc::space_update(daemon, std::move(id), std::move(patch));
    if (!r) co_return std::unexpected(std::move(r.error()));
  }
  co_return core::Null{};
}

}  // namespace

// The kind is parsed before the request is built, so an unknown kind ends the call with nothing
// sent.
Task<core::Null> add_secret(const ipc::Endpoint& daemon, AddSecret in) {
  auto kind = parse_secret_kind(in.kind);
  if (!kind) co_return std::unexpected(std::move(kind.error()));
  co_return co_await add_then_protect(daemon, std::move(in.name), *kind, std::move(in.scope),
                                      std::move(in.purpose), std::move(in.value), in.never_reveal);
}

// Generation finishes before the first request, so an unknown style or a failed random draw
// creates no secret. The caller gets no copy of the generated value.
Task<core::Null> generate_and_add_secret(const ipc::Endpoint& daemon, GenerateAndAddSecret in,
                                         const RandomSource& random) {
  auto kind = parse_secret_kind(in.kind);
  if (!kind) co_return std::unexpected(std::move(kind.error()));
  const GenerateSpec settings = settings_of(in);
  auto value = generate_from_spec(settings, random);
  if (!value) co_return std::unexpected(std::move(value.error()));
  co_return co_await add_then_protect(daemon, std::move(in.name), *kind, std::move(in.scope),
                                      std::move(in.purpose), std::move(*value), in.never_reveal);
}

// Runs in two phases. Kind, required fields, rotation range and value are settled before the first
// request, so their errors need no undo; once the daemon has confirmed the creation, a failed step
// has a secret to remove.
Task<core::Null> add_secret_with_fields(const ipc::Endpoint& daemon, AddSecretWithFields in,
                                        const RandomSource& random) {
  auto kind = parse_secret_kind(in.kind);
  if (!kind) co_return std::unexpected(std::move(kind.error()));
  const CreateMetadata meta = in.metadata.value_or(CreateMetadata{});

  // Slugs are trimmed here just as they are for the request, so the check sees the names that will
  // be sent. A row with a slug but no value is left out and does not satisfy a required field.
  std::vector<std::string> slugs;
  for (const NewFieldInput& f : in.fields) {
    if (has_content(f)) slugs.emplace_back(trim_white_space(f.slug));
  }
  if (auto missing = missing_required_fields(*kind, slugs); !missing.empty()) {
    co_return std::unexpected(
        UiIpcError::local("missing_required_fields",
                          fmt::format("required field(s) missing: {}", fmt::join(missing, ", "))));
  }
  // An absent interval skips the check; 1 and 3650 pass, 0 and 3651 are refused.
  if (meta.rotation_days && (*meta.rotation_days < 1 || *meta.rotation_days > kMaxRotationDays)) {
    co_return std::unexpected(
        UiIpcError::local("bad_argument", "rotation interval must be between 1 and 3650 days"));
  }

  SecretString value;
  if (in.generate) {
    in.value.reset();  // the generated value wins; the given one is wiped now
    auto generated = generate_from_spec(*in.generate, random);
    if (!generated) co_return std::unexpected(std::move(generated.error()));
    value = std::move(*generated);
  } else if (in.value) {
    value = std::move(*in.value);
    in.value.reset();
  }
  // Also catches the case where neither a value nor generator settings were given. The error has
  // the Daemon form although no request was sent.
  if (value.empty()) {
    co_return std::unexpected(UiIpcError::Daemon{"empty_value", "the value cannot be empty"});
  }

  // The name is copied because the follow-up steps and a possible delete still use it.
  method::AddWithFields add{
      in.name, *kind, std::move(in.scope), std::move(in.purpose), encode_base64(value.view()), {}};
  value = SecretString();  // released now, wiped over its whole capacity
  for (const NewFieldInput& f : in.fields) {
    if (!has_content(f)) continue;
    add.fields.push_back({.slug = std::string(trim_white_space(f.slug)),
                          .kind = f.kind,
                          .label = trimmed_or_absent(f.label),
                          .value_b64 = encode_base64(f.value.view())});
  }
  // The request now holds the encoded copies, so the plain field values are released before the
  // wait for the daemon.
  in.fields.clear();
  auto created = co_await step<reply::Ok>(daemon, std::move(add));
  // An error at this step is returned without a delete; the undo below is for failures after a
  // confirmed creation.
  if (!created) co_return std::unexpected(std::move(created.error()));

  auto completed = co_await complete_creation(daemon, in.name, in.never_reveal, meta);
  if (completed) co_return core::Null{};

  // The caller gets the follow-up step's error text, while the code tells whether the delete
  // worked. If setting the rotation fails and the delete succeeds, the result is
  // create_rolled_back with the rotation error's text; an error from the delete itself is not
  // passed on.
  const std::string failure = completed.error().display();
  method::Delete undo{std::move(in.name)};
  auto deleted = co_await step<reply::Ok>(daemon, std::move(undo));
  co_return std::unexpected(
      UiIpcError::local(deleted ? "create_rolled_back" : "create_incomplete", failure));
}

Task<core::Null> update_secret_value(const ipc::Endpoint& daemon, UpdateSecretValue in) {
  if (in.value.empty()) {
    co_return std::unexpected(UiIpcError::Daemon{"empty_value", "the new value cannot be empty"});
  }
  co_return co_await replace_value(daemon, std::move(in.name), std::move(in.value));
}

// The update is sent only after generation succeeds, so a generator error leaves the stored value
// as it was.
Task<core::Null> generate_and_replace_secret_value(const ipc::Endpoint& daemon,
                                                   GenerateAndReplaceSecretValue in,
                                                   const RandomSource& random) {
  const GenerateSpec settings = settings_of(in);
  auto value = generate_from_spec(settings, random);
  if (!value) co_return std::unexpected(std::move(value.error()));
  co_return co_await replace_value(daemon, std::move(in.name), std::move(*value));
}

}  // namespace wenvara_ui_lib::secrets
