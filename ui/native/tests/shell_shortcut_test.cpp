#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "shell/shortcut.hpp"

namespace wenvara_ui_lib::shell {
namespace {

using Level = ShortcutEvent::Level;

// Registers every chord not in `taken`, recording each attempt.
struct FakeHotKeys {
  std::set<std::string_view> taken;
  std::vector<std::string> tried;

  TryRegister try_register() {
    return [this](std::string_view chord) -> std::expected<void, std::string> {
      tried.emplace_back(chord);
      if (taken.contains(chord)) return std::unexpected("grab failed: " + std::string(chord));
      return {};
    };
  }
};

ShortcutEvent chord_warning(std::string_view chord) {
  return {Level::Warning, CHORD_UNAVAILABLE, "grab failed: " + std::string(chord),
          std::string(chord)};
}

TEST(QuickAccessChord, FirstFreeChordWinsAndTheRestAreNotTried) {
  const std::string_view shift_space = "CmdOrCtrl+Shift+Space";
  const std::string_view alt_space = "CmdOrCtrl+Alt+Space";
  const std::string_view shift_k = "CmdOrCtrl+Shift+K";
  const struct {
    std::set<std::string_view> taken;
    std::string_view chosen;
    std::vector<std::string> tried;
  } cases[] = {
      {{}, shift_space, {"CmdOrCtrl+Shift+Space"}},
      {{shift_space}, alt_space, {"CmdOrCtrl+Shift+Space", "CmdOrCtrl+Alt+Space"}},
      {{shift_space, alt_space},
       shift_k,
       {std::string(shift_space), std::string(alt_space), "CmdOrCtrl+Shift+K"}},
      // A later chord being taken does not matter once an earlier one registers.
      {{alt_space, shift_k}, shift_space, {"CmdOrCtrl+Shift+Space"}},
  };
  for (const auto& c : cases) {
    FakeHotKeys keys{.taken = c.taken};
    const ShortcutOutcome outcome = choose_quick_access_chord({}, keys.try_register());
    EXPECT_EQ(outcome.chord, c.chosen);
    EXPECT_EQ(keys.tried, c.tried);

    std::vector<ShortcutEvent> expected;
    for (std::size_t i = 0; i + 1 < c.tried.size(); ++i)
      expected.push_back(chord_warning(QUICK_ACCESS_CHORDS[i]));
    expected.push_back({Level::Info, CHORD_REGISTERED, std::nullopt, std::string(c.chosen)});
    EXPECT_EQ(outcome.events, expected) << c.chosen;
  }
}

TEST(QuickAccessChord, AllTakenRunsOnWithoutAChord) {
  FakeHotKeys keys{.taken = {QUICK_ACCESS_CHORDS.begin(), QUICK_ACCESS_CHORDS.end()}};
  const ShortcutOutcome outcome = choose_quick_access_chord({}, keys.try_register());
  EXPECT_EQ(outcome.chord, std::nullopt);
  EXPECT_EQ(outcome.events,
            (std::vector<ShortcutEvent>{
                chord_warning("CmdOrCtrl+Shift+Space"),
                chord_warning("CmdOrCtrl+Alt+Space"),
                chord_warning("CmdOrCtrl+Shift+K"),
                {Level::Warning,
                 "no Quick Access chord could be registered; use the command palette instead",
                 std::nullopt, std::nullopt}}));
}

TEST(QuickAccessChord, NoFacilityTriesNothing) {
  FakeHotKeys keys;
  const ShortcutOutcome outcome = choose_quick_access_chord(
      std::unexpected(std::string("no X11 display")), keys.try_register());
  EXPECT_EQ(outcome.chord, std::nullopt);
  EXPECT_TRUE(keys.tried.empty());
  EXPECT_EQ(outcome.events,
            (std::vector<ShortcutEvent>{
                {Level::Warning, "global shortcut plugin unavailable; Quick Access chord disabled",
                 "no X11 display", std::nullopt}}));
}

TEST(QuickAccessChord, RegisteredChordIsKeptForTheStatusCommand) {
  ShellState state;
  FakeHotKeys all_taken{.taken = {QUICK_ACCESS_CHORDS.begin(), QUICK_ACCESS_CHORDS.end()}};
  (void)register_quick_access_shortcut(state, {}, all_taken.try_register());
  EXPECT_EQ(state.active_shortcut(), std::nullopt);

  FakeHotKeys keys{.taken = {"CmdOrCtrl+Shift+Space"}};
  (void)register_quick_access_shortcut(state, {}, keys.try_register());
  EXPECT_EQ(state.active_shortcut(), "CmdOrCtrl+Alt+Space");
}

}  // namespace
}  // namespace wenvara_ui_lib::shell

namespace wenvara_ui_lib::shell {
namespace {

TEST(PortalShortcut, ChordsInTheDesktopsTriggerSyntax) {
  const struct {
    std::string_view chord;
    std::optional<std::string> trigger;
  } cases[] = {
      {"CmdOrCtrl+Shift+Space", "CTRL+SHIFT+space"}, {"CmdOrCtrl+Alt+Space", "CTRL+ALT+space"},
      {"CmdOrCtrl+Shift+K", "CTRL+SHIFT+k"},         {"Super+K", std::nullopt},
      {"CmdOrCtrl+Shift+F1", std::nullopt},          {"", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(portal_trigger(c.chord), c.trigger) << c.chord;
}

TEST(PortalShortcut, GrantedTriggerReadsAsOurChord) {
  const struct {
    std::string_view description;
    std::optional<std::string> chord;
  } cases[] = {
      {"Ctrl+Shift+Space", "CmdOrCtrl+Shift+Space"},
      {"Shift+Ctrl+space", "CmdOrCtrl+Shift+Space"},  // another modifier order
      {"CTRL+ALT+space", "CmdOrCtrl+Alt+Space"},
      {"Control+Shift+k", "CmdOrCtrl+Shift+K"},
      {"Ctrl + Alt + J", "CmdOrCtrl+Alt+J"},  // not a candidate, but the one granted
      {"", std::nullopt},
      {"Meta+Q", std::nullopt},
      {"Ctrl+F12", std::nullopt},
      {"Ctrl++", std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chord_from_trigger(c.description), c.chord) << c.description;
}

TEST(PortalShortcut, BindingOutcomes) {
  const auto asked = std::string(QUICK_ACCESS_CHORDS.front());
  const ShortcutEvent none{Level::Warning, NO_CHORD_REGISTERED, {}, {}};
  const struct {
    std::expected<std::string, std::string> granted;
    std::optional<std::string> chord;
    std::vector<ShortcutEvent> events;
  } cases[] = {
      {"Ctrl+Alt+Space",
       "CmdOrCtrl+Alt+Space",
       {{Level::Info, CHORD_REGISTERED, {}, "CmdOrCtrl+Alt+Space"}}},
      {std::unexpected(std::string("the desktop did not bind the shortcut (response 1)")),
       std::nullopt,
       {{Level::Warning, CHORD_UNAVAILABLE, "the desktop did not bind the shortcut (response 1)",
         asked},
        none}},
      {"",
       std::nullopt,
       {{Level::Warning, CHORD_UNAVAILABLE, "the desktop assigned no keys to the shortcut", asked},
        none}},
      {"Meta+Q",
       std::nullopt,
       {{Level::Warning, CHORD_UNAVAILABLE,
         "the desktop assigned keys this program cannot show: Meta+Q", asked},
        none}},
  };
  for (const auto& c : cases) {
    const ShortcutOutcome outcome = portal_binding_outcome(c.granted);
    EXPECT_EQ(outcome.chord, c.chord) << c.granted.value_or(c.granted ? "" : c.granted.error());
    EXPECT_EQ(outcome.events, c.events);
  }
}

TEST(PortalShortcut, RequestPathFromOurBusName) {
  EXPECT_EQ(portal_request_path(":1.42", "wenvara1"),
            "/org/freedesktop/portal/desktop/request/1_42/wenvara1");
  EXPECT_EQ(portal_request_path(":12.7.3", "t"),
            "/org/freedesktop/portal/desktop/request/12_7_3/t");
}

TEST(X11Grab, OnlyAnX11SessionGrabsForEveryApplication) {
  EXPECT_TRUE(x11_grab_facility(true, false).has_value());
  const auto no_display = x11_grab_facility(false, false);
  ASSERT_FALSE(no_display);
  EXPECT_EQ(no_display.error(), "global hot keys need an X11 display");
  EXPECT_FALSE(x11_grab_facility(true, true));  // XWayland under a Wayland session
  EXPECT_FALSE(x11_grab_facility(false, true));
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
