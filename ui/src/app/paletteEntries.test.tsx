import { cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { PALETTE_ACTIONS, type PaletteActionId } from "../features/layout/palette";
import { currentTheme, type Theme } from "../lib/theme";
import { renderAppAt } from "../test/appAt";
import type { FakeBridge } from "../test/fakeBridge";

// Every entry of the command palette does what it names, not only go to its screen: each is run
// from the keyboard on the whole page and its own effect is looked for.

interface Before {
  theme: Theme;
}

/** What the page shows once an entry ran: true when its effect is there. */
type Effect = (fake: FakeBridge, before: Before) => boolean;

// Waits long enough for a machine under load.
const SLOW = { timeout: 10_000 };

const on = (screenName: string) => document.querySelector(`[data-screen="${screenName}"]`) !== null;
const at = (path: string) => window.location.hash === `#${path}`;

// A record over every id, so an entry added to the palette without an effect here fails to compile.
const EFFECTS: Record<PaletteActionId, Effect> = {
  new: () => at("/secrets") && document.querySelector('[data-screen="SecretsPage"][data-add-open]') !== null && screen.queryByRole("dialog", { name: /add a secret|new secret/i }) !== null,
  lock: (fake) => fake.state.locked && document.querySelector(".lock-overlay") !== null,
  status: () => at("/") && on("StatusPage"),
  secrets: () => at("/secrets") && on("SecretsPage") && document.querySelector("[data-add-open]") === null,
  activity: () => at("/activity") && on("ActivityPage"),
  health: () => at("/health") && on("VaultHealthPage"),
  quick: (fake) => fake.callsOf("quick_access_toggle").length === 1,
  approvals: () => at("/approvals") && on("ApprovalsPage"),
  settings: () => at("/settings") && on("SettingsPage"),
  theme: (_fake, before) => currentTheme() !== before.theme,
};

/** Which entries' effects the page shows after running `id` from the palette by keyboard, starting on `start`. */
async function effectsAfterRunning(id: PaletteActionId): Promise<PaletteActionId[]> {
  // A secret's own page: no entry's effect is there before one runs.
  const fake = renderAppAt(`#/secrets/${encodeURIComponent("stripe/live-key")}`);
  const before: Before = { theme: currentTheme() };
  // Mod+K opens the palette once the layout knows the vault is open.
  await waitFor(() => expect(document.querySelector('[data-screen="MainLayout"] [data-screen]')).not.toBeNull(), SLOW);
  await waitFor(() => {
    if (screen.queryByRole("textbox", { name: "Command palette" }) === null) fireEvent.keyDown(window, { key: "k", ctrlKey: true });
    expect(screen.queryByRole("textbox", { name: "Command palette" })).not.toBeNull();
  }, SLOW);
  const input = screen.getByRole("textbox", { name: "Command palette" });
  const index = PALETTE_ACTIONS.findIndex((action) => action.id === id);
  for (let i = 0; i < index; i += 1) fireEvent.keyDown(input, { key: "ArrowDown" });
  fireEvent.keyDown(input, { key: "Enter" });
  let shown: PaletteActionId[] = [];
  await waitFor(() => {
    shown = PALETTE_ACTIONS.map((action) => action.id).filter((other) => EFFECTS[other](fake, before));
    expect(shown).toContain(id);
  }, SLOW).catch(() => undefined);
  cleanup();
  return shown;
}

afterEach(() => {
  document.documentElement.dataset.theme = "dark";
});

describe("the palette's entries", () => {
  it.each(PALETTE_ACTIONS.map(({ id }) => id))("%s does what it names", async (id) => {
    expect(await effectsAfterRunning(id)).toContain(id);
  });

  // The effects tell the entries apart: an entry that only went to its screen would show the
  // effect of the plain navigation entry, not its own.
  it.each<[PaletteActionId, PaletteActionId]>([
    ["secrets", "new"],
    ["status", "lock"],
    ["status", "quick"],
    ["status", "theme"],
  ])("running %s shows no effect of %s", async (ran, other) => {
    expect(await effectsAfterRunning(ran)).not.toContain(other);
  });
});
