import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { createAppRouter } from "../../app/routes";
import { I18nProvider } from "../../i18n";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { estimatedHeight } from "./secretListEntries";

// A vault of a few thousand secrets: the list draws the rows of its window, and what the user
// does with rows outside it (the arrows, Tab, the selection, the groups) still reaches them.
const COUNT = 3_000;
const bulkName = (i: number) => `bulk/${String(i).padStart(4, "0")}`;

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openLarge(hash: string) {
  window.location.hash = hash;
  const fake = installFakeBridge({ locked: false });
  const base = fake.state.secrets.find((s) => s.name === "npm/token");
  if (!base) throw new Error("no npm/token in the fixture");
  for (let i = 0; i < COUNT; i++) fake.state.secrets.push({ ...base, name: bulkName(i) });
  render(
    <I18nProvider>
      <RouterProvider router={createAppRouter()} />
    </I18nProvider>,
  );
  await settle();
  return fake;
}

const drawn = () => [...document.querySelectorAll<HTMLElement>("[data-secret]")].map((row) => row.dataset.secret ?? "");
const rowOf = (name: string) => document.querySelector<HTMLElement>(`[data-secret="${name}"]`);
const openButton = (name: string) => {
  const button = rowOf(name)?.querySelector<HTMLElement>(".secret-row-open");
  if (!button) throw new Error(`no drawn row ${name}`);
  return button;
};
const scroller = () => document.querySelector<HTMLElement>(".secrets-list-scroll") as HTMLElement;

/** Scrolls the list `pixels` down from its top. */
function scrollTo(pixels: number) {
  scroller().scrollTop = pixels;
  fireEvent.scroll(scroller());
}

/** What Tab (or Shift+Tab) does in a browser: the next control in document order takes the focus. */
function tab(backwards = false) {
  const controls = [...document.querySelectorAll<HTMLElement>("input, select, button:not([disabled]), a[href]")];
  const at = controls.indexOf(document.activeElement as HTMLElement);
  act(() => controls[at + (backwards ? -1 : 1)]?.focus());
}

const key = (name: string) => act(() => void fireEvent.keyDown(window, { key: name }));

afterEach(() => {
  vi.restoreAllMocks();
  sessionStorage.clear();
  localStorage.clear();
});

describe("a secrets list of thousands", () => {
  it("draws the rows of its window, each telling assistive technology its place in the whole group", async () => {
    const fake = await openLarge("#/secrets?group=none");
    const rows = drawn();
    expect(rows.slice(0, 2)).toEqual(["aws/prod", bulkName(0)]);
    expect(rows.length).toBeLessThan(60);
    const list = screen.getByRole("list");
    expect(within(list).getAllByRole("listitem").length).toBe(rows.length);
    expect([rowOf(bulkName(2))?.getAttribute("aria-posinset"), rowOf(bulkName(2))?.getAttribute("aria-setsize")]).toEqual([
      "4",
      String(fake.state.secrets.length),
    ]);
  });

  it("draws and scrolls into view the row the arrows make active, however far it is", async () => {
    const scrolled = vi.spyOn(Element.prototype, "scrollIntoView");
    await openLarge("#/secrets?group=none");
    // From no active row, the up arrow goes to the last one, thousands of rows below the window.
    key("ArrowUp");
    await settle();
    const last = "tls/wildcard";
    expect(rowOf(last)).not.toBeNull();
    expect(openButton(last).getAttribute("aria-current")).toBe("true");
    expect(scrolled.mock.contexts.at(-1)).toBe(rowOf(last));
    key("ArrowUp");
    await settle();
    expect(openButton("stripe/live-key").getAttribute("aria-current")).toBe("true");
    expect(scrolled.mock.contexts.at(-1)).toBe(rowOf("stripe/live-key"));
  });

  it("keeps the focus on a row as Tab crosses the window's edge and as the window scrolls away from it", async () => {
    await openLarge("#/secrets?group=none");
    const edge = drawn().at(-1) ?? "";
    act(() => openButton(edge).focus());
    // The next row is drawn before Tab needs it.
    tab();
    tab();
    const next = drawn()[drawn().indexOf(edge) + 1] ?? "";
    expect(document.activeElement).toBe(openButton(next));
    // The window moves far down; the focused row stays, and so does the focus.
    scrollTo(COUNT * 20);
    expect(drawn()).not.toContain(bulkName(0));
    expect(document.activeElement).toBe(openButton(next));
    tab(true);
    tab(true);
    expect(document.activeElement).toBe(openButton(edge));
  });

  it("acts on every chosen secret, drawn or not", async () => {
    const fake: FakeBridge = await openLarge("#/secrets?group=none");
    fireEvent.click(screen.getByRole("button", { name: "Select multiple" }));
    fireEvent.click(openButton(bulkName(1)));
    scrollTo(COUNT * 40);
    const far = drawn().find((name) => name.startsWith("bulk/")) ?? "";
    expect(far).not.toBe(bulkName(1));
    fireEvent.click(openButton(far));
    expect(rowOf(bulkName(1))).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Move to trash" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Move 2 secrets to the trash?" })).getByRole("button", { name: "Move to trash" }));
    await settle();
    expect(fake.callsOf("soft_delete_secret").map((a) => a.name)).toEqual([bulkName(1), far]);
  });

  it("has the rows a screen beyond either edge of the window drawn before a jump reaches them", async () => {
    const fake = await openLarge("#/secrets?group=none");
    const base = fake.state.secrets.find((s) => s.name === bulkName(0));
    if (!base) throw new Error("no bulk secret");
    // Every bulk row is estimated alike until measured; the list has no layout here, so its
    // window is the scroller's fallback height.
    const pitch = estimatedHeight({ kind: "row", key: "", secret: base });
    const screenHeight = 1200;
    const top = 1500 * pitch;
    scrollTo(top);
    await settle();
    // List index i is bulk row i - 1 (one secret sorts before them).
    const rowAtPixel = (y: number) => bulkName(Math.floor(y / pitch) - 1);
    expect(drawn()).toEqual(expect.arrayContaining([rowAtPixel(top - screenHeight + 1), rowAtPixel(top + 2 * screenHeight - 1)]));
  });

  it("names each group's list the same whether its header is drawn or scrolled out of the window", async () => {
    await openLarge("#/secrets?group=kind");
    const tokenList = () => document.querySelector<HTMLElement>("[data-group=token] [role=list]");
    /** The list's name as assistive technology reads it: its label, else the text of what labels it. */
    const told = () => {
      const list = tokenList();
      const by = list?.getAttribute("aria-labelledby");
      const name = list?.getAttribute("aria-label") ?? (by ? document.getElementById(by)?.textContent : null) ?? null;
      return { header: document.querySelector("[data-group-header=token]") !== null, name };
    };
    const atTop = told();
    expect(atTop).toEqual({ header: true, name: expect.stringMatching(/^token/) });
    // Far down the group of thousands: its header is left out of the window, its rows are not.
    scrollTo(1500 * 54);
    await settle();
    expect(told()).toEqual({ header: false, name: atTop.name });
  });

  it("folds a group of thousands and draws the groups after it in its place", async () => {
    await openLarge("#/secrets?group=kind");
    const header = (kind: string) => document.querySelector<HTMLElement>(`[data-group-header="${kind}"]`);
    const token = header("token");
    if (!token) throw new Error("no token group drawn");
    const wifi = () => header("wifi");
    expect(wifi()).toBeNull();
    fireEvent.click(token);
    await settle();
    expect(token.getAttribute("aria-expanded")).toBe("false");
    expect(drawn()).not.toContain(bulkName(0));
    expect(wifi()?.getAttribute("aria-expanded")).toBe("true");
    expect(drawn()).toContain("home/wifi");
    fireEvent.click(token);
    await settle();
    expect(drawn()).toContain(bulkName(0));
    expect(wifi()).toBeNull();
  });
});
