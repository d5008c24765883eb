/*
 * Holds the handlers for shell commands and the table that ties each to its key. The argument
 * structs and their RecordTraits describe what a page sends, core::command binds a handler to a
 * key, and commands() gives out the table. The plain handlers return a value or a TextError, while
 * the two dialog handlers return nothing and answer through a ReplyChannel, which they pass on to
 * the shell once their checks succeed.
 */
#include "shell/commands.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/path_arg.hpp"
#include "core/shell.hpp"
#include "shell/dialog_options.hpp"
#include "shell/path_service.hpp"

// The shell's own commands ("plugin:<group>|<command>"), which the access
// list gates to the main window. Granted ones missing here are "not found".

namespace wenvara_ui_lib::shell {
namespace {
struct ResolveDirectoryArgs {
  std::uint32_t directory = 0;
  std::optional<std::string> path;
};
struct JoinArgs {
  std::vector<std::string> paths;
};
template <class Options>
struct DialogArgs {
  Options options;
};
}  // namespace
}  // namespace wenvara_ui_lib::shell

// These specialisations cannot be written inside wenvara_ui_lib, so that namespace is closed
// first. They must stand before kCommands, whose handlers take these argument types.
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::shell::ResolveDirectoryArgs> {
  using A = wenvara_ui_lib::shell::ResolveDirectoryArgs;
  static constexpr FieldDesc fields[] = {
      field<&A::directory>("directory", Presence::Required),
      field<&A::path>("path", Presence::Optional),
  };
  static constexpr RecordDesc desc{"struct ResolveDirectoryArgs", fields};
};
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::shell::JoinArgs> {
  using A = wenvara_ui_lib::shell::JoinArgs;
  static constexpr FieldDesc fields[] = {field<&A::paths>("paths", Presence::Required)};
  static constexpr RecordDesc desc{"struct JoinArgs", fields};
};
// One partial specialisation serves both dialogs, whose settings sit one level down under the
// options key.
template <class Options>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::shell::DialogArgs<Options>> {
  using A = wenvara_ui_lib::shell::DialogArgs<Options>;
  static constexpr FieldDesc fields[] = {field<&A::options>("options", Presence::Required)};
  static constexpr RecordDesc desc{"struct DialogArgs", fields};
};

namespace wenvara_ui_lib::shell {
namespace {

using core::TextError;
template <class T>
using Sync = std::expected<T, TextError>;

Sync<std::string> version(core::NoArgs, core::Services& svc) {
  return svc.version;
}

// The reply is just the shell's next listener id; with NoArgs the handler does not see which event
// was asked for.
Sync<std::uint32_t> listen(core::NoArgs, core::Services& svc) {
  return svc.shell.next_listener_id();
}

// Answers null without calling the shell, so no id is checked or released here.
Sync<core::Null> unlisten(core::NoArgs, core::Services&) {
  return core::Null{};
}

Sync<std::string> resolve(ResolveDirectoryArgs args, core::Services&) {
  auto resolved = resolve_directory(args.directory, args.path, process_path_environment());
  if (!resolved) return std::unexpected(TextError{std::move(resolved.error())});
  return std::move(*resolved);
}

Sync<std::string> join(JoinArgs args, core::Services&) {
  return join_paths(args.paths);
}

constexpr std::string_view kNoWindow = "the calling webview is not a window";

void open_dialog(DialogArgs<OpenDialogOptions> args, core::Services&, const core::Caller& caller,
                 core::ReplyChannel reply) {
  // A missing default path is checked as an empty string. This comes before the window test, so a
  // bad path is reported even when there is no shell to open a dialog.
  if (auto path = core::check_path_arg(args.options.default_path.value_or("")); !path) {
    return reply(core::encode_error(path.error()));
  }
  if (caller.shell == nullptr) return reply(core::Reply::error_text(kNoWindow));
  // The reply channel is moved away here and must not be used afterwards; the early returns above
  // answer it themselves.
  caller.shell->open_file_dialog(caller.window, args.options, std::move(reply));
}

void save_dialog(DialogArgs<SaveDialogOptions> args, core::Services&, const core::Caller& caller,
                 core::ReplyChannel reply) {
  if (auto path = core::check_path_arg(args.options.default_path.value_or("")); !path) {
    return reply(core::encode_error(path.error()));
  }
  if (caller.shell == nullptr) return reply(core::Reply::error_text(kNoWindow));
  caller.shell->save_file_dialog(caller.window, args.options, std::move(reply));
}

// Each key must match one in GRANTED in acl.cpp to the letter, or check_command refuses it before
// asking whether it is implemented.
constexpr std::array kCommands = {
    core::command<&version>("plugin:app|version"),
    core::command<&listen>("plugin:event|listen"),
    core::command<&unlisten>("plugin:event|unlisten"),
    core::command<&resolve>("plugin:path|resolve_directory"),
    core::command<&join>("plugin:path|join"),
    core::command<&open_dialog>("plugin:dialog|open"),
    core::command<&save_dialog>("plugin:dialog|save"),
};

}  // namespace

std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::shell
