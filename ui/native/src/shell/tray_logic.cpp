#include "shell/tray_logic.hpp"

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
  if (event.rect) cache.store(*event.rect);
  const bool left_release = event.kind == TrayEventKind::Click &&
                            event.button == MouseButton::Left && event.state == ButtonState::Up;
  return left_release ? TrayAction::TogglePopover : TrayAction::None;
}

}  // namespace wenvara_ui_lib::shell
