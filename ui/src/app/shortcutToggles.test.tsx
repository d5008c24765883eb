import { act, cleanup, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { renderAppAt } from "../test/appAt";

// A shortcut that opens something closes it again when pressed a second time, wherever the focus
// is by then (the opened thing usually holds it).

interface Toggle {
  name: string;
  key: string;
  isOpen: () => boolean;
}

const TOGGLES: Toggle[] = [{ name: "Mod+K, the command palette", key: "k", isOpen: () => screen.queryByRole("dialog", { name: "Command palette" }) !== null }];

const press = (key: string) => fireEvent.keyDown(document.activeElement ?? window, { key, ctrlKey: true, bubbles: true });

/** What goes wrong over a few presses of the shortcut: each press must flip the thing open or shut. */
async function toggleFaults(toggle: Toggle): Promise<string[]> {
  renderAppAt("#/secrets");
  await waitFor(() => expect(document.querySelector('[data-screen="SecretsPage"]')).not.toBeNull(), { timeout: 10_000 });
  await waitFor(() => expect(screen.queryByRole("button", { name: "Lock" })).not.toBeNull(), { timeout: 10_000 });
  const faults: string[] = [];
  for (const [press_, expected] of [
    [1, true],
    [2, false],
    [3, true],
    [4, false],
  ] as const) {
    await act(async () => {
      press(toggle.key);
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
    if (toggle.isOpen() !== expected) faults.push(`press ${press_} leaves it ${toggle.isOpen() ? "open" : "shut"}`);
  }
  cleanup();
  return faults;
}

describe("shortcuts that open something", () => {
  it.each(TOGGLES.map((t) => [t.name, t] as const))("%s closes it too", async (_name, toggle) => {
    expect(await toggleFaults(toggle)).toEqual([]);
  });

  it("catch a shortcut that only opens", async () => {
    // Mod+N opens the add dialog and, by design, opens it afresh rather than closing it.
    const opensOnly: Toggle = { name: "Mod+N", key: "n", isOpen: () => document.querySelector("[data-add-open]") !== null };
    expect(await toggleFaults(opensOnly)).not.toEqual([]);
  });
});
