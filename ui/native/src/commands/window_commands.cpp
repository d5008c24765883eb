/*
 * Lets the page show, hide and toggle the program's windows, and quit it, by passing each request
 * to the shell in the invocation. Handlers test the shell pointer before using it, since it is
 * null in a headless run. Apart from argument errors and the blur setting without a shell, the
 * reply is null and tells nothing about whether a window changed.
 */
#include <array>
#include <string>

#include <fmt/format.h>

#include "bridge/args.hpp"
#include "bridge/commands.hpp"
#include "bridge/shell.hpp"
#include "shell/placement.hpp"
#include "tovrik_proto/codec/codec.hpp"

namespace wenvara_ui_lib::bridge {
namespace {

// Headless (no shell) the windows do not exist, so every window command is
// a no-op that still answers.

Reply show_main_window_cmd(const Invocation& inv) {
  if (inv.shell != nullptr) inv.shell->show_main_window();
  return Reply::null();
}

Reply popover_hide(const Invocation& inv) {
  if (inv.shell != nullptr) inv.shell->hide_window(WindowLabel::Popover);
  return Reply::null();
}

Reply quick_access_hide(const Invocation& inv) {
  if (inv.shell != nullptr) inv.shell->hide_window(WindowLabel::QuickAccess);
  return Reply::null();
}

Reply quick_access_toggle(const Invocation& inv) {
  if (inv.shell != nullptr) inv.shell->toggle_quick_access();
  return Reply::null();
}

Reply open_secret_in_main(const Invocation& inv) {
  auto name = required_arg<std::string>(inv, "name");
  // Checked before the shell, so a missing name is an error in a headless run too.
  if (!name) return Reply::error_text(name.error().text);
  if (inv.shell == nullptr) return Reply::null();
  // Both small windows are hidden before the main one is shown, and the event goes out last.
  inv.shell->hide_window(WindowLabel::QuickAccess);
  inv.shell->hide_window(WindowLabel::Popover);
  inv.shell->show_main_window();
  // The name is encoded as JSON, so quotes and backslashes in it arrive intact. A failed emit is
  // only logged; the page still gets null.
  if (!inv.shell->emit_to(WindowLabel::Main, "open-secret", tovrik_proto::codec::to_json(*name))) {
    fmt::print(stderr, "WARN could not ask the main window to open a secret error=\"{}\"\n",
               "the main window's page is not loaded");
  }
  return Reply::null();
}

// The page suspends hiding on blur around an action whose system prompt takes
// the focus, then gets the focus back.
Reply set_blur_hide_suspended(const Invocation& inv) {
  // Here a missing shell is an error, reported before the argument is even read.
  if (inv.shell == nullptr) return Reply::error_text("the calling webview is not a window");
  auto suspended = required_arg<bool>(inv, "suspended");
  if (!suspended) return Reply::error_text(suspended.error().text);
  shell::set_blur_hide_suspended(*suspended);
  // Runs after the flag is cleared and only on resuming: true just suspends hiding, false also
  // returns focus to the calling window if it is visible.
  if (!*suspended) inv.shell->focus_if_visible(inv.window);
  return Reply::null();
}

Reply quit_app(const Invocation& inv) {
  if (inv.shell != nullptr) inv.shell->quit(0);
  return Reply::null();
}

constexpr std::array kWindowCommands = {
    CommandEntry{.name = "show_main_window_cmd", .sync = &show_main_window_cmd},
    CommandEntry{.name = "popover_hide", .sync = &popover_hide},
    CommandEntry{.name = "quick_access_hide", .sync = &quick_access_hide},
    CommandEntry{.name = "quick_access_toggle", .sync = &quick_access_toggle},
    CommandEntry{.name = "open_secret_in_main", .sync = &open_secret_in_main},
    CommandEntry{.name = "set_blur_hide_suspended", .sync = &set_blur_hide_suspended},
    CommandEntry{.name = "quit_app", .sync = &quit_app},
};

}  // namespace

std::span<const CommandEntry> window_commands() {
  return kWindowCommands;
}

}  // namespace wenvara_ui_lib::bridge
