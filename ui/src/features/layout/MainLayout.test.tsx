import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider, useLocation } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { UPDATE_AVAILABLE_KEY, UPDATE_CHECKED_AT_KEY } from "../../lib/updates";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, type FakeBridge, type FakeOptions } from "../../test/fakeBridge";
import { MainLayout } from "./MainLayout";
import { SIDEBAR_COLLAPSED_KEY, SIDEBAR_WIDTH_KEY } from "./sidebar";

const NOW = Date.parse("2026-03-10T12:00:00Z");

function Where() {
  const location = useLocation();
  const state = location.state as { newSecret?: number } | null;
  return (
    <main data-testid="where" data-new={state?.newSecret ?? ""}>
      {location.pathname}
    </main>
  );
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 12; i++) await Promise.resolve();
  });
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

let fake: FakeBridge;

async function renderLayout(path = "/", options: FakeOptions = { locked: false }, setup?: (f: FakeBridge) => void) {
  fake = installFakeBridge(options);
  setup?.(fake);
  const router = createMemoryRouter(
    [{ element: <MainLayout />, children: [{ path: "*", element: <Where /> }] }],
    { initialEntries: [path] },
  );
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <RouterProvider router={router} />
      </VaultStatusProvider>
    </I18nProvider>,
  );
  await flush();
  return router;
}

const where = () => screen.getByTestId("where").textContent;
const nav = () => screen.getByRole("navigation", { name: "Primary navigation" });
const press = (key: string, extra: Partial<KeyboardEventInit> = {}) =>
  act(() => {
    fireEvent.keyDown(window, { key, ctrlKey: true, ...extra });
  });

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
});

afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  localStorage.clear();
});

describe("badges and the update dot", () => {
  it.each<[number, string, string]>([
    [2, "Approvals (2)", "2"],
    [150, "Approvals (150)", "99+"],
  ])("%d pending approvals", async (count, label, text) => {
    await renderLayout("/", { locked: false }, (f) => {
      const one = f.state.approvals[0];
      if (one) f.state.approvals = Array.from({ length: count }, (_, i) => ({ ...one, id: `a${i}` }));
    });
    const item = within(nav()).getByRole("link", { name: label });
    expect(item.querySelector(".app-nav-badge")?.textContent).toBe(text);
  });

  it("counts certain findings and overdue rotations on Health", async () => {
    await renderLayout("/", { locked: false }, (f) =>
      f.handle("secret_health_scan", () => ({
        checked: 3,
        findings: (["high", "low"] as const).map((confidence) => ({
          secret: "ci/bot", detector: "kind_mismatch", confidence, detail: "d", fix: { fix: "retype", to: "login" },
        })),
      })),
    );
    const overdue = fake.state.secrets.filter((s) => (s.rotation?.days_remaining ?? 0) < 0).length;
    expect(within(nav()).getByRole("link", { name: `Health (${1 + overdue})` })).toBeDefined();
  });

  it.each<[string, string | null, Partial<{ latest: string; update_available: boolean; checked: boolean }>, boolean, string | null]>([
    ["a stored newer version", "v1.9", { checked: false }, true, "v1.9"],
    ["a stored version the app caught up with", "1.8.0", { checked: false }, false, null],
    ["a stored pre-release", "1.9.0-beta", { checked: false }, false, null],
    ["a check that finds a newer version", null, { latest: "1.9.1", update_available: true }, true, "1.9.1"],
    ["a check that finds none", "1.9.0", { latest: "1.9.0", update_available: false }, false, null],
  ])("%s", async (_, stored, update, dot, after) => {
    if (stored !== null) localStorage.setItem(UPDATE_AVAILABLE_KEY, stored);
    await renderLayout("/", { locked: false }, (f) => (f.state.update = { ...f.state.update, ...update }));
    const settings = within(nav()).getByRole("link", { name: "Settings" });
    expect(settings.querySelector(".app-nav-dot") !== null).toBe(dot);
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe(after);
  });

  it.each<[string, string | null, boolean, string | null]>([
    ["checks when never checked", null, true, String(NOW)],
    ["skips 23 h after the last check", String(NOW - 23 * 3_600_000), false, String(NOW - 23 * 3_600_000)],
    ["checks 25 h after the last check", String(NOW - 25 * 3_600_000), true, String(NOW)],
    ["is not held back by a stored text that is no number", "soon", true, String(NOW)],
  ])("update check %s", async (_, last, checks, stored) => {
    if (last !== null) localStorage.setItem(UPDATE_CHECKED_AT_KEY, last);
    await renderLayout();
    expect(fake.callsOf("check_for_update")).toHaveLength(checks ? 1 : 0);
    expect(localStorage.getItem(UPDATE_CHECKED_AT_KEY)).toBe(stored);
  });

  it("keeps a stored note when the version lookup fails", async () => {
    // The stored version equals the build's own: compared against it, the note would be dropped.
    localStorage.setItem(UPDATE_AVAILABLE_KEY, "1.8.0");
    await renderLayout("/", { locked: false }, (f) => {
      f.fail("plugin:app|version", "version unavailable");
      f.state.update = { ...f.state.update, checked: false };
    });
    const settings = within(nav()).getByRole("link", { name: "Settings" });
    expect(settings.querySelector(".app-nav-dot")).not.toBeNull();
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe("1.8.0");
  });

  it("records nothing when the check could not be made", async () => {
    await renderLayout("/", { locked: false }, (f) => (f.state.update = { ...f.state.update, checked: false }));
    expect(fake.callsOf("check_for_update")).toHaveLength(1);
    expect(localStorage.getItem(UPDATE_CHECKED_AT_KEY)).toBeNull();
  });
});

describe("background duties", () => {
  it("brings the window forward once per new reveal request and opens Secrets", async () => {
    await renderLayout("/activity");
    expect(fake.callsOf("show_main_window_cmd")).toHaveLength(1);
    expect(where()).toBe("/secrets");
    await advance(5_000);
    expect(fake.callsOf("show_main_window_cmd")).toHaveLength(1);
    const first = fake.state.revealRequests[0];
    if (!first) throw new Error("fixture has a reveal request");
    fake.state.revealRequests = [...fake.state.revealRequests, { ...first, id: "later" }];
    await advance(5_000);
    expect(fake.callsOf("show_main_window_cmd")).toHaveLength(2);
  });

  it("asks for no badges while locked", async () => {
    await renderLayout("/", { locked: true });
    await advance(30_000);
    expect(fake.callsOf("pending_approvals")).toHaveLength(0);
    expect(fake.callsOf("pending_reveal_requests")).toHaveLength(0);
    expect(fake.callsOf("secret_health_scan")).toHaveLength(0);
  });

  it.each<[string, string]>([
    ["/", "/onboarding"],
    ["/secrets", "/secrets"],
  ])("a first run created at %s ends at %s", async (start, end) => {
    const router = await renderLayout(start, { locked: false, onboarding: true }, (f) => (f.state.revealRequests = []));
    expect(router.state.location.pathname).toBe(end);
  });

  it("opens the secret an open-secret event names", async () => {
    await renderLayout("/", { locked: false }, (f) => (f.state.revealRequests = []));
    // An event sent before the layout listens would be lost, not late.
    expect(fake.listenerCount("open-secret")).toBe(1);
    act(() => fake.emit("open-secret", "db/main"));
    expect(where()).toBe("/secrets/db%2Fmain");
    act(() => fake.emit("open-secret", ""));
    act(() => fake.emit("open-secret", 42));
    expect(where()).toBe("/secrets/db%2Fmain");
  });
});

describe("shortcuts", () => {
  const noRequests = (f: FakeBridge) => (f.state.revealRequests = []);

  it("Mod+N, Mod+, and Mod+L act while unlocked", async () => {
    await renderLayout("/", { locked: false }, noRequests);
    await press("n");
    expect(where()).toBe("/secrets");
    expect(screen.getByTestId("where").dataset.new).toBe(String(NOW));
    await press(",");
    expect(where()).toBe("/settings");
    await press("N", { shiftKey: true });
    expect(where()).toBe("/settings");
    await press("l");
    await flush();
    expect(fake.callsOf("vault_lock")).toHaveLength(1);
  });

  it("does nothing but close the palette while locked", async () => {
    await renderLayout("/", { locked: false }, noRequests);
    await press("k");
    expect(screen.getByRole("dialog", { name: "Command palette" })).toBeDefined();
    fake.setLocked(true);
    await advance(2_000);
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    await press("k");
    await press("n");
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    expect(where()).toBe("/");
  });
});

describe("palette", () => {
  it("runs the selected row; the selection stops at the last row", async () => {
    await renderLayout("/", { locked: false }, (f) => (f.state.revealRequests = []));
    await press("k");
    await advance(1);
    const input = screen.getByRole("textbox", { name: "Command palette" });
    expect(document.activeElement).toBe(input);
    fireEvent.change(input, { target: { value: "go to" } });
    await flush();
    const rows = () => screen.getAllByRole("option");
    const count = rows().length;
    for (let i = 0; i < count + 3; i++) fireEvent.keyDown(input, { key: "ArrowDown" });
    expect(input.getAttribute("aria-activedescendant")).toBe(rows()[count - 1]?.id);
    fireEvent.keyDown(input, { key: "ArrowUp" });
    fireEvent.keyDown(input, { key: "Enter" });
    await flush();
    expect(screen.queryByRole("dialog", { name: "Command palette" })).toBeNull();
    expect(where()).toBe("/approvals");
  });

  it("lists matching secrets after the actions and opens one", async () => {
    await renderLayout("/", { locked: false }, (f) => (f.state.revealRequests = []));
    await press("k");
    const name = fake.state.secrets[0]?.name ?? "";
    fireEvent.change(screen.getByRole("textbox", { name: "Command palette" }), { target: { value: name } });
    await flush();
    const secretRow = screen.getAllByRole("option").find((o) => o.id.startsWith("palette-secret-"));
    expect(secretRow).toBeDefined();
    if (secretRow) fireEvent.click(secretRow);
    expect(where()).toBe(`/secrets/${encodeURIComponent(name)}`);
  });
});

describe("sidebar", () => {
  const noRequests = (f: FakeBridge) => (f.state.revealRequests = []);
  const resizer = () => screen.getByRole("separator");

  it("resizes with the keys, stops at the bounds, resets on double click and stores the width", async () => {
    localStorage.setItem(SIDEBAR_WIDTH_KEY, "210");
    await renderLayout("/", { locked: false }, noRequests);
    fireEvent.keyDown(resizer(), { key: "ArrowLeft" });
    expect(resizer().getAttribute("aria-valuenow")).toBe("200");
    fireEvent.keyDown(resizer(), { key: "ArrowLeft" });
    expect(resizer().getAttribute("aria-valuenow")).toBe("200");
    fireEvent.keyDown(resizer(), { key: "ArrowRight" });
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe("216");
    fireEvent.doubleClick(resizer());
    expect(nav().style.width).toBe("248px");
  });

  it("drags to a clamped width and stores it on release", async () => {
    await renderLayout("/", { locked: false }, noRequests);
    fireEvent.pointerDown(resizer(), { button: 0, pointerId: 1, clientX: 248 });
    expect(nav().hasAttribute("data-resizing")).toBe(true);
    fireEvent.pointerMove(resizer(), { pointerId: 1, clientX: 1000 });
    expect(nav().style.width).toBe("380px");
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBeNull();
    fireEvent.pointerUp(resizer(), { pointerId: 1, clientX: 1000 });
    expect(localStorage.getItem(SIDEBAR_WIDTH_KEY)).toBe("380");
    expect(nav().hasAttribute("data-resizing")).toBe(false);
  });

  it("toggles and stores the collapsed flag", async () => {
    await renderLayout("/", { locked: false }, noRequests);
    fireEvent.click(screen.getByRole("button", { name: "Toggle sidebar" }));
    expect(nav().hasAttribute("data-collapsed")).toBe(true);
    expect(localStorage.getItem(SIDEBAR_COLLAPSED_KEY)).toBe("1");
    expect(screen.queryByRole("separator")).toBeNull();
  });

  it("folds away in a narrow window without storing it", async () => {
    vi.stubGlobal(
      "matchMedia",
      vi.fn(() => ({ matches: true, addEventListener: () => undefined, removeEventListener: () => undefined })),
    );
    await renderLayout("/", { locked: false }, noRequests);
    expect(nav().hasAttribute("data-collapsed")).toBe(true);
    expect(localStorage.getItem(SIDEBAR_COLLAPSED_KEY)).toBeNull();
  });

  it("shows no sidebar or lock on an approval page", async () => {
    await renderLayout("/approve/sess-1", { locked: false }, noRequests);
    expect(screen.queryByRole("navigation", { name: "Primary navigation" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Lock" })).toBeNull();
  });
});
