import { act, fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { dismissToast, getToasts } from "../../lib/toast";
import { UPDATE_AVAILABLE_KEY } from "../../lib/updates";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../test/fakeBridge";
import { SettingsPage } from "./SettingsPage";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openTab(hash: string, setup: (fake: FakeBridge) => void = () => undefined) {
  const fake = installFakeBridge({ locked: false });
  setup(fake);
  const router = createMemoryRouter(
    [
      { path: "/settings", element: <SettingsPage /> },
      { path: "/", element: <p>status page</p> },
    ],
    { initialEntries: [`/settings${hash}`] },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  await flush();
  return { fake, router };
}

const toasts = () => getToasts().map((t) => `${t.kind}: ${t.message}`);
const button = (name: string | RegExp) => screen.getByRole("button", { name });
const type = (element: HTMLElement, value: string) => fireEvent.change(element, { target: { value } });

beforeEach(() => localStorage.clear());

afterEach(() => {
  for (const t of getToasts()) dismissToast(t.id);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("ContactsTab", () => {
  it("creates a party with trimmed texts and leaves empty ones out", async () => {
    const { fake } = await openTab("#contacts");
    fireEvent.click(button("New"));
    type(screen.getByLabelText("Name"), "  Globex ");
    type(screen.getByLabelText("Domain"), " globex.example ");
    fireEvent.click(button("Create"));
    await flush();
    expect(fake.callsOf("party_create")).toEqual([{ draft: { kind: "organization", name: "Globex", domain: "globex.example" } }]);
    expect(screen.queryByLabelText("Name")).toBeNull();
    expect(screen.getByText("Globex")).toBeDefined();
  });

  it("sends only what changed when saving, and nothing for an unchanged form", async () => {
    const { fake } = await openTab("#contacts");
    fireEvent.click(button("Edit Ana"));
    expect(screen.getByText("Editing Ana")).toBeDefined();
    expect(button("Organization")).toHaveProperty("disabled", true);
    fireEvent.click(button("Save"));
    await flush();
    expect(fake.callsOf("party_update")).toEqual([]);
    expect(screen.queryByText("Editing Ana")).toBeNull();

    fireEvent.click(button("Edit Ana"));
    type(screen.getByLabelText("Email"), "");
    fireEvent.click(button("Save"));
    await flush();
    expect(fake.callsOf("party_update")).toEqual([{ id: "party-ana", patch: { clear_email: true } }]);
    expect(fake.state.parties.find((p) => p.id === "party-ana")?.email).toBeUndefined();
  });

  it("deletes after confirmation and shows a failure above the form", async () => {
    const { fake } = await openTab("#contacts", (f) =>
      f.fail("party_delete", { code: "in_use", kind: "daemon", message: "party is linked" }, 1),
    );
    fireEvent.click(button("Delete Acme"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Delete contact?" })).getByRole("button", { name: "Delete" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("in_use: party is linked");
    fireEvent.click(button("Delete Acme"));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Delete contact?" })).getByRole("button", { name: "Delete" }));
    await flush();
    expect(fake.callsOf("party_delete")).toEqual([{ id: "party-acme" }, { id: "party-acme" }]);
    expect(screen.queryByText("Acme")).toBeNull();
  });
});

describe("TrashTab", () => {
  const NAME = "old/token";

  it("enables the purge only for the exact name, then purges with the reason", async () => {
    const { fake } = await openTab("#trash");
    const row = () => document.querySelector(`[data-trash-row="${NAME}"]`) as HTMLElement;
    fireEvent.click(within(row()).getByRole("button", { name: "Purge now" }));
    expect(within(row()).getByRole("button", { name: "Restore" })).toHaveProperty("disabled", true);
    const field = within(row()).getByPlaceholderText(NAME);
    const purge = within(row()).getByRole("button", { name: "Purge permanently" });
    for (const typed of ["OLD/API-KEY", ` ${NAME}`, NAME.slice(0, -1)]) {
      type(field, typed);
      expect(purge).toHaveProperty("disabled", true);
    }
    type(field, NAME);
    expect(purge).toHaveProperty("disabled", false);
    fireEvent.click(purge);
    await flush();
    expect(fake.callsOf("purge_secret")).toEqual([{ name: NAME, confirmedName: NAME, reason: `Permanently delete '${NAME}'` }]);
    expect(toasts()).toContain(`success: Purged '${NAME}' permanently`);
    expect(screen.getByText("Trash is empty.")).toBeDefined();
  });

  it.each<[string, number, string]>([
    ["a purge within three days reads in amber", 2, "text-amber-400"],
    ["a purge that is due reads in the bad colour", -1, "text-bad"],
  ])("%s", async (_, days, colour) => {
    const purgeAfter = new Date(Date.now() + days * 86_400_000 + 3_600_000).toISOString();
    await openTab("#trash", (f) => f.state.deleted.forEach((s) => (s.purge_after = purgeAfter)));
    const row = document.querySelector(`[data-trash-row="${NAME}"]`) as HTMLElement;
    expect(row.querySelector("[data-purge-tone]")?.className).toBe(colour);
  });

  it("restores with a toast, and a failure shows the alert above the kept list", async () => {
    const { fake } = await openTab("#trash", (f) =>
      f.fail("restore_secret", { code: "conflict", kind: "daemon", message: "name taken" }, 1),
    );
    fireEvent.click(button("Restore"));
    await flush();
    expect(screen.getByRole("alert").textContent).toContain("conflict: name taken");
    expect(screen.getByText(NAME)).toBeDefined();
    fireEvent.click(button("Restore"));
    await flush();
    expect(toasts()).toContain(`success: Restored '${NAME}'`);
    expect(fake.state.secrets.some((s) => s.name === NAME)).toBe(true);
  });

  it("polls every 15 s and keeps the list it shows when a read is refused as locked", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const { fake } = await openTab("#trash");
    expect(fake.callsOf("list_deleted_secrets")).toHaveLength(1);
    fake.setLocked(true);
    await act(async () => {
      vi.advanceTimersByTime(15_000);
    });
    await flush();
    expect(fake.callsOf("list_deleted_secrets")).toHaveLength(2);
    // The lock cover says it is locked; the list stays under it for the unlock.
    expect(screen.getByText(NAME)).toBeDefined();
    expect(screen.queryByText("Vault is locked")).toBeNull();
  });

  it("opened on a locked vault shows the locked screen, whose button goes to the status page", async () => {
    const { router } = await openTab("#trash", (f) => f.setLocked(true));
    expect(screen.getByText("Vault is locked")).toBeDefined();
    fireEvent.click(button("Go to Status"));
    await flush();
    expect(router.state.location.pathname).toBe("/");
  });
});

describe("DevicesTab", () => {
  const pairedSync = (f: FakeBridge) => {
    f.state.sync = { ...f.state.sync, paired: true, repo_id: "repo-1", paired_at: "2026-03-01T09:00:00Z", relay_url: "https://relay.example" };
  };

  it("keeps Sync now disabled without a token, saves, and clears the token field", async () => {
    const { fake } = await openTab("#devices", pairedSync);
    const sync = button("Sync now");
    expect(sync).toHaveProperty("disabled", true);
    expect(sync.getAttribute("title")).toBe("Set a relay URL and bearer token first");
    const token = screen.getByLabelText(/Bearer token/);
    type(token, "  tok-123 ");
    fireEvent.click(button("Save"));
    await flush();
    expect(fake.callsOf("sync_configure")).toEqual([
      { relayUrl: "https://relay.example", clearRelayUrl: false, bearerToken: "tok-123", clearBearerToken: false },
    ]);
    expect((token as HTMLInputElement).value).toBe("");
    expect(screen.getByText("Saved")).toBeDefined();
    expect(button("Sync now")).toHaveProperty("disabled", false);
    fireEvent.click(button("Clear token"));
    await flush();
    expect(fake.callsOf("sync_configure")[1]).toMatchObject({ clearBearerToken: true, relayUrl: null });
  });

  it("shows the native refusal of a plain http relay", async () => {
    await openTab("#devices", pairedSync);
    type(screen.getByLabelText("Relay URL"), "http://relay.example");
    fireEvent.click(button("Save"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("local: relay URL must use https");
  });

  it("copies a pairing message through the native clipboard and clears it 20 s later", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const { fake } = await openTab("#devices");
    fireEvent.click(button(/Show pairing code/));
    type(screen.getByLabelText("Relay"), "https://relay.example");
    fireEvent.click(button("Generate pairing code"));
    await flush();
    expect(fake.callsOf("pair_init_start")[0]).toMatchObject({ relayUrl: "https://relay.example", force: false });
    expect(String(fake.callsOf("pair_init_start")[0]?.sessionId)).toMatch(/^[0-9a-f]{32}$/);
    expect(screen.getByText("amber falcon river stone maple orbit")).toBeDefined();
    fireEvent.click(within(screen.getByRole("group", { name: "Outbound message" })).getByRole("button", { name: "Copy" }));
    await flush();
    expect(fake.callsOf("copy_sensitive_text")).toEqual([{ text: "SU5JVC1NU0c=" }]);
    expect(toasts()).toContain("success: Copied");
    await act(async () => {
      vi.advanceTimersByTime(19_999);
    });
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([]);
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }]);
  });

  it("keeps Continue disabled for five words and reports a rejected handoff in the panel", async () => {
    const { fake } = await openTab("#devices");
    fireEvent.click(button(/Enter pairing code/));
    const code = screen.getByLabelText("Type the 6 words");
    type(code, "amber falcon river stone maple");
    expect(button("Continue")).toHaveProperty("disabled", true);
    type(code, "amber,falcon,river,stone,maple,orbit");
    expect(button("Continue")).toHaveProperty("disabled", true);
    type(code, "amber falcon river stone maple orbit");
    fireEvent.click(button("Continue"));
    await flush();
    expect(fake.callsOf("pair_accept_start")).toEqual([{ pairingCode: "amber falcon river stone maple orbit", force: false }]);
    type(screen.getByLabelText("2 · Paste the initiator's message"), "SU5JVC1NU0c=");
    type(screen.getByLabelText("3 · Paste the sealed handoff"), "wrong");
    fireEvent.click(button("Finish pairing"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("The pairing session or code was rejected. Check the 6 words and try again.");
    expect(screen.getByLabelText("3 · Paste the sealed handoff")).toBeDefined();
  });

  it("shows a failed first read with Retry", async () => {
    const { fake } = await openTab("#devices", (f) => f.fail("sync_status", LOCKED, 1));
    expect(screen.getByRole("alert").textContent).toContain("Unlock the vault before pairing.");
    fireEvent.click(button("Retry"));
    await flush();
    expect(screen.getByText("This vault is not paired")).toBeDefined();
    expect(fake.callsOf("sync_status")).toHaveLength(2);
  });
});

describe("DoctorTab", () => {
  it("says everything checks out with no buttons when all pass; an empty report shows neither", async () => {
    await openTab("#health");
    expect(screen.getByText("Everything checks out.")).toBeDefined();
    expect(screen.queryByRole("button", { name: /Start service|Restart|Connect Claude/ })).toBeNull();
  });

  it("shows nothing for an empty report", async () => {
    await openTab("#health", (f) => (f.state.settings.doctor = []));
    expect(screen.queryByText("Everything checks out.")).toBeNull();
    expect(document.querySelectorAll("[data-check]")).toHaveLength(0);
  });

  it("offers Start service for a failing launchd check, hiding its text, and re-runs after it", async () => {
    const { fake } = await openTab("#health", (f) => {
      f.state.settings.doctor = [
        { name: "launchd", status: "fail", detail: "not loaded", remediation: "run launchctl load" },
        { name: "vault.file", status: "warn", detail: "old format", remediation: "run tovrik migrate" },
      ];
    });
    expect(screen.queryByText("run launchctl load")).toBeNull();
    expect(screen.getByText("run tovrik migrate")).toBeDefined();
    fireEvent.click(button("Start service"));
    await flush();
    expect(fake.callsOf("start_service")).toHaveLength(1);
    expect(toasts()).toContain("success: Background service is running");
    expect(fake.callsOf("run_doctor")).toHaveLength(2);
  });
});

describe("AgentsTab and BrowserTab", () => {
  it("connects an agent with a toast and re-reads the list", async () => {
    const { fake } = await openTab("#agents");
    fireEvent.click(button("Connect Codex"));
    await flush();
    expect(fake.callsOf("wire_agent")).toEqual([{ client: "codex" }]);
    expect(toasts()).toContain("success: Codex is connected");
    fireEvent.click(button("Connect Claude Code"));
    await flush();
    expect(fake.callsOf("wire_claude")).toHaveLength(1);
    expect(fake.callsOf("agent_status")).toHaveLength(3);
  });

  it("shows only the unsupported card and never installs", async () => {
    const { fake } = await openTab("#browser");
    expect(screen.getByText("Browser autofill is available on macOS only in this version.")).toBeDefined();
    expect(screen.queryByRole("button", { name: /connection/ })).toBeNull();
    expect(fake.callsOf("browser_setup_install")).toEqual([]);
  });
});

describe("AboutTab", () => {
  it("shows a dash for a failed version lookup and writes null in the fallback diagnostic", async () => {
    const writeText = vi.fn(async (text: string) => void text);
    Object.defineProperty(navigator, "clipboard", { value: { writeText }, configurable: true });
    await openTab("#about", (f) => {
      f.fail("plugin:app|version", "no version");
      f.fail("copy_diagnostic_json", { code: "io", kind: "local", message: "x" });
    });
    await waitFor(() => expect(document.querySelector("[data-about=ui]")?.textContent).toBe("—"));
    await waitFor(() => expect(document.querySelector("[data-about=protocol]")?.textContent).toBe("v13"));
    fireEvent.click(button("Copy diagnostic JSON"));
    await flush();
    const written = JSON.parse(String(writeText.mock.calls[0]?.[0])) as Record<string, unknown>;
    expect(written).toMatchObject({ ui_version: null, protocol_version: "v13", vault_format: 2 });
    expect(toasts()).toContain("success: Diagnostic JSON copied");
  });

  it("leaves the stored version when the update server is unreachable", async () => {
    localStorage.setItem(UPDATE_AVAILABLE_KEY, "1.9.0");
    await openTab("#about", (f) => f.fail("check_for_update", { code: "net", kind: "local", message: "offline" }));
    await waitFor(() => expect(document.querySelector("[data-about=ui]")?.textContent).toBe("1.8.0"));
    fireEvent.click(button("Check for updates"));
    await flush();
    expect(screen.getByText("Couldn't reach the update server. Try again later.")).toBeDefined();
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe("1.9.0");
  });

  it.each([
    ["javascript:alert(1)", null],
    ["http://dl.example/1.9.0", null],
    ["https://dl.example/1.9.0", "https://dl.example/1.9.0"],
  ])("links the update url %s only when it is https", async (url, href) => {
    await openTab("#about", (f) => {
      f.state.update = { current: "1.8.0", latest: "1.9.0", update_available: true, url, checked: true };
    });
    fireEvent.click(button("Check for updates"));
    await flush();
    expect(screen.getByText("Version 1.9.0 is available.")).toBeDefined();
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe("1.9.0");
    const link = screen.queryByRole("link", { name: "Download" });
    expect(link?.getAttribute("href") ?? null).toBe(href);
  });
});
