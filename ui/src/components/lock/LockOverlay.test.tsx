import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge } from "../../test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../../test/fixture";
import { resetVisibility, setVisibility } from "../../test/visibility";
import { LOCK_OVERLAY_LEAVE_MS, LockOverlay } from "./LockOverlay";

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
});

async function flush() {
  await act(async () => {
    for (let i = 0; i < 8; i++) await Promise.resolve();
  });
}

function renderOverlay() {
  return render(
    <VaultStatusProvider>
      <LockOverlay />
    </VaultStatusProvider>,
  );
}

const cover = () => document.querySelector<HTMLElement>(".lock-overlay");

async function advance(ms: number) {
  await act(async () => {
    vi.advanceTimersByTime(ms);
  });
  await flush();
}

describe("LockOverlay", () => {
  it("covers the window before the first answer and fades out for 440 ms when it says unlocked", async () => {
    vi.useFakeTimers();
    installFakeBridge({ locked: false });
    renderOverlay();
    expect(cover()?.getAttribute("aria-label")).toBe("Locked");
    await flush();
    expect(cover()?.classList.contains("is-leaving")).toBe(true);
    await advance(LOCK_OVERLAY_LEAVE_MS - 1);
    expect(cover()).not.toBeNull();
    await advance(1);
    expect(cover()).toBeNull();
  });

  it("unlocks through the form, then covers again at once when the vault locks", async () => {
    vi.useFakeTimers();
    const fake = installFakeBridge({ locked: true });
    renderOverlay();
    await flush();
    const input = screen.getByLabelText("Passphrase");
    fireEvent.change(input, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(input.closest("form") as HTMLFormElement);
    await flush();
    expect(cover()?.classList.contains("is-leaving")).toBe(true);
    await advance(LOCK_OVERLAY_LEAVE_MS);
    expect(cover()).toBeNull();

    fake.setLocked(true);
    await advance(2000);
    expect(cover()?.classList.contains("is-leaving")).toBe(false);
    expect(screen.getByLabelText("Passphrase")).toBeDefined();
  });

  it.each([
    ["unlocked", false, null],
    ["locked", true, "Passphrase"],
  ])("shows a blank cover after being hidden while unlocked; answer %s", async (_, lockedAfter, field) => {
    vi.useFakeTimers();
    const fake = installFakeBridge({ locked: false });
    renderOverlay();
    await flush();
    await advance(LOCK_OVERLAY_LEAVE_MS);
    expect(cover()).toBeNull();

    fake.setLocked(lockedAfter);
    fake.clearCalls();
    const gate = fake.gate("vault_status");
    act(() => setVisibility("hidden"));
    expect(cover()?.textContent).toBe("");
    act(() => setVisibility("visible"));
    await flush();
    expect(cover()?.textContent).toBe("");
    gate.close();
    await flush();
    if (field === null) {
      // No leaving phase: gone in the render that learned of the answer.
      expect(cover()).toBeNull();
    } else {
      expect(screen.getByLabelText(field)).toBeDefined();
    }
  });

  it("lets no listener behind it hear a key, while its own Tab still goes round its controls", async () => {
    installFakeBridge({ locked: true });
    const heard: string[] = [];
    const note = (where: string) => (event: KeyboardEvent) => heard.push(`${where} ${event.type} ${event.key}`);
    const listeners: [EventTarget, string, (event: KeyboardEvent) => void, boolean][] = [
      [window, "keydown", note("window capture"), true],
      [window, "keydown", note("window"), false],
      [document, "keydown", note("document capture"), true],
      [document, "keyup", note("document"), false],
    ];
    for (const [target, type, listener, capture] of listeners) target.addEventListener(type, listener as EventListener, capture);
    try {
      renderOverlay();
      await flush();
      const input = screen.getByLabelText("Passphrase");
      for (const key of ["Escape", "Enter", "ArrowDown", "a"]) {
        fireEvent.keyDown(input, { key });
        fireEvent.keyUp(input, { key });
      }
      fireEvent.keyDown(input, { key: "k", ctrlKey: true });
      expect(heard).toEqual([]);
      // The cover's own handler has the key: Tab stays inside it.
      expect(fireEvent.keyDown(input, { key: "Tab" })).toBe(false);
    } finally {
      for (const [target, type, listener, capture] of listeners) target.removeEventListener(type, listener as EventListener, capture);
    }
  });

  it.each([
    [false, "Daemon not running", "tovrik install"],
    [true, "Background service needs updating", "tovrik daemon restart"],
  ])("shows the daemon help (outdated %s)", async (outdated, heading, line) => {
    const fake = installFakeBridge({ locked: true, daemonReachable: false });
    fake.state.outdatedDaemon = outdated;
    renderOverlay();
    await flush();
    expect(screen.getByRole("heading", { level: 2 }).textContent).toBe(heading);
    expect(document.querySelector("pre")?.textContent).toContain(line);
    expect(screen.queryByLabelText("Passphrase")).toBeNull();
  });
});
