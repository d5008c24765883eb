/*
 * Publishes the commands for spaces, parties, projects and a secret's inventory. The arguments
 * arrive in small structs, which the record traits in the middle describe to the codec. Each
 * handler moves its arguments into one function that talks to the daemon endpoint in Services,
 * awaits it and returns its answer or error. Deletes have their empty success turned into null on
 * the way. The table at the end ties each handler to its command name, and commands() hands that
 * table out.
 */
#include "organisation/commands.hpp"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "ipc/typed_calls.hpp"
#include "organisation/parties.hpp"
#include "organisation/projects.hpp"
#include "organisation/spaces.hpp"
#include "tovrik_proto/inventory_patch.hpp"
#include "tovrik_proto/party.hpp"
#include "tovrik_proto/project.hpp"
#include "tovrik_proto/space.hpp"

namespace wenvara_ui_lib::organisation {
namespace {

// Shared by the three deletes and by the describe commands of parties and projects.
struct IdArgs {
  std::string id;
};
// Addresses the secret by name, whereas the patches for spaces, parties and projects go by id.
struct InventoryArgs {
  std::string name;
  tovrik_proto::InventoryPatch patch;
};
// A record to create, under the key `draft`.
template <class Draft>
struct DraftArgs {
  Draft draft;
};
// A change to the record `id`, under the key `patch`; `id` is read first.
template <class Patch>
struct PatchArgs {
  std::string id;
  Patch patch;
};

}  // namespace
}  // namespace wenvara_ui_lib::organisation

namespace tovrik_proto::codec {
using namespace wenvara_ui_lib::organisation;
// A specialisation has to stand in a namespace that encloses the template, so the anonymous
// namespace is closed above and opened again below. The traits come before the handlers and the
// command table, which use these argument types.
template <>
struct RecordTraits<IdArgs> {
  static constexpr FieldDesc fields[] = {field<&IdArgs::id>("id", Presence::Required)};
  static constexpr RecordDesc desc{"struct IdArgs", fields};
};
template <>
struct RecordTraits<InventoryArgs> {
  static constexpr FieldDesc fields[] = {
      field<&InventoryArgs::name>("name", Presence::Required),
      field<&InventoryArgs::patch>("patch", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct InventoryArgs", fields};
};
// One partial specialisation covers the drafts of spaces, parties and projects, so a further kind
// of draft needs no wrapper traits of its own. The struct name in the description is the same for
// all of them and does not tell which record was meant.
template <class Draft>
struct RecordTraits<DraftArgs<Draft>> {
  static constexpr FieldDesc fields[] = {
      field<&DraftArgs<Draft>::draft>("draft", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct DraftArgs", fields};
};
// Works like the traits for DraftArgs: the type of the patch varies, the two keys stay the same.
template <class Patch>
struct RecordTraits<PatchArgs<Patch>> {
  static constexpr FieldDesc fields[] = {
      field<&PatchArgs<Patch>::id>("id", Presence::Required),
      field<&PatchArgs<Patch>::patch>("patch", Presence::Required),
  };
  static constexpr RecordDesc desc{"struct PatchArgs", fields};
};
}  // namespace tovrik_proto::codec

namespace wenvara_ui_lib::organisation {
namespace {

using core::Null;
using core::Services;
using core::Task;
using ipc::UiIpcError;

// A delete answers `ok`; whatever detail it carries, the page gets `null`.
std::expected<Null, UiIpcError> to_null(std::expected<void, UiIpcError> removal) {
  // A failure passes through with its code and message intact; only the success is replaced.
  if (!removal) return std::unexpected(std::move(removal.error()));
  return Null{};
}

// In this and the other handlers `args` is taken by value and so lives in the coroutine's frame
// across the await, while `svc` is a reference and must outlive the command.
Task<tovrik_proto::SecretMeta> set_inventory(InventoryArgs args, Services& svc) {
  // The qualified name selects the daemon request, not this handler of the same name.
  co_return co_await ipc::set_inventory(svc.daemon, std::move(args.name), std::move(args.patch));
}

Task<std::vector<tovrik_proto::SpaceWithMembers>> space_list(core::NoArgs, Services& svc) {
  co_return co_await list_spaces(svc.daemon);
}

Task<tovrik_proto::Space> space_create(DraftArgs<tovrik_proto::SpaceDraft> args, Services& svc) {
  co_return co_await create_space(svc.daemon, std::move(args.draft));
}

Task<tovrik_proto::Space> space_update(PatchArgs<tovrik_proto::SpacePatch> args, Services& svc) {
  // The update goes straight to the ipc layer, while the other space commands use functions of
  // this namespace.
  co_return co_await ipc::space_update(svc.daemon, std::move(args.id), std::move(args.patch));
}

Task<Null> space_delete(IdArgs args, Services& svc) {
  // The removal is awaited to its end before to_null sees the outcome, so null is returned only
  // for a delete that succeeded.
  co_return to_null(co_await delete_space(svc.daemon, std::move(args.id)));
}

Task<std::vector<tovrik_proto::Party>> party_list(core::NoArgs, Services& svc) {
  co_return co_await list_parties(svc.daemon);
}

Task<tovrik_proto::Party> party_create(DraftArgs<tovrik_proto::PartyDraft> args, Services& svc) {
  co_return co_await create_party(svc.daemon, std::move(args.draft));
}

Task<tovrik_proto::Party> party_describe(IdArgs args, Services& svc) {
  co_return co_await describe_party(svc.daemon, std::move(args.id));
}

Task<tovrik_proto::Party> party_update(PatchArgs<tovrik_proto::PartyPatch> args, Services& svc) {
  co_return co_await update_party(svc.daemon, std::move(args.id), std::move(args.patch));
}

Task<Null> party_delete(IdArgs args, Services& svc) {
  co_return to_null(co_await delete_party(svc.daemon, std::move(args.id)));
}

Task<std::vector<tovrik_proto::Project>> project_list(core::NoArgs, Services& svc) {
  co_return co_await list_projects(svc.daemon);
}

Task<tovrik_proto::Project> project_create(DraftArgs<tovrik_proto::ProjectDraft> args,
                                           Services& svc) {
  co_return co_await create_project(svc.daemon, std::move(args.draft));
}

Task<tovrik_proto::Project> project_describe(IdArgs args, Services& svc) {
  co_return co_await describe_project(svc.daemon, std::move(args.id));
}

Task<tovrik_proto::Project> project_update(PatchArgs<tovrik_proto::ProjectPatch> args,
                                           Services& svc) {
  co_return co_await update_project(svc.daemon, std::move(args.id), std::move(args.patch));
}

Task<Null> project_delete(IdArgs args, Services& svc) {
  co_return to_null(co_await delete_project(svc.daemon, std::move(args.id)));
}

// The string is the name a command is registered under, and it need not match the function. The
// array takes its size from the list, so a new command needs its handler and one line here; a
// handler left out is not part of what commands() returns.
constexpr std::array kCommands = {
    core::command<&set_inventory>("set_inventory"),
    core::command<&space_list>("space_list"),
    core::command<&space_create>("space_create"),
    core::command<&space_update>("space_update"),
    core::command<&space_delete>("space_delete"),
    core::command<&party_list>("party_list"),
    core::command<&party_create>("party_create"),
    core::command<&party_describe>("party_describe"),
    core::command<&party_update>("party_update"),
    core::command<&party_delete>("party_delete"),
    core::command<&project_list>("project_list"),
    core::command<&project_create>("project_create"),
    core::command<&project_describe>("project_describe"),
    core::command<&project_update>("project_update"),
    core::command<&project_delete>("project_delete"),
};

}  // namespace

// The span points at a table with static storage, so it stays valid for as long as the program
// runs.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::organisation
