import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, type FakeBridge, type FakeOptions } from "../../test/fakeBridge";
import { secret } from "../../test/secretFixture";
import { PopoverWindow } from "./PopoverWindow";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 12; i++) await Promise.resolve();
  });
}

const rotation = (days: number) => ({ interval_days: 90, next_due_at: "", last_rotated_at: "", days_remaining: days });

async function renderPopover(options: FakeOptions = { locked: false }, setup?: (f: FakeBridge) => void) {
  const fake = installFakeBridge(options);
  setup?.(fake);
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <PopoverWindow />
      </VaultStatusProvider>
    </I18nProvider>,
  );
  await flush();
  return fake;
}

describe("PopoverWindow", () => {
  // The polls' timers move only when a test says: a test that lists every call sent after a click
  // sees no poll that the time of a busy machine let in.
  beforeEach(() => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("counts secrets and overdue rotations, a missing rotation not overdue", async () => {
    await renderPopover({
      locked: false,
      fixture: { secrets: [secret("A", { rotation: rotation(-2) }), secret("B", { rotation: null }), secret("C", { rotation: rotation(4) })] },
    });
    expect(screen.getByText("Vault unlocked")).toBeDefined();
    expect(screen.getByText("3 secrets")).toBeDefined();
    expect(screen.getByText("1 overdue")).toBeDefined();
    expect(screen.getAllByRole("listitem").length).toBeLessThanOrEqual(3);
  });

  it("cuts a long status error to 80 characters", async () => {
    const long = "x".repeat(100);
    await renderPopover({ locked: false }, (f) => f.fail("vault_status", long));
    expect(screen.getByText(`! ${"x".repeat(80)}…`)).toBeDefined();
  });

  it("locks at once and asks the main window to unlock", async () => {
    const fake = await renderPopover();
    fireEvent.click(screen.getByRole("button", { name: "Lock now" }));
    await flush();
    expect(fake.callsOf("vault_lock")).toHaveLength(1);
    expect(screen.getByText("Vault locked")).toBeDefined();
    expect(screen.getByText("Unlock to see recent activity.")).toBeDefined();
    fake.clearCalls();
    fireEvent.click(screen.getByRole("button", { name: "Unlock vault…" }));
    await flush();
    expect(fake.calls.map((c) => c.cmd)).toEqual(["show_main_window_cmd", "popover_hide"]);
  });

  it("Settings only brings the main window forward", async () => {
    const fake = await renderPopover();
    fake.clearCalls();
    fireEvent.click(screen.getByRole("button", { name: "Settings" }));
    await flush();
    expect(fake.calls.map((c) => c.cmd)).toEqual(["show_main_window_cmd", "popover_hide"]);
  });

  it("clears the search on the first Escape and hides on the second", async () => {
    const fake = await renderPopover();
    const input = screen.getByRole("textbox", { name: "Search secrets" }) as HTMLInputElement;
    fireEvent.change(input, { target: { value: "stripe" } });
    await flush();
    expect(document.getElementById("popover-results")).not.toBeNull();
    fireEvent.keyDown(window, { key: "Escape" });
    await flush();
    expect(input.value).toBe("");
    expect(fake.callsOf("popover_hide")).toHaveLength(0);
    fireEvent.keyDown(window, { key: "Escape" });
    expect(fake.callsOf("popover_hide")).toHaveLength(1);
  });

  it("shows how to start an unreachable daemon", async () => {
    await renderPopover({ locked: false, daemonReachable: false });
    expect(screen.getByText("tovrik daemon start")).toBeDefined();
    expect(screen.getByText("Vault locked")).toBeDefined();
  });
});
