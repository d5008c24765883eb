/*
 * Checks how the Quick Access chord is chosen, stored and reported, without touching a real
 * desktop. FakeHotKeys stands in for key registration and records the attempts, so the tests can
 * compare the chosen chord, the chords tried and the logged events. The portal tests cover the
 * other route, where the desktop grants a trigger and its description becomes the chord to show.
 * ShellState holds the active chord between calls.
 */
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
  // Only views are kept, so their text must outlive the fake; the tests use literals and
  // QUICK_ACCESS_CHORDS.
  std::set<std::string_view> taken;
  std::vector<std::string> tried;

  // The callable captures this, so the fake must stay alive and in place while it is used. An
  // attempt is recorded before the check, so refused chords show up in tried as well.
  TryRegister try_register() {
    return [this](std::string_view chord) -> std::expected<void, std::string> {
      tried.emplace_back(chord);
      if (taken.contains(chord)) return std::unexpected("grab failed: " + std::string(chord));
      return {};
    };
  }
};

// The error text has to match the one FakeHotKeys returns for a taken chord, because events are
// compared field by field.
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
    // A fresh fake for each row keeps attempts from one row out of the next.
    FakeHotKeys keys{.taken = c.taken};
    const ShortcutOutcome outcome = choose_quick_access_chord({}, {}, keys.try_register());
    EXPECT_EQ(outcome.chord, c.chosen);
    EXPECT_EQ(keys.tried, c.tried);

    std::vector<ShortcutEvent> expected;
    // Every tried chord but the last was refused, and each refusal logs a warning: three attempts
    // give two warnings and then the Info event. Writing i + 1 < size instead of i < size - 1
    // avoids unsigned wrap-around if the list is empty.
    for (std::size_t i = 0; i + 1 < c.tried.size(); ++i)
      expected.push_back(chord_warning(QUICK_ACCESS_CHORDS[i]));
    expected.push_back({Level::Info, CHORD_REGISTERED, std::nullopt, std::string(c.chosen)});
    EXPECT_EQ(outcome.events, expected) << c.chosen;
  }
}

// Failure is not an error for the caller: the outcome has no chord, and a closing warning follows
// the three refusals. That last event carries neither an error nor a chord.
TEST(QuickAccessChord, AllTakenRunsOnWithoutAChord) {
  FakeHotKeys keys{.taken = {QUICK_ACCESS_CHORDS.begin(), QUICK_ACCESS_CHORDS.end()}};
  const ShortcutOutcome outcome = choose_quick_access_chord({}, {}, keys.try_register());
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

// The X11 grab is tried only if x11_grab holds a value; with an error there, no chord is
// attempted. The portal's state decides the log. An absent service adds nothing when the grab
// works, and its error is joined to the X11 one when it does not. An offered service that bound
// nothing logs its own warning first in both cases.
TEST(QuickAccessChord, X11GrabStandsInForTheDesktopsService) {
  const PortalMiss absent{.offered = false, .error = "ServiceUnknown"};
  const PortalMiss cancelled{.offered = true, .error = "response 1"};
  const ShortcutEvent portal_warning{Level::Warning, PORTAL_BOUND_NOTHING, "response 1", {}};
  const struct {
    PortalMiss portal;
    std::expected<void, std::string> x11_grab;
    std::vector<std::string> tried;
    std::vector<ShortcutEvent> events;
  } cases[] = {
      // No service and no X11 session: the log says what the desktop lacks.
      {absent,
       std::unexpected(std::string("no X11 display")),
       {},
       {{Level::Warning, "no global-shortcuts service on this desktop; Quick Access chord disabled",
         "no X11 display; no global-shortcuts portal: ServiceUnknown", std::nullopt}}},
      {absent,
       {},
       {"CmdOrCtrl+Shift+Space"},
       {{Level::Info, CHORD_REGISTERED, {}, "CmdOrCtrl+Shift+Space"}}},
      // The service is there but bound nothing: the grab takes over.
      {cancelled,
       {},
       {"CmdOrCtrl+Shift+Space"},
       {portal_warning, {Level::Info, CHORD_REGISTERED, {}, "CmdOrCtrl+Shift+Space"}}},
      {cancelled,
       std::unexpected(std::string("no X11 display")),
       {},
       {portal_warning,
        {Level::Warning, "no X11 key grab on this desktop either; Quick Access chord disabled",
         "no X11 display", std::nullopt}}},
  };
  for (const auto& c : cases) {
    FakeHotKeys keys;
    const ShortcutOutcome outcome =
        choose_quick_access_chord(c.portal, c.x11_grab, keys.try_register());
    EXPECT_EQ(keys.tried, c.tried);
    // This fake refuses nothing, so the first chord tried is the one chosen, and no attempts means
    // no chord.
    EXPECT_EQ(outcome.chord, c.tried.empty() ? std::nullopt : std::optional(c.tried.front()));
    EXPECT_EQ(outcome.events, c.events) << c.portal.error << " " << c.x11_grab.has_value();
  }
}

TEST(QuickAccessChord, RegisteredChordIsKeptForTheStatusCommand) {
  ShellState state;
  // With all candidates refused, the state must stay without a chord.
  FakeHotKeys all_taken{.taken = {QUICK_ACCESS_CHORDS.begin(), QUICK_ACCESS_CHORDS.end()}};
  (void)register_quick_access_shortcut(state, {}, {}, all_taken.try_register());
  EXPECT_EQ(state.active_shortcut(), std::nullopt);

  // The same state is used again. The first candidate is taken, so the second must be stored,
  // which shows that the registered chord is kept and not just the first of the list.
  FakeHotKeys keys{.taken = {"CmdOrCtrl+Shift+Space"}};
  (void)register_quick_access_shortcut(state, {}, {}, keys.try_register());
  EXPECT_EQ(state.active_shortcut(), "CmdOrCtrl+Alt+Space");
}

}  // namespace
}  // namespace wenvara_ui_lib::shell

namespace wenvara_ui_lib::shell {
namespace {

// Modifiers become upper case and the key lower case, with CmdOrCtrl written as CTRL. A chord with
// Super, a function key or no text has no trigger.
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

// Reading back is more lenient than writing: case, modifier order and spaces around the plus signs
// do not matter, and Control counts as Ctrl. The result has one fixed spelling, so
// "Shift+Ctrl+space" and "Ctrl+Shift+Space" both give CmdOrCtrl+Shift+Space. "Ctrl++" names no
// usable key and gives nothing.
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

// Each row expects exactly one event, at Info level. An unreadable or empty description must not
// turn a granted shortcut into a failure.
TEST(PortalShortcut, GrantedIsRegisteredWhateverItsDescription) {
  const struct {
    std::string_view description;
    std::optional<std::string> shown;
    ShortcutEvent event;
  } cases[] = {
      {"Ctrl+Alt+Space",
       "CmdOrCtrl+Alt+Space",
       {Level::Info, CHORD_REGISTERED, {}, "CmdOrCtrl+Alt+Space"}},
      // Keys we do not parse are still the keys: the page shows them as given.
      {"Meta+Space", "Meta+Space", {Level::Info, CHORD_REGISTERED, {}, "Meta+Space"}},
      {"Strg+Umschalt+Leertaste",
       "Strg+Umschalt+Leertaste",
       {Level::Info, CHORD_REGISTERED, {}, "Strg+Umschalt+Leertaste"}},
      // Granted, its keys for the user to pick in the desktop's settings.
      {"",
       std::nullopt,
       {Level::Info,
        "Quick Access shortcut registered; the desktop has not assigned its keys yet",
        {},
        {}}},
  };
  for (const auto& c : cases) {
    const ShortcutOutcome outcome = portal_binding_outcome(c.description);
    EXPECT_EQ(outcome.chord, c.shown) << c.description;
    EXPECT_EQ(outcome.events, std::vector{c.event}) << c.description;
  }
}

TEST(PortalShortcut, ChangedTriggerReplacesOrClearsTheShownOne) {
  const struct {
    std::string_view description;
    std::optional<std::string> shown;
  } cases[] = {
      {"Shift+Ctrl+k", "CmdOrCtrl+Shift+K"},
      {"Super+Space", "Super+Space"},
      {"", std::nullopt},  // the user took the keys away
  };
  for (const auto& c : cases) {
    ShellState state;
    // Starting from a stored chord makes the empty row meaningful: on an empty state, it would
    // pass even if nothing were cleared.
    state.set_active_shortcut("CmdOrCtrl+Shift+Space");
    const ShortcutOutcome outcome = portal_change_outcome(c.description);
    // portal_change_outcome gets only the description, so the caller has to store the chord,
    // including an empty one.
    state.set_active_shortcut(outcome.chord);
    EXPECT_EQ(state.active_shortcut(), c.shown) << c.description;
    // The change is logged even when the keys were removed; the event then has no chord.
    EXPECT_EQ(outcome.events,
              (std::vector<ShortcutEvent>{{Level::Info, CHORD_CHANGED, {}, c.shown}}));
  }
}

// The bus name loses its leading colon and its dots become underscores, so :1.42 turns into 1_42;
// the token is the last path element.
TEST(PortalShortcut, RequestPathFromOurBusName) {
  EXPECT_EQ(portal_request_path(":1.42", "wenvara1"),
            "/org/freedesktop/portal/desktop/request/1_42/wenvara1");
  // A name with two dots shows that each dot is replaced, not just the first.
  EXPECT_EQ(portal_request_path(":12.7.3", "t"),
            "/org/freedesktop/portal/desktop/request/12_7_3/t");
}

// The first argument says whether there is an X11 display, the second whether the session is
// Wayland. A grab needs the display and no Wayland session.
TEST(X11Grab, OnlyAnX11SessionGrabsForEveryApplication) {
  EXPECT_TRUE(x11_grab_facility(true, false).has_value());
  const auto no_display = x11_grab_facility(false, false);
  // Must stop the test on failure: calling error() on an expected that holds a value is undefined
  // behaviour.
  ASSERT_FALSE(no_display);
  EXPECT_EQ(no_display.error(), "global hot keys need an X11 display");
  EXPECT_FALSE(x11_grab_facility(true, true));  // XWayland under a Wayland session
  EXPECT_FALSE(x11_grab_facility(false, true));
}

}  // namespace
}  // namespace wenvara_ui_lib::shell
