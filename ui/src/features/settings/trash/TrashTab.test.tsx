import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import { installFakeBridge, type FakeBridge } from "../../../test/fakeBridge";
import { TrashTab } from "./TrashTab";

// Every row writes its deletion time once per draw, and each row's time is its own: the times
// written name the rows drawn.
const drawn = vi.hoisted(() => ({ times: [] as string[] }));
vi.mock("../../../lib/dates", async (importOriginal) => {
  const real = await importOriginal<typeof import("../../../lib/dates")>();
  return {
    ...real,
    formatDateTime: (text: string, locale: string) => {
      drawn.times.push(text);
      return real.formatDateTime(text, locale);
    },
  };
});

const COUNT = 300;
const START = Date.UTC(2026, 2, 1);
const nameOf = (i: number) => `trashed/${String(i).padStart(3, "0")}`;
const deletedAt = (i: number) => new Date(START + i * 60_000).toISOString();

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function openTrash(): Promise<FakeBridge> {
  const fake = installFakeBridge({ locked: false });
  const [template] = fake.state.deleted;
  if (template === undefined) throw new Error("the fake has no trashed secret");
  fake.state.deleted = Array.from({ length: COUNT }, (_, i) => ({
    ...template,
    name: nameOf(i),
    deleted_at: deletedAt(i),
    purge_after: new Date(Date.now() + 20 * 86_400_000).toISOString(),
  }));
  render(
    <I18nProvider>
      <MemoryRouter>
        <TrashTab />
      </MemoryRouter>
    </I18nProvider>,
  );
  await flush();
  return fake;
}

const row = (i: number) => document.querySelector(`[data-trash-row="${nameOf(i)}"]`) as HTMLElement;
/** The rows on the page, by index. */
const drawnRows = () => [...document.querySelectorAll<HTMLElement>("[data-trash-row]")].map((r) => Number(r.dataset.trashRow?.split("/")[1]));
/** The rows drawn while `change` runs, by index. */
async function rowsDrawnBy(change: () => void | Promise<void>): Promise<number[]> {
  drawn.times = [];
  await change();
  await flush();
  return [...new Set(drawn.times)].map((time) => (Date.parse(time) - START) / 60_000).sort((a, b) => a - b);
}

describe("a Trash of hundreds of secrets", () => {
  beforeEach(() => {
    drawn.times = [];
  });

  it.each<[string, (fake: FakeBridge) => void | Promise<void>, number[], number]>([
    ["opening one row's purge confirmation", () => void fireEvent.click(within(row(7)).getByRole("button", { name: "Purge now" })), [7], COUNT],
    [
      "typing into an open confirmation",
      async () => {
        fireEvent.click(within(row(7)).getByRole("button", { name: "Purge now" }));
        await flush();
        drawn.times = [];
        fireEvent.change(within(row(7)).getByPlaceholderText(nameOf(7)), { target: { value: "trashed" } });
      },
      [7],
      COUNT,
    ],
    [
      "moving the confirmation to another row",
      async () => {
        fireEvent.click(within(row(7)).getByRole("button", { name: "Purge now" }));
        await flush();
        drawn.times = [];
        fireEvent.click(within(row(8)).getByRole("button", { name: "Purge now" }));
      },
      [7, 8],
      COUNT,
    ],
    ["restoring one row", () => void fireEvent.click(within(row(7)).getByRole("button", { name: "Restore" })), [7], COUNT - 1],
    [
      "a refresh that finds one row gone",
      (fake) => {
        fake.state.deleted = fake.state.deleted.filter((s) => s.name !== nameOf(7));
        fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
      },
      [],
      COUNT - 1,
    ],
  ])("%s draws the rows it changes only", async (_, change, rows, left) => {
    const fake = await openTrash();
    // Opening draws the rows near the screen only; a row gone brings the next one in at the end.
    expect(new Set(drawn.times).size).toBeLessThan(COUNT / 10);
    const entering = left < COUNT ? [Math.max(...drawnRows()) + 1] : [];
    expect(await rowsDrawnBy(() => change(fake))).toEqual([...rows, ...entering]);
    expect(row(0).getAttribute("aria-setsize")).toBe(String(left));
  });
});

describe("a purge confirmation's keys", () => {
  const opened = async () => {
    const fake = await openTrash();
    const purge = within(row(7)).getByRole("button", { name: "Purge now" });
    purge.focus();
    fireEvent.click(purge);
    await flush();
    const input = within(row(7)).getByPlaceholderText(nameOf(7));
    return { fake, input };
  };

  it.each<[string, string, string, number, boolean]>([
    ["Enter with the name typed purges it", nameOf(7), "Enter", 1, false],
    ["Enter before the name is typed does nothing", "trashed/00", "Enter", 0, true],
    ["Escape cancels with the name typed", nameOf(7), "Escape", 0, false],
    ["Escape cancels with nothing typed", "", "Escape", 0, false],
  ])("%s", async (_, typed, key, purges, staysOpen) => {
    const { fake, input } = await opened();
    fireEvent.change(input, { target: { value: typed } });
    const heard = vi.fn();
    window.addEventListener("keydown", heard);
    fireEvent.keyDown(input, { key });
    await flush();
    window.removeEventListener("keydown", heard);
    expect(fake.callsOf("purge_secret")).toHaveLength(purges);
    expect(heard).not.toHaveBeenCalled();
    expect(screen.queryByPlaceholderText(nameOf(7)) !== null).toBe(staysOpen);
    // A cancelled confirmation gives the focus back to the row's Purge now.
    if (key === "Escape") expect(document.activeElement).toBe(within(row(7)).getByRole("button", { name: "Purge now" }));
  });
});
