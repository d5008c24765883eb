import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { TRASH_POLL_MS } from "../features/settings/trash/TrashTab";
import { VAULT_STATUS_INTERVAL_MS } from "../lib/vaultStatusContext";
import { renderAppAt } from "../test/appAt";
import type { FakeBridge, FakeOptions } from "../test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../test/fixture";
import { resetVisibility, setVisibility } from "../test/visibility";

// Where the focus goes when what held it goes away, in the whole page.

async function advance(ms = 0) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

async function openAt(hash: string, fixture: FakeOptions["fixture"] = {}): Promise<FakeBridge> {
  const fake = renderAppAt(hash, fixture);
  await advance();
  return fake;
}

function must<T>(value: T | null | undefined, what: string): T {
  if (value === null || value === undefined) throw new Error(`missing ${what}`);
  return value;
}

const SECRET = "mail/password";
const row = (name: string) => must(document.querySelector<HTMLElement>(`[data-secret="${name}"]`), `the row of ${name}`);
const rowButton = (name: string) => must(row(name).querySelector<HTMLElement>(".secret-row-open"), `the row button of ${name}`);
const primaryLine = () => must(document.querySelector<HTMLElement>('[data-detail-pane] [data-field=""]'), "the primary line");
const menuButton = () => within(primaryLine()).getByRole("button", { name: "More actions" });
const focused = () => document.activeElement;
/** Nothing under the lock cover may hold the focus: there a keyboard user could not see or leave it. */
const focusUnderCover = () => focused()?.closest("[inert]") ?? null;

const trashRow = (name: string) => must(document.querySelector<HTMLElement>(`[data-trash-row="${name}"]`), `the trash row of ${name}`);
const trashButton = (name: string, label: string) => within(trashRow(name)).getByRole("button", { name: label });

/** Presses a focused button as Enter or Space does, and lets the answer come. */
async function pressFocused(button: HTMLElement) {
  button.focus();
  fireEvent.click(button);
  await advance();
}

async function openPane() {
  await openAt("#/secrets");
  fireEvent.click(rowButton(SECRET));
  await advance();
}

async function chooseFromMenu(item: string) {
  menuButton().focus();
  fireEvent.click(menuButton());
  fireEvent.click(screen.getByRole("menuitem", { name: item }));
  await advance();
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
  localStorage.clear();
  sessionStorage.clear();
});

// Whole-app renders: generous time for a loaded machine.
describe("the focus kept when what held it goes", () => {
  it("Escape closing the detail pane gives the focus to the row the pane belonged to", async () => {
    await openPane();
    const inPane = menuButton();
    inPane.focus();
    fireEvent.keyDown(inPane, { key: "Escape" });
    await advance();
    expect(document.querySelector("[data-detail-pane]")).toBeNull();
    expect(focused()).toBe(rowButton(SECRET));
  });

  it.each([
    ["removed", (gone: HTMLElement) => gone.remove()],
    ["hidden", (gone: HTMLElement) => (gone.hidden = true)],
  ])("a control %s in a detail pane that stays gives the focus to its neighbour in the pane, not to the row", async (_, go) => {
    await openPane();
    const pane = must(document.querySelector<HTMLElement>("[data-detail-pane]"), "the pane");
    const plant = (text: string) => {
      const button = document.createElement("button");
      button.type = "button";
      button.textContent = text;
      pane.append(button);
      return button;
    };
    const gone = plant("gone");
    const after = plant("after");
    gone.focus();
    await act(async () => {
      go(gone);
      await Promise.resolve();
    });
    expect(focused()).toBe(after);
  });

  it("locking with large type open gives the focus to the passphrase field, and unlocking back to the line", async () => {
    await openPane();
    await chooseFromMenu("Large type");
    expect(document.querySelector("dialog[open] [data-large-type]")?.textContent).toBe("mail-fixture");

    fireEvent.keyDown(window, { key: "l", ctrlKey: true });
    await advance();
    const field = screen.getByLabelText("Passphrase");
    expect(document.querySelector("dialog[open]")).toBeNull();
    expect(focused()).toBe(field);

    fireEvent.change(field, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(must(field.closest("form"), "the unlock form"));
    await advance();
    await advance(VAULT_STATUS_INTERVAL_MS);
    expect(focusUnderCover()).toBeNull();
    expect(focused()).toBe(menuButton());
  });

  it.each([
    ["a value shown on its line", "Reveal on screen"],
    ["a value in large type", "Large type"],
  ])("hiding and showing the window with %s gives the focus back to the line's menu button", async (_, item) => {
    await openPane();
    await chooseFromMenu(item);
    const holder = item === "Large type" ? must(document.querySelector<HTMLElement>("dialog[open]"), "large type") : primaryLine();
    const hide = within(holder).getByRole("button", { name: "Hide value" });
    hide.focus();

    setVisibility("hidden");
    await advance();
    expect(document.querySelector("[data-revealed], dialog[open]")).toBeNull();
    expect(focusUnderCover()).toBeNull();

    setVisibility("visible");
    await advance();
    await advance(VAULT_STATUS_INTERVAL_MS);
    expect(document.querySelector(".lock-overlay")).toBeNull();
    expect(focused()).toBe(menuButton());
  });

  it("Restore and Purge give the focus to the next row's same control, else the previous row's, else the Trash's Refresh", async () => {
    const fake = await openAt("#/settings#trash");
    const trashed = must(fake.state.deleted[0], "a trashed secret");
    fake.state.deleted = ["one", "two", "three"].map((name) => ({ ...trashed, name: `old/${name}` }));
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await advance();

    await pressFocused(trashButton("old/two", "Restore"));
    expect(document.querySelector('[data-trash-row="old/two"]')).toBeNull();
    expect(focused()).toBe(trashButton("old/three", "Restore"));

    // A cancelled confirmation gives the focus back to its row's Purge now.
    await pressFocused(trashButton("old/three", "Purge now"));
    await pressFocused(trashButton("old/three", "Cancel"));
    expect(focused()).toBe(trashButton("old/three", "Purge now"));

    await pressFocused(trashButton("old/three", "Purge now"));
    fireEvent.change(within(trashRow("old/three")).getByRole("textbox"), { target: { value: "old/three" } });
    await pressFocused(trashButton("old/three", "Purge permanently"));
    expect(document.querySelector('[data-trash-row="old/three"]')).toBeNull();
    expect(focused()).toBe(trashButton("old/one", "Purge now"));

    await pressFocused(trashButton("old/one", "Restore"));
    expect(screen.getByText("Trash is empty.")).toBeTruthy();
    expect(focused()).toBe(screen.getByRole("button", { name: "Refresh" }));
  });
});

describe("the focus in a Trash too long to draw whole", () => {
  const COUNT = 300;
  /** A closed row and the gap after it, as the list places rows it has not drawn. */
  const PITCH = 70;
  const nameOf = (i: number) => `old/${String(i).padStart(3, "0")}`;
  const drawn = () => [...document.querySelectorAll<HTMLElement>("[data-trash-row]")].map((r) => r.dataset.trashRow);

  async function openLongTrash(): Promise<FakeBridge> {
    const fake = await openAt("#/settings#trash");
    const trashed = must(fake.state.deleted[0], "a trashed secret");
    fake.state.deleted = Array.from({ length: COUNT }, (_, i) => ({ ...trashed, name: nameOf(i) }));
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await advance();
    return fake;
  }

  /** Scrolls the page until row `first` is at the window's top (the page has no layout here). */
  async function scrollTo(first: number) {
    vi.spyOn(HTMLUListElement.prototype, "getBoundingClientRect").mockReturnValue(new DOMRect(0, -first * PITCH, 800, COUNT * PITCH));
    fireEvent.scroll(document);
    await advance();
  }

  afterEach(() => {
    vi.restoreAllMocks();
  });

  it.each([
    ["Restore at the window's last row gives the focus to the next row's, which was not drawn", 200, 222, "Restore", 223],
    ["Purge at the window's last row gives the focus to the next row's", 200, 222, "Purge now", 223],
    ["Restore of the list's last row gives the focus to the previous row's", COUNT - 5, COUNT - 1, "Restore", COUNT - 2],
  ])("%s", async (_, first, at, label, next) => {
    await openLongTrash();
    await scrollTo(first);
    expect(drawn().at(-1)).toBe(nameOf(at));
    if (label === "Restore") {
      await pressFocused(trashButton(nameOf(at), "Restore"));
    } else {
      await pressFocused(trashButton(nameOf(at), "Purge now"));
      fireEvent.change(within(trashRow(nameOf(at))).getByRole("textbox"), { target: { value: nameOf(at) } });
      await pressFocused(trashButton(nameOf(at), "Purge permanently"));
    }
    expect(document.querySelector(`[data-trash-row="${nameOf(at)}"]`)).toBeNull();
    expect(focused()).toBe(trashButton(nameOf(next), label));
  });

  it("draws the focused row's neighbours, beside it, wherever the page scrolls", async () => {
    await openLongTrash();
    await scrollTo(200);
    const edge = trashButton(nameOf(222), "Purge now");
    edge.focus();
    await advance();
    // Tab from the window's last control goes on to the next row, not out of the list.
    expect(trashRow(nameOf(222)).nextElementSibling).toBe(trashRow(nameOf(223)));

    await scrollTo(0);
    expect(focused()).toBe(edge);
    expect(drawn()).toEqual(expect.arrayContaining([nameOf(221), nameOf(222), nameOf(223)]));
    expect(trashRow(nameOf(221)).nextElementSibling).toBe(trashRow(nameOf(222)));
    expect(trashRow(nameOf(222)).getAttribute("aria-posinset")).toBe("223");

    // Restored out of the window, its focus still goes to the next row's.
    await pressFocused(trashButton(nameOf(222), "Restore"));
    expect(focused()).toBe(trashButton(nameOf(223), "Restore"));
  });

  it("keeps an open confirmation drawn, with what was typed, when the focus and the page leave it", async () => {
    await openLongTrash();
    await scrollTo(200);
    await pressFocused(trashButton(nameOf(205), "Purge now"));
    fireEvent.change(within(trashRow(nameOf(205))).getByRole("textbox"), { target: { value: "old/2" } });
    const refresh = screen.getByRole("button", { name: "Refresh" });
    refresh.focus();
    await scrollTo(0);
    expect(drawn()).not.toContain(nameOf(204));
    expect(within(trashRow(nameOf(205))).getByRole("textbox")).toHaveProperty("value", "old/2");
    await scrollTo(200);
    expect(focused()).toBe(refresh);
  });

  it("keeps the focused row and the scrolled place when a poll takes rows away above them", async () => {
    const fake = await openLongTrash();
    await scrollTo(200);
    const restore = trashButton(nameOf(205), "Restore");
    restore.focus();
    await scrollTo(100);
    fake.state.deleted = fake.state.deleted.slice(10);
    await advance(TRASH_POLL_MS);
    expect(trashRow(nameOf(205)).getAttribute("aria-posinset")).toBe("196");
    expect(focused()).toBe(restore);
    // The page's place is kept in rows: row 100 is now the one that was 110.
    expect(drawn()).toEqual(expect.arrayContaining([nameOf(110), nameOf(115)]));
    expect(trashRow(nameOf(205)).getAttribute("aria-setsize")).toBe(String(COUNT - 10));
  });
});
