import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import type { ImportPlanRow } from "../../../lib/types";
import { installFakeBridge } from "../../../test/fakeBridge";
import { largeExportPath } from "../../../test/importFake";
import { ImportWizard } from "./ImportWizard";
import { IMPORT_ROW_HEIGHT } from "./ImportPreviewRow";

// Every preview row draws one kind tile: counting the tiles drawn counts the rows drawn.
const tiles = vi.hoisted(() => ({ drawn: 0 }));
vi.mock("../../../components/KindIcon", async (importOriginal) => {
  const real = await importOriginal<typeof import("../../../components/KindIcon")>();
  return {
    KindIcon: (props: Parameters<typeof real.KindIcon>[0]) => {
      tiles.drawn++;
      return real.KindIcon(props);
    },
  };
});

const COUNT = 5_000;
const EXPORT = largeExportPath(COUNT);

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openPreview() {
  const fake = installFakeBridge({ locked: false });
  fake.handle("plugin:dialog|open", () => EXPORT);
  render(
    <I18nProvider>
      <MemoryRouter>
        <ImportWizard onChanged={() => undefined} />
      </MemoryRouter>
    </I18nProvider>,
  );
  fireEvent.click(screen.getByRole("button", { name: "Choose export file…" }));
  await flush();
  fireEvent.click(screen.getByRole("button", { name: "Preview import" }));
  await flush();
  return fake;
}

const row = (position: number) => document.querySelector<HTMLElement>(`tr[data-position="${position}"]`);
const drawnRows = () => [...document.querySelectorAll<HTMLElement>("tr[data-position]")].map((r) => Number(r.dataset.position));
const nameOf = (position: number) => within(row(position) as HTMLElement).getByRole("textbox");
const actionOf = (position: number) => within(row(position) as HTMLElement).getByRole("combobox");

function scrollTo(position: number) {
  const scroller = row(drawnRows()[0] ?? 0)?.closest("div") as HTMLElement;
  scroller.scrollTop = position * IMPORT_ROW_HEIGHT;
  fireEvent.scroll(scroller);
}

/** What Tab (or Shift+Tab) does in a browser: the next control in document order takes the focus. */
function tab(backwards = false) {
  const controls = [...document.querySelectorAll<HTMLElement>("input, select, button:not([disabled]), a[href]")];
  const at = controls.indexOf(document.activeElement as HTMLElement);
  act(() => controls[at + (backwards ? -1 : 1)]?.focus());
}

const focusedRow = () => Number((document.activeElement?.closest("tr[data-position]") as HTMLElement | null)?.dataset.position);

describe("a preview of thousands of items", () => {
  beforeEach(() => {
    tiles.drawn = 0;
  });

  it("draws the rows of the window, and tells assistive technology the whole list's size and each row's place", async () => {
    await openPreview();
    const drawn = drawnRows();
    expect(drawn[0]).toBe(0);
    expect(drawn.length).toBeLessThan(30);
    expect(screen.getByRole("table").getAttribute("aria-rowcount")).toBe(String(COUNT + 1));
    expect(row(3)?.getAttribute("aria-rowindex")).toBe("5");

    scrollTo(COUNT - 3);
    expect(drawnRows()).toContain(COUNT - 1);
    expect(drawnRows().length).toBeLessThan(30);
    expect(row(COUNT - 1)?.getAttribute("aria-rowindex")).toBe(String(COUNT + 1));
  });

  // The commit button is the summary that follows every edit.
  it.each<[string, (position: number) => void, number, { commit: string; disabled: boolean }]>([
    ["a name", (p) => fireEvent.change(nameOf(p), { target: { value: "RENAMED" } }), 1, { commit: `Import ${COUNT} items`, disabled: false }],
    ["an action", (p) => fireEvent.change(actionOf(p), { target: { value: "skip" } }), 1, { commit: `Import ${COUNT - 1} items`, disabled: false }],
    // The row and the one whose name it now shares, both marked as duplicates.
    ["a name another drawn row has", (p) => fireEvent.change(nameOf(p), { target: { value: "SITE_4_LOGIN" } }), 2, { commit: `Import ${COUNT} items`, disabled: true }],
  ])("editing %s draws that row again and no other", async (_, edit, rowsDrawn, summary) => {
    await openPreview();
    tiles.drawn = 0;
    edit(2);
    expect(tiles.drawn).toBe(rowsDrawn);
    const commit = screen.getByRole("button", { name: summary.commit }) as HTMLButtonElement;
    expect(commit.disabled).toBe(summary.disabled);
  });

  it("commits every row's choice after scrolling and editing far down the list", async () => {
    const fake = await openPreview();
    scrollTo(4_000);
    fireEvent.change(nameOf(4_001), { target: { value: "work_mail" } });
    fireEvent.change(actionOf(4_002), { target: { value: "skip" } });
    scrollTo(COUNT - 1);
    fireEvent.change(actionOf(COUNT - 1), { target: { value: "skip" } });
    scrollTo(0);
    expect(row(4_001)).toBeNull();
    fireEvent.change(nameOf(0), { target: { value: "FIRST" } });
    fireEvent.click(screen.getByRole("button", { name: `Import ${COUNT - 2} items` }));
    await flush();

    const [commit] = fake.callsOf("import_commit");
    const plan = commit?.plan as ImportPlanRow[];
    expect(plan).toHaveLength(COUNT);
    const unchanged = (index: number): ImportPlanRow => ({ index, action: "add", name_override: null, space_id: null });
    const expected = Array.from({ length: COUNT }, (_, i) => unchanged(i));
    expected[0] = { ...unchanged(0), name_override: "FIRST" };
    expected[4_001] = { ...unchanged(4_001), name_override: "WORK_MAIL" };
    expected[4_002] = { ...unchanged(4_002), action: "skip" };
    expected[COUNT - 1] = { ...unchanged(COUNT - 1), action: "skip" };
    expect(plan).toEqual(expected);
    expect(screen.getByText(`${COUNT - 2} added · 0 updated · 2 skipped · 0 with problems`)).toBeDefined();
  });

  it("keeps the focus on a row when Tab crosses the window's edge and when the window scrolls away", async () => {
    await openPreview();
    const lastDrawn = Math.max(...drawnRows());
    act(() => nameOf(0).focus());
    // Name and action of every row up to well past the first window.
    for (let position = 0; position <= lastDrawn + 5; position++) {
      expect(focusedRow()).toBe(position);
      tab();
      expect(document.activeElement).toBe(actionOf(position));
      tab();
    }
    const focused = focusedRow();
    expect(focused).toBe(lastDrawn + 6);

    scrollTo(COUNT - 1);
    expect(row(focused)).not.toBeNull();
    expect(document.activeElement).toBe(nameOf(focused));
    tab(true);
    expect(document.activeElement).toBe(actionOf(focused - 1));
  });
});
