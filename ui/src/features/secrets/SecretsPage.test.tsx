import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createAppRouter } from "../../app/routes";
import { I18nProvider } from "../../i18n";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../test/fakeBridge";
import { REVEAL_REQUEST_INTERVAL_MS } from "./SecretsPage";
import { VAULT_STATUS_INTERVAL_MS } from "../../lib/vaultStatusContext";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openSecrets(hash = "#/secrets", prepare?: (fake: FakeBridge) => void) {
  window.location.hash = hash;
  const fake = installFakeBridge({ locked: false });
  prepare?.(fake);
  const router = createAppRouter();
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  await settle();
  return { fake, router };
}

/** Types a query into the search box, then empties it by Escape; answers the box. */
async function searchThenEscape(): Promise<HTMLInputElement> {
  const search = screen.getByRole("searchbox") as HTMLInputElement;
  search.focus();
  fireEvent.change(search, { target: { value: "kind:database" } });
  await settle();
  fireEvent.keyDown(search, { key: "Escape" });
  await settle();
  return search;
}

const rows = () => [...document.querySelectorAll("[data-secret]")].map((e) => e.getAttribute("data-secret"));
const openRow = (name: string) => document.querySelector(`[data-secret="${name}"] .secret-row-open`) as HTMLElement;

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

// Whole-app renders: generous time for a loaded machine.
describe("SecretsPage", () => {
  it("restores the view from the route, lists what passes and rewrites the route as the search changes", async () => {
    const { router } = await openSecrets("#/secrets?space=space:space-work&group=none");
    expect(rows()).toEqual(["db/main", "stripe/live-key"]);
    fireEvent.change(screen.getByRole("searchbox"), { target: { value: "kind:database" } });
    await settle();
    expect(rows()).toEqual(["db/main"]);
    expect(router.state.location.search).toBe("?space=space%3Aspace-work&group=none&q=kind%3Adatabase");
  });

  it.each([
    ["its active row", "#/secrets?space=space:space-work&group=none&sel=stripe%2Flive-key", "stripe/live-key"],
    ["its first row", "#/secrets?space=space:space-work&group=none", "db/main"],
  ])("on Escape in the search box empties it and gives the focus to %s", async (_, hash, row) => {
    await openSecrets(hash);
    const search = await searchThenEscape();
    expect(search.value).toBe("");
    expect(document.activeElement).toBe(openRow(row));
  });

  it.each([
    ["from its active row, up", "&sel=stripe%2Flive-key", ["ArrowUp"], "db/main"],
    ["from its first row, down twice", "", ["ArrowDown", "ArrowDown"], "stripe/live-key"],
  ])("after Escape in the search box, the arrows take the focus with the active secret %s", async (_, sel, keys, row) => {
    const { router } = await openSecrets(`#/secrets?space=space:space-work&group=none${sel}`);
    await searchThenEscape();
    for (const key of keys) {
      fireEvent.keyDown(document.activeElement ?? window, { key });
      await settle();
    }
    expect(new URLSearchParams(router.state.location.search).get("sel")).toBe(row);
    expect(document.activeElement).toBe(openRow(row));
  });

  it("keeps the last list on a locked refusal and on any other failure", async () => {
    const { fake } = await openSecrets();
    expect(rows().length).toBe(fake.state.secrets.length);
    fake.fail("list_secrets", { code: "io", kind: "daemon", message: "disk on fire" });
    fireEvent.click(screen.getByRole("button", { name: /refresh/i }));
    await settle();
    expect(screen.getByText("io: disk on fire")).toBeDefined();
    expect(rows().length).toBe(fake.state.secrets.length);
    fake.fail("list_secrets", LOCKED);
    fireEvent.click(screen.getByRole("button", { name: /refresh/i }));
    await settle();
    // The lock cover shows the lock; what it covers stays for the unlock.
    expect(rows().length).toBe(fake.state.secrets.length);
  });

  it("shows an agent's reveal request as text; Show activates the secret and dismisses it", async () => {
    const { fake } = await openSecrets("#/secrets", (f) => {
      f.state.revealRequests = [
        { id: "rev-1", name: "github/login", reason: "<b>now</b>", requested_at: "" },
        { id: "rev-2", name: "mail/password", reason: "later", requested_at: "" },
      ];
    });
    expect(screen.getByText("<b>now</b>")).toBeDefined();
    expect(document.querySelector(".reveal-request-banner b")).toBeNull();
    const first = screen.getByText("<b>now</b>").closest(".reveal-request-row") as HTMLElement;
    fireEvent.click(within(first).getByRole("button", { name: "Show" }));
    await settle();
    expect(fake.callsOf("reveal_request_dismiss")).toEqual([{ requestId: "rev-1" }]);
    expect(document.querySelector(".secrets-workspace")?.hasAttribute("data-detail")).toBe(true);
    expect(window.location.hash).toContain("sel=github%2Flogin");
    fireEvent.click(screen.getByRole("button", { name: "Dismiss" }));
    await settle();
    expect(document.querySelector(".reveal-request-banner")).toBeNull();
  });

  it.each<[string, boolean]>([
    ["at once", false],
    ["after the screen-capture question", true],
  ])("Show reveals the requested secret's primary value %s", async (_, captured) => {
    const { fake } = await openSecrets("#/secrets", (f) => {
      f.state.revealRequests = [{ id: "rev-1", name: "mail/password", reason: "deploy", requested_at: "" }];
      if (captured) f.fail("reveal_secret", { code: "screen_recording_active", kind: "daemon", message: "recording" }, 1);
    });
    fireEvent.click(screen.getByRole("button", { name: "Show" }));
    await settle();
    if (captured) {
      expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ acknowledgedScreenCapture: false });
      fireEvent.click(screen.getByRole("button", { name: "Reveal anyway" }));
      await settle();
    }
    const calls = fake.callsOf("reveal_secret");
    expect(calls.at(-1)).toMatchObject({ name: "mail/password", field: null, copyToClipboard: false, acknowledgedScreenCapture: captured });
    const primary = document.querySelector('[data-detail-pane="mail/password"] [data-field=""]');
    expect(primary?.querySelector("[data-revealed]")).not.toBeNull();
  });

  it("never lets an older reveal-request poll undo a newer one", async () => {
    vi.useFakeTimers();
    try {
      let gate: ReturnType<FakeBridge["gate"]> | undefined;
      const { fake } = await openSecrets("#/secrets", (f) => {
        f.state.revealRequests = [{ id: "rev-1", name: "github/login", reason: "stale", requested_at: "" }];
        gate = f.gate("pending_reveal_requests");
      });
      // The main window watches reveal requests too, so count the calls made before the change.
      const older = gate?.pending ?? 0;
      expect(older).toBeGreaterThan(0);
      fake.state.revealRequests = [];
      await act(async () => {
        vi.advanceTimersByTime(REVEAL_REQUEST_INTERVAL_MS);
      });
      while ((gate?.pending ?? 0) > older) gate?.release(older);
      await settle();
      gate?.releaseAll();
      await settle();
      expect(screen.queryByText("stale")).toBeNull();
    } finally {
      vi.useRealTimers();
    }
  });

  const statusPoll = () =>
    act(async () => {
      vi.advanceTimersByTime(VAULT_STATUS_INTERVAL_MS);
    });

  // Loads the program starts show nothing; the user's own Refresh is tested with the other
  // polling screens (app/refreshFocus.test.tsx).
  it.each<[string, (fake: FakeBridge) => Promise<void>, (fake: FakeBridge) => Promise<void>]>([
    [
      "the reload after unlocking",
      async (fake) => {
        fake.setLocked(true);
        await statusPoll();
      },
      async (fake) => {
        fake.setLocked(false);
        await statusPoll();
      },
    ],
    [
      "the reload after moving a secret to the trash",
      async () => {},
      async () => {
        fireEvent.click(screen.getByRole("button", { name: "Select multiple" }));
        fireEvent.click(openRow("db/main"));
        fireEvent.click(screen.getByRole("button", { name: "Move to trash" }));
        fireEvent.click(within(screen.getByRole("dialog", { name: /to the trash\?/ })).getByRole("button", { name: "Move to trash" }));
      },
    ],
  ])("shows nothing on the Refresh button during %s", async (_, prepare, trigger) => {
    vi.useFakeTimers();
    try {
      const { fake } = await openSecrets("#/secrets?group=none");
      await prepare(fake);
      await settle();
      const button = screen.getByRole("button", { name: "Refresh" });
      const gate = fake.gate("list_secrets");
      await trigger(fake);
      await settle();
      expect(gate.pending).toBe(1);
      expect([button.textContent, button.getAttribute("aria-disabled"), button.hasAttribute("disabled")]).toEqual(["Refresh", null, false]);
      gate.close();
      await settle();
    } finally {
      vi.useRealTimers();
    }
  });

  it("lists each secret as its star, then a button named by the secret, inside the page's main landmark", async () => {
    const { fake } = await openSecrets("#/secrets?group=none");
    const main = screen.getByRole("main");
    const row = main.querySelector<HTMLElement>('[data-secret="db/main"]');
    if (!row) throw new Error("no db/main row");
    // Read and tabbed in the order they are drawn: the star first.
    const [star, open] = within(row).getAllByRole("button");
    expect(star).toBe(within(row).getByRole("button", { name: "Pin to favorites" }));
    expect(open).toBe(within(row).getByRole("button", { name: "db/main" }));
    expect(open).toBe(openRow("db/main"));
    // What the row shows beside the name describes the button.
    const guarded = openRow("github/login");
    const described = (guarded.getAttribute("aria-describedby") ?? "").split(" ").map((id) => document.getElementById(id));
    expect(described.every((e) => e !== null && guarded.closest("[data-secret]")?.contains(e))).toBe(true);
    expect(described.some((e) => e?.querySelector("[aria-label='Protected']"))).toBe(true);
    // No control sits inside another, so assistive technology reaches each one on its own.
    const interactive = "button, a[href], input, select, textarea, [role=button], [role=link], [tabindex]:not([tabindex='-1'])";
    const nested = [...main.querySelectorAll(`[data-secret] :is(${interactive})`)].filter((e) => e.parentElement?.closest(interactive));
    expect(nested).toEqual([]);
    fireEvent.click(within(row).getByRole("button", { name: "Pin to favorites" }));
    await settle();
    expect(fake.callsOf("set_secret_pinned")).toEqual([{ name: "db/main", pinned: true }]);
    expect(openRow("db/main").getAttribute("aria-current")).toBeNull();
    fireEvent.click(openRow("db/main"));
    expect(openRow("db/main").getAttribute("aria-current")).toBe("true");
  });

  it("keeps a row's name selectable text: a press that ends a selection of it opens nothing, a plain press opens it", async () => {
    await openSecrets("#/secrets?group=none");
    const name = document.querySelector<HTMLElement>('[data-secret="db/main"] .secret-row-name');
    if (!name) throw new Error("no db/main name");
    expect(name.textContent).toBe("db/main");
    expect(name.closest("button, [role=button]")).toBeNull();
    const selection = window.getSelection();
    const range = document.createRange();
    range.selectNodeContents(name);
    selection?.addRange(range);
    fireEvent.click(name);
    expect(openRow("db/main").getAttribute("aria-current")).toBeNull();
    selection?.removeAllRanges();
    fireEvent.click(name);
    expect(openRow("db/main").getAttribute("aria-current")).toBe("true");
  });

  it("opens the detail route from a row on a narrow window", async () => {
    vi.stubGlobal("matchMedia", () => ({ matches: true, addEventListener() {}, removeEventListener() {} }));
    const { router } = await openSecrets();
    fireEvent.click(openRow("db/main"));
    await settle();
    expect(router.state.location.pathname).toBe("/secrets/db%2Fmain");
  });

  it("moves the chosen secrets to the trash after asking, and reports them", async () => {
    const { fake } = await openSecrets("#/secrets?group=none");
    fireEvent.click(screen.getByRole("button", { name: "Select multiple" }));
    fireEvent.click(openRow("db/main"));
    fireEvent.click(openRow("tls/wildcard"));
    fireEvent.click(screen.getByRole("button", { name: "Move to trash" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Move 2 secrets to the trash?" })).getByRole("button", { name: "Move to trash" }));
    await settle();
    expect(fake.callsOf("soft_delete_secret").map((a) => a.name)).toEqual(["db/main", "tls/wildcard"]);
    expect(rows()).not.toContain("db/main");
    expect(screen.getByText("Done — 2 secrets")).toBeDefined();
    expect(screen.queryByRole("toolbar")).toBeNull();
  });
});
