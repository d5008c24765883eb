import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "../../components/Toaster";
import { I18nProvider } from "../../i18n";
import type { AuditEntry } from "../../lib/types";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { ActivityPage } from "./ActivityPage";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

function entry(n: number, extra: Partial<AuditEntry> = {}): AuditEntry {
  return {
    ts: new Date(Date.UTC(2026, 2, 10) - n * 60_000).toISOString(),
    tool: "resolve",
    secret_name: `secret-${n}`,
    destination: null,
    actor: "agent:claude",
    outcome: "ok",
    peer_pid: null,
    peer_exe_path: null,
    peer_exe_sha256: null,
    ...extra,
  };
}

function renderActivity(path = "/activity") {
  const router = createMemoryRouter([{ path: "/activity", element: <ActivityPage /> }], { initialEntries: [path] });
  render(
    <I18nProvider>
      <RouterProvider router={router} />
      <Toaster />
    </I18nProvider>,
  );
  return router;
}

function fakeWith(setup: (fake: FakeBridge) => void = () => undefined): FakeBridge {
  const fake = installFakeBridge({ locked: false });
  setup(fake);
  return fake;
}

const rows = () => screen.queryAllByTestId("audit-row");
const searchBox = () => screen.getByRole("searchbox") as HTMLInputElement;
const loadMore = () => screen.queryByRole("button", { name: "Load more" });

// Polls come only when a test asks: a slow run must not see an extra one in the middle.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("ActivityPage", () => {
  it("filters by the secret named in the address and drops the parameter once the search is edited", async () => {
    fakeWith();
    const router = renderActivity("/activity?secret=github%2Flogin");
    await flush();
    expect(searchBox().value).toBe("github/login");
    expect(rows()).toHaveLength(1);
    expect(router.state.location.search).toBe("?secret=github%2Flogin");
    fireEvent.change(searchBox(), { target: { value: "github/logi" } });
    await flush();
    expect(router.state.location.search).toBe("");
    expect(rows()).toHaveLength(1);
  });

  it("counts chips over every entry, filters by outcome and says when nothing matches", async () => {
    fakeWith();
    renderActivity();
    await flush();
    expect(screen.getByRole("button", { name: "All 3" })).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "denied 1" }));
    expect(rows()).toHaveLength(1);
    expect(screen.getByRole("button", { name: "ok 2" })).toBeDefined();
    fireEvent.change(searchBox(), { target: { value: "stripe" } });
    expect(screen.getByText("No entries match the current filter for “stripe”.")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(searchBox().value).toBe("");
  });

  it("loads older pages without repeating entries and stops when a page comes back short", async () => {
    const fake = fakeWith((f) => (f.state.audit = Array.from({ length: 250 }, (_, i) => entry(i))));
    renderActivity();
    await flush();
    expect(rows()).toHaveLength(100);

    // Three entries arrive before the next page is asked for: its offset now overlaps.
    fake.state.audit = [entry(-3), entry(-2), entry(-1), ...fake.state.audit];
    fireEvent.click(loadMore() as HTMLElement);
    await flush();
    expect(fake.callsOf("audit_log").at(-1)).toEqual({ limit: 100, offset: 100 });
    // The page repeated the three entries held last; only the 97 older ones are added.
    expect(rows()).toHaveLength(197);
    expect(screen.getAllByText("secret-99")).toHaveLength(1);
    expect(loadMore()).not.toBeNull();

    fireEvent.click(loadMore() as HTMLElement);
    await flush();
    expect(loadMore()).toBeNull();
    expect(rows()).toHaveLength(250);

    // A poll brings the new entries on top and keeps every older one.
    fireEvent.click(screen.getByRole("button", { name: "Refresh now" }));
    await flush();
    expect(rows()).toHaveLength(253);
    expect(within(rows()[0] as HTMLElement).getByText("secret--3")).toBeDefined();
    expect(within(rows()[252] as HTMLElement).getByText("secret-249")).toBeDefined();
    // Hundreds of rows rendered several times: slow on a busy machine.
  }, 30_000);

  it("keeps the entries and shows the error when a refresh fails", async () => {
    const fake = fakeWith();
    renderActivity();
    await flush();
    fake.fail("audit_log", { code: "internal", kind: "daemon", message: "disk" }, 1);
    fireEvent.click(screen.getByRole("button", { name: "Refresh now" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("internal: disk");
    expect(rows()).toHaveLength(3);
  });

  it.each<[string, unknown, string | null, Record<string, unknown> | null]>([
    ["JSON by its extension", "/home/dev/Activity.JSON", "Exported 3 rows to Activity.JSON", { format: "json", dest: "/home/dev/Activity.JSON", limit: 10000 }],
    ["CSV otherwise", "/home/dev/activity.txt", "Exported 3 rows to activity.txt", { format: "csv", dest: "/home/dev/activity.txt", limit: 10000 }],
    ["nothing when cancelled", null, null, null],
  ])("exports %s", async (_, chosen, toastText, args) => {
    const fake = fakeWith((f) => {
      f.handle("plugin:dialog|save", () => chosen);
      f.handle("export_audit", () => 3);
    });
    renderActivity();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await flush();
    const options = fake.callsOf("plugin:dialog|save")[0]?.options as Record<string, unknown>;
    expect(options.title).toBe("Export activity log");
    expect(options.defaultPath).toMatch(/^wenvara-activity-\d{4}-\d{2}-\d{2}\.csv$/);
    expect(options.filters).toEqual([
      { name: "CSV spreadsheet", extensions: ["csv"] },
      { name: "JSON", extensions: ["json"] },
    ]);
    expect(fake.callsOf("export_audit")).toEqual(args === null ? [] : [args]);
    if (toastText !== null) expect(screen.getByText(toastText)).toBeDefined();
  });

  it("reports a failed export", async () => {
    fakeWith((f) => {
      f.handle("plugin:dialog|save", () => "/readonly/log.csv");
      f.fail("export_audit", { code: "io", kind: "local", message: "permission denied" });
    });
    renderActivity();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Export" }));
    await flush();
    expect(screen.getByText("Export failed: io: permission denied")).toBeDefined();
  });

  it("focuses the search on / from elsewhere only, and Escape clears and leaves it", async () => {
    fakeWith();
    renderActivity();
    await flush();
    expect(fireEvent.keyDown(document.body, { key: "/" })).toBe(false);
    expect(document.activeElement).toBe(searchBox());
    // Typed inside the box the slash is text.
    expect(fireEvent.keyDown(searchBox(), { key: "/" })).toBe(true);
    fireEvent.change(searchBox(), { target: { value: "res" } });
    fireEvent.keyDown(searchBox(), { key: "Escape" });
    expect(searchBox().value).toBe("");
    expect(document.activeElement).not.toBe(searchBox());
  });

  it("shows peer details captured with the call as text", async () => {
    fakeWith();
    renderActivity();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "peer ↓" }));
    expect(screen.getByTestId("peer-details").textContent).toBe("pid: 4242exe: /usr/bin/node");
    expect(screen.getByRole("button", { name: "hide peer" })).toBeDefined();
  });

  it("shows the empty state for an empty log", async () => {
    fakeWith((f) => (f.state.audit = []));
    renderActivity();
    await flush();
    expect(screen.getByText("No audit activity yet.")).toBeDefined();
    expect((screen.getByRole("button", { name: "Export" }) as HTMLButtonElement).disabled).toBe(true);
  });
});
