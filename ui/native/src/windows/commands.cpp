/*
 * Carries out the page's window commands: handlers take decoded arguments and pass the work to a
 * shell. Those that show, hide or focus windows go through the caller's shell pointer, which can
 * be null; the blur flag and the shortcut status go through the shell state in the services. The
 * table at the end pairs the handlers with their names, and `commands` hands it out.
 */
#include "windows/commands.hpp"

#include <array>
#include <string>

#include "core/shell.hpp"
#include "core/stderr_print.hpp"
#include "tovrik_proto/codec/codec.hpp"

// Headless (no shell) the windows do not exist, so every window command is a
// no-op that still answers.

namespace wenvara_ui_lib::windows {
namespace {
struct NameArgs {
  std::string name;
};
struct SuspendArgs {
  bool suspended = false;
};
}  // namespace
}  // namespace wenvara_ui_lib::windows

// These sit outside the unnamed namespace because a specialization has to be declared in a
// namespace that encloses its template. They also have to come before the first code that makes
// use of them.
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::windows::NameArgs> {
  using A = wenvara_ui_lib::windows::NameArgs;
  static constexpr FieldDesc fields[] = {field<&A::name>("name", Presence::Required)};
  static constexpr RecordDesc desc{"struct NameArgs", fields};
};
template <>
struct tovrik_proto::codec::RecordTraits<wenvara_ui_lib::windows::SuspendArgs> {
  using A = wenvara_ui_lib::windows::SuspendArgs;
  static constexpr FieldDesc fields[] = {field<&A::suspended>("suspended", Presence::Required)};
  static constexpr RecordDesc desc{"struct SuspendArgs", fields};
};

namespace wenvara_ui_lib::windows {
namespace {

using core::Caller;
using core::Null;
using core::Services;
using core::WindowLabel;
using Done = std::expected<Null, core::TextError>;

Done show_main_window_cmd(core::NoArgs, Services&, const Caller& caller) {
  if (caller.shell != nullptr) caller.shell->show_main_window();
  return Null{};
}

Done popover_hide(core::NoArgs, Services&, const Caller& caller) {
  if (caller.shell != nullptr) caller.shell->hide_window(WindowLabel::Popover);
  return Null{};
}

Done quick_access_hide(core::NoArgs, Services&, const Caller& caller) {
  if (caller.shell != nullptr) caller.shell->hide_window(WindowLabel::QuickAccess);
  return Null{};
}

Done quick_access_toggle(core::NoArgs, Services&, const Caller& caller) {
  if (caller.shell != nullptr) caller.shell->toggle_quick_access();
  return Null{};
}

Done open_secret_in_main(NameArgs args, Services&, const Caller& caller) {
  if (caller.shell == nullptr) return Null{};
  caller.shell->hide_window(WindowLabel::QuickAccess);
  caller.shell->hide_window(WindowLabel::Popover);
  caller.shell->show_main_window();
  // The name travels as JSON text. A page that is not loaded costs only a warning: the windows
  // have already changed by now, and the command still answers success.
  if (!caller.shell->emit_to(WindowLabel::Main, "open-secret",
                             tovrik_proto::codec::to_json(args.name))) {
    core::print_stderr("WARN could not ask the main window to open a secret error=\"{}\"\n",
                       "the main window's page is not loaded");
  }
  return Null{};
}

// The page suspends hiding on blur around an action whose system prompt takes
// the focus, then gets the focus back.
Done set_blur_hide_suspended(SuspendArgs args, Services& svc, const Caller& caller) {
  // Checked first, so a refused call leaves the flag unchanged.
  if (caller.shell == nullptr) {
    return std::unexpected(core::TextError{"the calling webview is not a window"});
  }
  svc.shell.set_blur_hide_suspended(args.suspended);
  // Focus returns only when the suspension ends, and it goes to the caller's own window.
  if (!args.suspended) caller.shell->focus_if_visible(caller.window);
  return Null{};
}

Done quit_app(core::NoArgs, Services&, const Caller& caller) {
  if (caller.shell != nullptr) caller.shell->quit(0);
  return Null{};
}

// Reads the services alone and takes no caller, so it needs no shell pointer.
std::expected<std::optional<std::string>, core::TextError> quick_access_shortcut_status(
    core::NoArgs, Services& svc) {
  return svc.shell.active_shortcut();
}

constexpr std::array kCommands = {
    core::command<&show_main_window_cmd>("show_main_window_cmd"),
    core::command<&popover_hide>("popover_hide"),
    core::command<&quick_access_hide>("quick_access_hide"),
    core::command<&quick_access_toggle>("quick_access_toggle"),
    core::command<&open_secret_in_main>("open_secret_in_main"),
    core::command<&set_blur_hide_suspended>("set_blur_hide_suspended"),
    core::command<&quit_app>("quit_app"),
    core::command<&quick_access_shortcut_status>("quick_access_shortcut_status"),
};

}  // namespace

// The span points into a table with static storage, so it stays valid for the whole run.
std::span<const core::Command> commands() {
  return kCommands;
}

}  // namespace wenvara_ui_lib::windows
