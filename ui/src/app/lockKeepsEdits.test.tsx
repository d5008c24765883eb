import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LOCK_OVERLAY_LEAVE_MS } from "../components/lock/LockOverlay";
import { LIST_INTERVAL_MS } from "../features/secrets/view/SecretsViewProvider";
import { TYPING_QUIET_MS } from "../lib/coverKeys";
import { VAULT_STATUS_INTERVAL_MS } from "../lib/vaultStatusContext";
import { LOCKED, type FakeBridge } from "../test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../test/fixture";
import { renderAppAt } from "../test/appAt";

// A lock keeps what the user typed: while the vault is known locked the page's polls send nothing
// (the vault would refuse them, and a refused read took the secret, its editor and the rail's
// sections away), and once unlocked every one of them reads again at once.

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

/** Moves the polls' clock on by `ms` and lets their answers land. */
async function pollsFor(ms: number) {
  await act(() => vi.advanceTimersByTimeAsync(ms));
  await settle();
}

/** Waits `ms` of real time, the cover's own timers running. */
async function wait(ms: number) {
  await act(() => new Promise((resolve) => setTimeout(resolve, ms)));
  await settle();
}

/**
 * Holds every timer set for the cover's quiet wait until `release` runs them: the test, not the
 * machine's pace, decides when the typing has stopped.
 */
function holdQuietTimers(): { release: () => Promise<void> } {
  const realSet = globalThis.setTimeout;
  const realClear = globalThis.clearTimeout;
  const held = new Map<object, () => void>();
  const set = vi.spyOn(globalThis, "setTimeout").mockImplementation(((run: () => void, ms?: number) => {
    if (ms !== TYPING_QUIET_MS) return realSet(run, ms);
    const handle = {};
    held.set(handle, run);
    return handle;
  }) as typeof setTimeout);
  const clear = vi.spyOn(globalThis, "clearTimeout").mockImplementation((handle) => {
    if (!held.delete(handle as object)) realClear(handle);
  });
  return {
    async release() {
      set.mockRestore();
      clear.mockRestore();
      const due = [...held.values()];
      held.clear();
      await act(async () => {
        for (const run of due) run();
      });
      await settle();
    },
  };
}

function openAt(hash: string): FakeBridge {
  return renderAppAt(hash);
}

// A cover fading out after an unlock (the window's first, before any answer) is no lock.
const cover = () => document.querySelector<HTMLElement>(".lock-overlay:not(.is-leaving)");

interface Editor {
  what: string;
  hash: string;
  /** Opens the editor and types "Typed" into it. */
  type: () => void;
  /** Where the typed text stays. */
  holder: string;
}

const fieldLabel = () =>
  screen.getByRole("region", { name: "Fields" }).querySelector<HTMLInputElement>('[data-draft="endpoint"] input[aria-label="Label"]');

const EDITORS: Editor[] = [
  {
    what: "the fields editor in the pane",
    hash: "#/secrets?sel=stripe%2Flive-key",
    holder: "[aria-label='Fields'] [data-draft='endpoint']",
    type: () => {
      fireEvent.click(within(screen.getByRole("region", { name: "Fields" })).getByRole("button", { name: "Edit fields" }));
      fireEvent.change(fieldLabel() as HTMLInputElement, { target: { value: "Typed" } });
    },
  },
  {
    what: "the rail's New project dialog",
    hash: "#/secrets",
    holder: "dialog[open]",
    type: () => {
      fireEvent.click(screen.getByRole("button", { name: "New project" }));
      fireEvent.change(document.querySelector("dialog[open] input") as HTMLInputElement, { target: { value: "Typed" } });
    },
  },
];

const LOCKS: [string, (fake: FakeBridge) => Promise<void>][] = [
  [
    "Ctrl+L",
    async () => {
      fireEvent.keyDown(window, { key: "l", ctrlKey: true });
      await settle();
    },
  ],
  [
    "the daemon",
    async (fake) => {
      fake.setLocked(true);
      await pollsFor(VAULT_STATUS_INTERVAL_MS);
    },
  ],
];

const CASES = EDITORS.flatMap((editor) => LOCKS.map(([way, lock]) => [editor.what, way, editor, lock] as const));

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  sessionStorage.clear();
  localStorage.clear();
});

describe("a lock past a poll", { timeout: 30_000 }, () => {
  it.each(CASES)("keeps %s as typed, locked by %s, and sends nothing but the status and the unlock", async (_, __, editor, lock) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const fake = openAt(editor.hash);
    await settle();
    editor.type();
    await lock(fake);
    expect(cover()).not.toBeNull();
    const from = fake.calls.length;

    // Past every poll's interval under the cover.
    await pollsFor(LIST_INTERVAL_MS + 1_000);
    const form = cover()?.querySelector("input[type='password']") as HTMLInputElement;
    fireEvent.change(form, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(form.closest("form") as HTMLFormElement);
    await settle();
    const unlockAt = fake.calls.findIndex((call, i) => i >= from && call.cmd === "vault_unlock");
    expect(unlockAt).toBeGreaterThan(0);
    expect(new Set(fake.calls.slice(from, unlockAt).map((call) => call.cmd))).toEqual(new Set(["vault_status"]));

    // Unlocked, the list is read again at once, and the typing is where it was.
    expect(fake.calls.slice(unlockAt).some((call) => call.cmd === "list_secrets")).toBe(true);
    const kept = screen.getByDisplayValue("Typed") as HTMLInputElement;
    expect(kept.closest(editor.holder)).not.toBeNull();
  });
});

// The vault can lock and unlock between two status answers: a read refused as locked then takes
// nothing away from what the page shows.
describe("a read refused as locked", { timeout: 30_000 }, () => {
  it.each(EDITORS.map((editor) => [editor.what, editor] as const))("keeps %s as typed", async (_, editor) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const fake = openAt(editor.hash);
    await settle();
    editor.type();
    // A changed list reads the rail's projects again, which the vault refuses.
    fake.state.secrets = fake.state.secrets.map((secret, i) => (i === 0 ? { ...secret, tags: [...secret.tags, "moved"] } : secret));
    fake.fail("project_list", LOCKED, 1);
    await pollsFor(LIST_INTERVAL_MS);
    expect(fake.callsOf("project_list").length).toBeGreaterThan(1);
    fake.fail("list_secrets", LOCKED, 1);
    await pollsFor(LIST_INTERVAL_MS);

    expect(cover()).toBeNull();
    expect((screen.getByDisplayValue("Typed") as HTMLElement).closest(editor.holder)).not.toBeNull();
  });
});

// An editor that saves when it is left (the notes, purpose, scope and expiry of the metadata card)
// is left when the lock cover takes the focus, or a save it sent meets a vault locked between two
// status answers: what the user typed stays marked unsaved, and is saved once unlocked.
const PAGE = "#/secrets/stripe%2Flive-key";
const UNSAVED = "unsaved — click outside to save";
const metadataCard = () => document.querySelector("[data-card=metadata]") as HTMLElement;

interface LeftEditor {
  what: string;
  input: () => HTMLInputElement | HTMLTextAreaElement;
  typed: string;
  /** The save it sends, and what it holds once saved. */
  cmd: string;
  sent: (args: Record<string, unknown>) => unknown;
  stored: (fake: FakeBridge) => unknown;
  /** Whether it marks its text unsaved. */
  marked: boolean;
}

const stripe = (fake: FakeBridge) => fake.state.secrets.find((secret) => secret.name === "stripe/live-key");

const LEFT_EDITORS: LeftEditor[] = [
  {
    what: "the notes",
    input: () => within(metadataCard()).getByRole("textbox", { name: /Notes/ }),
    typed: "rotate with the billing team",
    cmd: "update_secret_metadata",
    sent: (args) => args.notes,
    stored: (fake) => stripe(fake)?.notes,
    marked: true,
  },
  {
    what: "the purpose",
    input: () => within(metadataCard()).getByRole("textbox", { name: /Purpose/ }),
    typed: "Deploys to prod",
    cmd: "edit_secret_basics",
    sent: (args) => args.purpose,
    stored: (fake) => stripe(fake)?.purpose,
    marked: true,
  },
  {
    what: "the scope",
    input: () => within(metadataCard()).getByRole("textbox", { name: /Scope/ }),
    typed: "railway:my-app",
    cmd: "edit_secret_basics",
    sent: (args) => args.scope,
    stored: (fake) => stripe(fake)?.scope,
    marked: true,
  },
  {
    what: "the expiry",
    input: () => metadataCard().querySelector<HTMLInputElement>("input[type=date]") as HTMLInputElement,
    typed: "2031-05-04",
    cmd: "set_secret_expiry",
    sent: (args) => args.expiresAt,
    stored: (fake) => stripe(fake)?.expires_at,
    marked: false,
  },
];

const LEFT_LOCKS: [string, (fake: FakeBridge, input: HTMLElement) => Promise<void>][] = [
  [
    "Ctrl+L while typing",
    async () => {
      fireEvent.keyDown(window, { key: "l", ctrlKey: true });
      await settle();
    },
  ],
  [
    "the daemon before a click outside, its save refused",
    async (fake, input) => {
      fake.setLocked(true);
      act(() => input.blur());
      await settle();
      expect(fake.callsOf(LEFT_EDITORS.find((e) => e.input() === input)?.cmd ?? "").length).toBeGreaterThan(0);
      await pollsFor(VAULT_STATUS_INTERVAL_MS);
    },
  ],
];

const LEFT_CASES = LEFT_EDITORS.flatMap((editor) => LEFT_LOCKS.map(([way, lock]) => [editor.what, way, editor, lock] as const));

describe("an editor that saves when left, through a lock", { timeout: 30_000 }, () => {
  it.each(LEFT_CASES)("keeps %s unsaved, locked by %s, and saves it once unlocked", async (_, way, editor, lock) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const fake = openAt(PAGE);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    await settle();
    const input = editor.input();
    act(() => input.focus());
    fireEvent.change(input, { target: { value: editor.typed } });
    const before = fake.calls.length;
    await lock(fake, input);
    expect(cover()).not.toBeNull();
    // Locked by the daemon, the save sent before the cover came was refused on purpose; by Ctrl+L,
    // the editor is left as the cover comes.
    const covered = way === "Ctrl+L while typing" ? before : fake.calls.length;

    // Under the cover the text is as typed and still marked unsaved.
    expect(editor.input().value).toBe(editor.typed);
    if (editor.marked) expect(editor.input().closest("label")?.textContent).toContain(UNSAVED);

    const form = cover()?.querySelector("input[type='password']") as HTMLInputElement;
    fireEvent.change(form, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(form.closest("form") as HTMLFormElement);
    await settle();
    const unlockAt = fake.calls.findIndex((call) => call.cmd === "vault_unlock");
    // No save is sent while the cover is up, where the vault would only refuse it.
    expect(fake.calls.slice(covered, unlockAt).filter((call) => call.cmd === editor.cmd)).toEqual([]);
    const saves = fake.calls.slice(unlockAt).filter((call) => call.cmd === editor.cmd);
    expect(saves.map((call) => editor.sent(call.args))).toContain(editor.typed);
    expect(editor.stored(fake)).toBe(editor.typed);
    if (editor.marked) expect(editor.input().closest("label")?.textContent).not.toContain(UNSAVED);
    // The cover gone, it has given the whole page back.
    await wait(LOCK_OVERLAY_LEAVE_MS);
    expect(document.querySelector(".lock-overlay")).toBeNull();
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);

    // Left now, nothing is lost and nothing asks.
    fireEvent.keyDown(window, { key: ",", ctrlKey: true });
    await settle();
    expect(window.location.hash).toBe("#/settings");
    expect(editor.stored(fake)).toBe(editor.typed);
  });
});

// Unlocked elsewhere (the tray, another client) while the user types the passphrase: the page's
// reads go at once, but the cover stays, blank, taking every key until the typing stops, and no
// save goes meanwhile; then it gives the page back whole and the saves owed are made.
describe("an unlock made elsewhere while the passphrase is typed", { timeout: 30_000 }, () => {
  it.each(LEFT_EDITORS.map((editor) => [editor.what, editor] as const))("keeps the cover for the typing, then saves %s", async (_, editor) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const quiet = holdQuietTimers();
    const fake = openAt(PAGE);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    await settle();
    const input = editor.input();
    act(() => input.focus());
    fireEvent.change(input, { target: { value: editor.typed } });
    fireEvent.keyDown(window, { key: "l", ctrlKey: true });
    await settle();
    const covered = fake.calls.length;
    await pollsFor(LIST_INTERVAL_MS + 1_000);
    const held = new Set(fake.calls.slice(covered).map((call) => call.cmd));
    held.delete("biometrics_capability");
    expect(held).toEqual(new Set(["vault_status"]));

    const form = cover()?.querySelector("input[type='password']") as HTMLInputElement;
    fireEvent.change(form, { target: { value: FIXTURE_PASSPHRASE.slice(0, 11) } });
    fireEvent.keyDown(form, { key: "r" });
    const heard = fake.calls.length;
    fake.setLocked(false);
    await pollsFor(VAULT_STATUS_INTERVAL_MS);
    // Unlocked: the held polls read at once.
    expect(fake.calls.slice(heard).filter((call) => call.cmd !== "vault_status").length).toBeGreaterThan(0);
    // The cover stays, with no form, and takes the keys the user goes on typing.
    const blank = cover();
    expect(blank).not.toBeNull();
    expect(blank?.querySelector("input")).toBeNull();
    for (const key of ["s", "e", " ", "Enter"]) expect(fireEvent.keyDown(document.activeElement ?? document.body, { key })).toBe(false);
    expect(fake.calls.slice(covered).filter((call) => call.cmd === editor.cmd || call.cmd === "vault_unlock")).toEqual([]);
    expect(document.querySelectorAll("[inert]").length).toBeGreaterThan(0);

    // However long the keys took, the cover holds until the typing has stopped.
    expect(cover()).not.toBeNull();
    // The typing stopped: the cover goes, the page is given back whole and the save is made.
    await quiet.release();
    await wait(LOCK_OVERLAY_LEAVE_MS + 100);
    expect(document.querySelector(".lock-overlay")).toBeNull();
    expect(document.querySelectorAll("[inert]")).toHaveLength(0);
    expect(editor.stored(fake)).toBe(editor.typed);
    expect(editor.input().value).toBe(editor.typed);
  });
});
