#include "platform/plugin_commands.hpp"

#include <array>
#include <atomic>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "shell/acl.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::platform {
namespace {

using bridge::Reply;
using bridge::WindowLabel;

// The shell commands this shell has; other granted ones are "not found".
constexpr std::array<std::string_view, 3> kImplemented = {
    "plugin:app|version", "plugin:event|listen", "plugin:event|unlisten"};

// Ids of page listeners; the page keeps the callbacks, so only the id matters.
std::atomic<std::uint32_t> next_listener_id{1};

}  // namespace

bool handle_plugin_command(bridge::Invocation& inv, const AppContext& context) {
  const shell::AclDecision decision =
      shell::check_command(bridge::window_label_name(inv.window), inv.command, kImplemented);
  if (std::holds_alternative<shell::RunAppCommand>(decision)) return false;
  if (const auto* refused = std::get_if<shell::RefuseCommand>(&decision)) {
    inv.reply(Reply::error_text(refused->error));
    return true;
  }
  const std::string_view name = inv.command;
  if (name == "plugin:app|version") {
    inv.reply(Reply::success(tovrik_proto::codec::to_json(std::string(context.version))));
  } else if (name == "plugin:event|listen") {
    inv.reply(Reply::success(fmt::format("{}", next_listener_id.fetch_add(1))));
  } else {  // plugin:event|unlisten
    inv.reply(Reply::null());
  }
  return true;
}

}  // namespace wenvara_ui_lib::platform
