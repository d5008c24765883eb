/*
 * Tests the tray's decisions as plain logic: what the menu holds, which action an id or icon event
 * leads to, and when the classic icon shows. Icon events pass through handle_tray_icon_event,
 * which returns an action and updates a TrayRectCache. The host tests feed events one by one into
 * a TrayHostState and check, after each, the request it returns and the icon's visibility, so the
 * order of steps matters.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/tray_logic.hpp"

namespace wenvara_ui_lib::shell {
namespace {

// Joining the menu into one text lets a single comparison catch a change in order, wording or
// accelerator. An entry without an accelerator shows as empty brackets.
TEST(TrayMenu, EntriesInOrderWithExactTexts) {
  std::string layout;
  for (const TrayMenuEntry& entry : TRAY_MENU) {
    if (entry.separator) {
      layout += "---\n";
      continue;
    }
    layout += fmt::format("{}={}[{}]\n", entry.id, entry.text, entry.accelerator.value_or(""));
  }
  EXPECT_EQ(layout,
            "lock_now=Lock now[CmdOrCtrl+L]\n"
            "open_window=Open Wenvara\xE2\x80\xA6[]\n"
            "---\n"
            "about=About Wenvara[]\n"
            "---\n"
            "quit=Quit Wenvara[CmdOrCtrl+Q]\n");
}

// Walks TRAY_MENU itself, so a new entry whose id tray_menu_action does not know fails here.
TEST(TrayMenu, EveryEntryHasAnAction) {
  for (const TrayMenuEntry& entry : TRAY_MENU) {
    if (!entry.separator) {
      EXPECT_NE(tray_menu_action(entry.id), TrayAction::None) << entry.id;
    }
  }
}

// Ids match exactly: a capital letter or a trailing space gives None. The entries open_window and
// about share one action.
TEST(TrayMenu, ActionsById) {
  const struct {
    std::string_view id;
    TrayAction action;
  } cases[] = {
      {"lock_now", TrayAction::LockNow},
      {"open_window", TrayAction::ShowMainWindow},
      {"about", TrayAction::ShowMainWindow},
      {"quit", TrayAction::Quit},
      {"Quit", TrayAction::None},
      {"quit ", TrayAction::None},
      {"", TrayAction::None},
      {"main", TrayAction::None},
  };
  for (const auto& c : cases)
    EXPECT_EQ(tray_menu_action(c.id), c.action) << c.id;
}

// Storing the rectangle does not depend on the action: rows that return None must still update the
// cache.
TEST(TrayIconEvent, OnlyALeftReleaseTogglesAndEveryEventStoresTheRect) {
  const struct {
    TrayEventKind kind;
    MouseButton button;
    ButtonState state;
    TrayAction action;
  } cases[] = {
      {TrayEventKind::Click, MouseButton::Left, ButtonState::Up, TrayAction::TogglePopover},
      {TrayEventKind::Click, MouseButton::Left, ButtonState::Down, TrayAction::None},
      {TrayEventKind::Click, MouseButton::Right, ButtonState::Up, TrayAction::None},
      {TrayEventKind::Click, MouseButton::Middle, ButtonState::Up, TrayAction::None},
      {TrayEventKind::DoubleClick, MouseButton::Left, ButtonState::Up, TrayAction::None},
      {TrayEventKind::Enter, MouseButton::Left, ButtonState::Up, TrayAction::None},
      {TrayEventKind::Move, MouseButton::Left, ButtonState::Up, TrayAction::None},
      {TrayEventKind::Leave, MouseButton::Left, ButtonState::Up, TrayAction::None},
  };
  std::int32_t x = 0;
  for (const auto& c : cases) {
    // A new cache for each row means the loaded rectangle can only come from this row's event.
    TrayRectCache cache;
    // Counting x up gives each row its own rectangle, and the number names the row in a failure
    // message.
    const TrayRect rect{PhysicalPosition{++x, 2}, LogicalSize{24, 24}};
    EXPECT_EQ(handle_tray_icon_event(cache, {c.kind, c.button, c.state, rect}), c.action) << x;
    EXPECT_EQ(cache.load(), rect) << x;
  }
}

// An event given only a rectangle field toggles the popover, so its defaults amount to a left
// click's release.
TEST(TrayIconEvent, LatestRectWinsAndAMissingOneKeepsTheLastKnown) {
  TrayRectCache cache;
  EXPECT_EQ(cache.load(), std::nullopt);
  // A tray without geometry: the popover falls back to the top-right corner.
  EXPECT_EQ(handle_tray_icon_event(cache, {.rect = std::nullopt}), TrayAction::TogglePopover);
  EXPECT_EQ(cache.load(), std::nullopt);

  const TrayRect first{PhysicalPosition{10, 20}, PhysicalSize{24, 24}};
  const TrayRect second{LogicalPosition{1.5, 2.5}, LogicalSize{22, 22}};
  (void)handle_tray_icon_event(cache, {.kind = TrayEventKind::Move, .rect = first});
  (void)handle_tray_icon_event(cache, {.kind = TrayEventKind::Enter, .rect = second});
  // The second rectangle comes back in its logical units, equal to what was passed in.
  EXPECT_EQ(cache.load(), second);
  (void)handle_tray_icon_event(cache, {.rect = std::nullopt});
  // An event without a rectangle must not wipe the last known one.
  EXPECT_EQ(cache.load(), second);
}

// Each step: an event, then whether the classic icon shows (none while the
// watcher's answers are awaited: it stays as it is) and what is asked next.
struct HostStep {
  TrayHostEvent event;
  std::optional<bool> classic;
  // Rows that leave this out state that nothing is asked, which is checked like any other request.
  TrayHostRequest request = TrayHostRequest::None;
};

void run_steps(std::string_view name, const std::vector<HostStep>& steps) {
  TrayHostState state;
  // Before any event the classic icon shows, so there is an icon even if no watcher ever appears.
  EXPECT_EQ(classic_tray_icon_visible(state), true) << name;
  for (std::size_t i = 0; i < steps.size(); ++i) {
    // The event has to be applied before visibility is read, since it changes the state. One state
    // serves all steps, so a step's result depends on those before it.
    EXPECT_EQ(apply_tray_host_event(state, steps[i].event), steps[i].request)
        << name << " step " << i;
    EXPECT_EQ(classic_tray_icon_visible(state), steps[i].classic) << name << " step " << i;
  }
}

// The icon hides only when the current watcher has both taken the item and reported a host, in
// either order; a no to either brings it back. HostsChanged asks again but leaves the icon as it
// is until the answer comes. After ConnectionClosed the icon stays shown, and a watcher appearing
// later is asked nothing.
TEST(TrayHost, ClassicIconWaitsForTheWatchersAnswersAndHidesOnlyWhileItHoldsTheItemWithAHost) {
  using R = TrayHostRequest;
  // An empty optional means no decision yet, which differs from false, where the icon is hidden.
  constexpr std::optional<bool> asking;
  // Events carry the watcher's bus name so that late answers can be told apart. Once :1.9 has
  // appeared, answers from :1.5 leave the state waiting, and a HostsChanged from :1.5 asks
  // nothing.
  const WatcherAppeared a{":1.5"};
  const RegistrationAnswered taken{":1.5", true};
  const HostAnswered host{":1.5", true};
  const HostAnswered no_host{":1.5", false};
  const struct {
    std::string_view name;
    std::vector<HostStep> steps;
  } cases[] = {
      {"host there", {{a, asking, R::RegisterItemAndAskHost}, {taken, asking}, {host, false}}},
      {"host answer first",
       {{a, asking, R::RegisterItemAndAskHost}, {host, asking}, {taken, false}}},
      {"watcher without a host",
       {{a, asking, R::RegisterItemAndAskHost}, {taken, asking}, {no_host, true}}},
      {"watcher refuses the item",
       {{a, asking, R::RegisterItemAndAskHost},
        {host, asking},
        {RegistrationAnswered{":1.5", false}, true}}},
      {"no watcher", {{WatcherVanished{}, true}}},
      {"host comes later and goes",
       {{a, asking, R::RegisterItemAndAskHost},
        {taken, asking},
        {no_host, true},
        {HostsChanged{":1.5"}, true, R::AskHost},
        {host, false},
        {HostsChanged{":1.5"}, false, R::AskHost},
        {no_host, true}}},
      {"one of two hosts goes",
       {{a, asking, R::RegisterItemAndAskHost},
        {taken, asking},
        {host, false},
        {HostsChanged{":1.5"}, false, R::AskHost},
        {host, false}}},
      {"watcher goes and comes back",
       {{a, asking, R::RegisterItemAndAskHost},
        {taken, asking},
        {host, false},
        {WatcherVanished{}, true},
        {WatcherAppeared{":1.9"}, asking, R::RegisterItemAndAskHost},
        {RegistrationAnswered{":1.9", true}, asking},
        {HostAnswered{":1.9", true}, false}}},
      {"answers from a watcher that has gone",
       {{a, asking, R::RegisterItemAndAskHost},
        {WatcherVanished{}, true},
        {taken, true},
        {host, true},
        {WatcherAppeared{":1.9"}, asking, R::RegisterItemAndAskHost},
        {taken, asking},
        {host, asking},
        {HostsChanged{":1.5"}, asking},
        {RegistrationAnswered{":1.9", true}, asking},
        {HostAnswered{":1.9", true}, false}}},
      {"host signal from another sender",
       {{HostsChanged{":1.7"}, true},
        {a, asking, R::RegisterItemAndAskHost},
        {HostsChanged{":1.7"}, asking}}},
      {"connection closes",
       {{a, asking, R::RegisterItemAndAskHost},
        {taken, asking},
        {host, false},
        {ConnectionClosed{}, true},
        {WatcherVanished{}, true},
        {WatcherAppeared{":1.9"}, true},
        {RegistrationAnswered{":1.9", true}, true},
        {HostAnswered{":1.9", true}, true}}},
  };
  for (const auto& c : cases)
    run_steps(c.name, c.steps);
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
