/*
 * Decides what tray input should lead to and which of two tray icons is shown, leaving the acting
 * to the caller. Clicks and menu ids become a TrayAction. Bus events go one at a time through a
 * state that the caller owns, each returning the next question for the watcher, and the icon's
 * visibility is then derived from that state. Only the rectangle cache is shared and locked; the
 * bus state has no lock.
 */
#include "shell/tray_logic.hpp"

#include <type_traits>

namespace wenvara_ui_lib::shell {

TrayAction tray_menu_action(std::string_view id) {
  if (id == "quit") return TrayAction::Quit;
  if (id == "about" || id == "open_window") return TrayAction::ShowMainWindow;
  if (id == "lock_now") return TrayAction::LockNow;
  return TrayAction::None;
}

void TrayRectCache::store(const TrayRect& rect) {
  std::lock_guard lock(mutex_);
  rect_ = rect;
}

std::optional<TrayRect> TrayRectCache::load() const {
  std::lock_guard lock(mutex_);
  return rect_;
}

TrayRectCache& tray_rect_cache() {
  static TrayRectCache cache;
  return cache;
}

TrayAction handle_tray_icon_event(TrayRectCache& cache, const TrayIconEvent& event) {
  // Stored before the click is judged, so a popover opened by this event finds its rectangle
  // already in the cache.
  if (event.rect) cache.store(*event.rect);
  const bool left_release = event.kind == TrayEventKind::Click &&
                            event.button == MouseButton::Left && event.state == ButtonState::Up;
  return left_release ? TrayAction::TogglePopover : TrayAction::None;
}

TrayHostRequest apply_tray_host_event(TrayHostState& state, const TrayHostEvent& event) {
  // With no watcher, the empty optional equals no name, so late answers are dropped.
  const auto from_watcher = [&](const std::string& name) {
    return state.connected && state.watcher == name;
  };
  return std::visit(
      [&](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, WatcherAppeared>) {
          if (!state.connected) return TrayHostRequest::None;
          // Starting afresh clears the previous watcher's answers, so the new one has to give both
          // itself.
          state = TrayHostState{.watcher = e.owner};
          return TrayHostRequest::RegisterItemAndAskHost;
        } else if constexpr (std::is_same_v<E, WatcherVanished>) {
          // Keeps `connected` as it was, so a watcher vanishing after the connection closed does
          // not reopen it.
          state = TrayHostState{.connected = state.connected};
          return TrayHostRequest::None;
        } else if constexpr (std::is_same_v<E, RegistrationAnswered>) {
          if (from_watcher(e.watcher)) {
            state.item_registered = e.accepted;
            state.item_answered = true;
          }
          return TrayHostRequest::None;
        } else if constexpr (std::is_same_v<E, HostAnswered>) {
          // May come again after HostsChanged; until then the earlier answer stands and the icon
          // does not flicker.
          if (from_watcher(e.watcher)) {
            state.host_registered = e.registered;
            state.host_answered = true;
          }
          return TrayHostRequest::None;
        } else if constexpr (std::is_same_v<E, HostsChanged>) {
          // A host leaving may leave others behind: ask rather than guess.
          return from_watcher(e.sender) ? TrayHostRequest::AskHost : TrayHostRequest::None;
        } else {
          // Final for this state: no event sets `connected` again, and WatcherAppeared is ignored
          // from here on.
          state = TrayHostState{.connected = false};
          return TrayHostRequest::None;
        }
      },
      event);
}

std::optional<bool> classic_tray_icon_visible(const TrayHostState& state) {
  const bool asking = state.connected && state.watcher;
  if (asking && !(state.item_answered && state.host_answered)) return std::nullopt;
  // If the item is accepted but no host is registered, this gives true; only when both are true
  // does the classic icon hide.
  return !(asking && state.item_registered && state.host_registered);
}

}  // namespace wenvara_ui_lib::shell
