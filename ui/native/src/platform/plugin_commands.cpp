/*
 * Answers the page's calls to the shell's "plugin:" commands: the version, path work, file dialogs
 * and event listener ids. handle_plugin_command first puts the calling window's label and the
 * command name to the access check, then picks the code to run by name. Helpers read their
 * arguments from the invocation and turn an unreadable one into an error reply. Path and version
 * replies are made on the spot, while a dialog is handed the reply function itself.
 */
#include "platform/plugin_commands.hpp"

#include <array>
#include <atomic>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "bridge/args.hpp"
#include "platform/file_dialogs.hpp"
#include "platform/gtk_shell.hpp"
#include "shell/acl.hpp"
#include "shell/path_service.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using bridge::Reply;
using bridge::WindowLabel;

// The shell commands this shell has; other granted ones are "not found".
constexpr std::array<std::string_view, 7> kImplemented = {
    "plugin:app|version",    "plugin:event|listen",
    "plugin:event|unlisten", "plugin:path|resolve_directory",
    "plugin:path|join",      "plugin:dialog|open",
    "plugin:dialog|save"};

// Ids of page listeners; the page keeps the callbacks, so only the id matters.
std::atomic<std::uint32_t> next_listener_id{1};

// The calling window, which a dialog is modal to; none when headless.
GtkWindow* calling_window(const bridge::Invocation& inv) {
  auto* shell = dynamic_cast<GtkShell*>(inv.shell);
  return shell != nullptr ? shell->window(inv.window) : nullptr;
}

// Both arguments are read before the lookup, so a bad one is answered with its own error text and
// never reaches shell::resolve_directory.
Reply resolve_directory(const bridge::Invocation& inv) {
  auto directory = bridge::required_arg<std::uint32_t>(inv, "directory");
  if (!directory) return Reply::error_text(directory.error().text);
  auto path = bridge::optional_arg<std::string>(inv, "path");
  if (!path) return Reply::error_text(path.error().text);
  auto resolved = shell::resolve_directory(*directory, *path, shell::process_path_environment());
  if (!resolved) return Reply::error_text(resolved.error());
  return Reply::success(tovrik_proto::codec::to_json(*resolved));
}

Reply join(const bridge::Invocation& inv) {
  auto paths = bridge::required_arg<std::vector<std::string>>(inv, "paths");
  if (!paths) return Reply::error_text(paths.error().text);
  return Reply::success(tovrik_proto::codec::to_json(shell::join_paths(*paths)));
}

// Shows the dialog, or answers at once when its options cannot be read.
template <class Options>
void run_dialog(bridge::Invocation& inv,
                void (*dialog)(GtkWindow*, const Options&, std::function<void(Reply)>)) {
  // The options type decides which dialog function fits. inv.reply is passed along to it, so the
  // answer may come after this has returned.
  auto options = bridge::required_arg<Options>(inv, "options");
  if (!options) return inv.reply(Reply::error_text(options.error().text));
  dialog(calling_window(inv), *options, inv.reply);
}

}  // namespace

bool handle_plugin_command(bridge::Invocation& inv, const AppContext& context) {
  const shell::AclDecision decision =
      shell::check_command(bridge::window_label_name(inv.window), inv.command, kImplemented);
  if (std::holds_alternative<shell::RunAppCommand>(decision)) return false;
  if (const auto* refused = std::get_if<shell::RefuseCommand>(&decision)) {
    inv.reply(Reply::error_text(refused->error));
    return true;
  }
  // These branches must keep step with kImplemented: a name added there without a branch here
  // would end in the last else and be answered with null.
  const std::string_view name = inv.command;
  if (name == "plugin:app|version") {
    inv.reply(Reply::success(tovrik_proto::codec::to_json(std::string(context.version))));
  } else if (name == "plugin:path|resolve_directory") {
    inv.reply(resolve_directory(inv));
  } else if (name == "plugin:path|join") {
    inv.reply(join(inv));
  } else if (name == "plugin:dialog|open") {
    run_dialog<OpenDialogOptions>(inv, &open_file_dialog);
  } else if (name == "plugin:dialog|save") {
    run_dialog<SaveDialogOptions>(inv, &save_file_dialog);
  } else if (name == "plugin:event|listen") {
    // fetch_add returns the value before the addition, so the first listener gets 1 and the next
    // 2.
    inv.reply(Reply::success(fmt::format("{}", next_listener_id.fetch_add(1))));
  } else {  // plugin:event|unlisten
    // Listening stores nothing here but the counter, so there is no entry to remove.
    inv.reply(Reply::null());
  }
  return true;
}

}  // namespace wenvara_ui_lib::platform
