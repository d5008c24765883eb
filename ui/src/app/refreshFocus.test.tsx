import { act, fireEvent, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AUDIT_INTERVAL_MS } from "../features/activity/auditModel";
import { HEALTH_INTERVAL_MS } from "../features/health/loadHealth";
import { LIST_INTERVAL_MS } from "../features/secrets/view/SecretsViewProvider";
import { TRASH_POLL_MS } from "../features/settings/trash/TrashTab";
import { renderAppAt } from "../test/appAt";
import type { FakeBridge } from "../test/fakeBridge";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openAt(hash: string): Promise<FakeBridge> {
  const fake = renderAppAt(hash);
  await settle();
  return fake;
}

interface Screen {
  hash: string;
  command: string;
  intervalMs: number;
  button: string;
  /** The button's text while idle and, where the screen names that state, while refreshing. */
  text: { idle: string; busy?: string };
}

// Every screen whose list polls and that offers a Refresh button of its own.
const SCREENS: [string, Screen][] = [
  ["the secrets list", { hash: "#/secrets", command: "list_secrets", intervalMs: LIST_INTERVAL_MS, button: "Refresh", text: { idle: "Refresh", busy: "Refreshing" } }],
  ["Activity", { hash: "#/activity", command: "audit_log", intervalMs: AUDIT_INTERVAL_MS, button: "Refresh now", text: { idle: "" } }],
  ["Settings → Trash", { hash: "#/trash", command: "list_deleted_secrets", intervalMs: TRASH_POLL_MS, button: "Refresh", text: { idle: "Refresh" } }],
  ["Vault Health", { hash: "#/health", command: "secret_health_scan", intervalMs: HEALTH_INTERVAL_MS, button: "Refresh", text: { idle: "Refresh" } }],
];

/** What the button shows: marked unavailable, its icon spinning, and its text where the screen's busy text differs. */
function shown(button: HTMLElement, s: Screen) {
  const busy = button.getAttribute("aria-disabled") === "true";
  const spinning = button.querySelector("svg")?.classList.contains("animate-spin") ?? false;
  return s.text.busy === undefined ? { busy, spinning } : { busy, spinning, text: button.textContent };
}

const idle = (s: Screen) => (s.text.busy === undefined ? { busy: false, spinning: false } : { busy: false, spinning: false, text: s.text.idle });
const refreshing = (s: Screen) => (s.text.busy === undefined ? { busy: true, spinning: true } : { busy: true, spinning: true, text: s.text.busy });

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  sessionStorage.clear();
  localStorage.clear();
});

// Whole-app renders: generous time for a loaded machine.
describe("Refresh on a polling screen", () => {
  it.each(SCREENS)("on %s a poll leaves a focused Refresh as it was; the user's own keeps the focus", async (_, s) => {
    const fake = await openAt(s.hash);
    const button = screen.getByRole("button", { name: s.button });
    button.focus();
    const gate = fake.gate(s.command);

    await act(async () => {
      vi.advanceTimersByTime(s.intervalMs);
    });
    await settle();
    expect(gate.pending).toBeGreaterThan(0);
    expect(document.activeElement).toBe(button);
    expect(button.hasAttribute("disabled")).toBe(false);
    expect(shown(button, s)).toEqual(idle(s));

    // The user's own Refresh shows itself on the button, which keeps the focus and ignores presses.
    const before = gate.pending;
    fireEvent.click(button);
    await settle();
    expect(gate.pending).toBe(before + 1);
    expect(document.activeElement).toBe(button);
    expect(button.hasAttribute("disabled")).toBe(false);
    expect(shown(button, s)).toEqual(refreshing(s));
    fireEvent.click(button);
    await settle();
    expect(gate.pending).toBe(before + 1);

    gate.close();
    await settle();
    expect(document.activeElement).toBe(button);
    expect(shown(button, s)).toEqual(idle(s));
  });
});
