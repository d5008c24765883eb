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
  return {Level::Warning, CHORD_UNAVAILABLE, "grab failed: " + std::string(chord), chord};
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
    expected.push_back({Level::Info, CHORD_REGISTERED, std::nullopt, c.chosen});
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
