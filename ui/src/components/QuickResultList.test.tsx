import { fireEvent, render, screen, within } from "@testing-library/react";
import axe from "axe-core";
import { beforeAll, describe, expect, it, vi } from "vitest";
import type { SecretFieldMeta } from "../lib/types/secret";
import { secret } from "../test/secretFixture";
import { QuickResultList } from "./QuickResultList";

beforeAll(() => {
  Element.prototype.scrollIntoView = vi.fn();
});

const fields: SecretFieldMeta[] = Array.from({ length: 11 }, (_, i) => ({
  name: `f${i}`,
  kind: "text",
  label: i === 0 ? "Host name" : null,
  order: 10 - i,
}));

const results = [
  secret("STRIPE_KEY", { pinned: true, purpose: "Charges", inventory: { provider: "stripe" }, fields }),
  secret("VAULTED", { never_reveal: true, fields }),
  secret("PLAIN", { inventory: { provider: "acme-pay" } }),
];

function renderList(selected: number, extra: Partial<Parameters<typeof QuickResultList>[0]> = {}) {
  const handlers = { onSelect: vi.fn(), onActivate: vi.fn(), onCopyField: vi.fn() };
  render(<QuickResultList results={results} selected={selected} {...handlers} {...extra} />);
  return handlers;
}

describe("QuickResultList", () => {
  it("renders a labelled grid with prefixed row ids, names as text and sub-lines", () => {
    renderList(0, { idPrefix: "popover-row" });
    const list = screen.getByRole("grid", { name: "Results" });
    const rows = within(list).getAllByRole("row");
    expect(rows.map((r) => r.id)).toEqual(["popover-row-0", "popover-row-1", "popover-row-2"]);
    expect(rows[0]?.getAttribute("aria-selected")).toBe("true");
    expect(within(rows[0] as HTMLElement).getByRole("img", { name: "Favorite" })).toBeTruthy();
    expect(rows[0]?.textContent).toContain("Stripe · Charges");
    expect(rows[2]?.textContent).toContain("acme-pay");
    expect(within(rows[2] as HTMLElement).queryByRole("img", { name: "Favorite" })).toBeNull();
  });

  it("selects on hover and activates on click", () => {
    const { onSelect, onActivate } = renderList(0);
    const row = screen.getAllByRole("row")[2] as HTMLElement;
    fireEvent.mouseEnter(row);
    expect(onSelect).toHaveBeenCalledWith(2);
    fireEvent.click(row);
    expect(onActivate).toHaveBeenCalledWith(2);
  });

  it("offers at most nine field chips in field order on the selected row; a chip copies without activating", () => {
    const { onActivate, onCopyField } = renderList(0);
    const chips = within(screen.getAllByRole("row")[0] as HTMLElement).getAllByRole("button");
    expect(chips).toHaveLength(9);
    expect(chips[0]?.textContent).toBe("Ctrl+1f10");
    expect(chips[8]?.textContent).toBe("Ctrl+9f2");
    fireEvent.click(chips[0] as HTMLElement);
    expect(onCopyField).toHaveBeenCalledWith(0, fields[10]);
    expect(onActivate).not.toHaveBeenCalled();
  });

  it("shows a lock chip instead of field chips on a view-protected row", () => {
    renderList(1);
    const row = screen.getAllByRole("row")[1] as HTMLElement;
    expect(within(row).queryAllByRole("button")).toHaveLength(0);
    expect(within(row).getByTitle("View-protected — this value can be used, never copied.").textContent).toBe("View-protected");
  });

  it.each([
    ["chips turned off", { showFieldChips: false }],
    ["no copy handler", { onCopyField: undefined }],
  ])("is a plain list box of options with %s", (_, extra) => {
    renderList(0, extra);
    const rows = within(screen.getByRole("listbox", { name: "Results" })).getAllByRole("option");
    expect(rows.map((r) => r.id)).toEqual(["quick-result-0", "quick-result-1", "quick-result-2"]);
    expect(rows[0]?.getAttribute("aria-selected")).toBe("true");
    expect(within(rows[0] as HTMLElement).queryAllByRole("button")).toHaveLength(0);
  });

  it.each([
    ["with chips", {}],
    ["without chips", { showFieldChips: false }],
  ])("nests no control inside another and keeps each role in its allowed place %s", async (_, extra) => {
    renderList(0, extra);
    const results = await axe.run(document.body, {
      runOnly: ["nested-interactive", "aria-required-children", "aria-required-parent", "aria-allowed-attr", "aria-allowed-role"],
      resultTypes: ["violations"],
    });
    expect(results.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`)).toEqual([]);
  });

  it("draws compact rows with smaller icons and a bare lock chip", () => {
    renderList(0, { compact: true });
    const rows = screen.getAllByRole("row");
    expect(rows[0]?.hasAttribute("data-compact")).toBe(true);
    expect((rows[0]?.querySelector(".kind-icon-tile") as HTMLElement).style.width).toBe("22px");
    expect(within(rows[1] as HTMLElement).getByTitle("View-protected — this value can be used, never copied.").textContent).toBe("");
  });

  it("scrolls the selected row into view", () => {
    renderList(2);
    expect(Element.prototype.scrollIntoView).toHaveBeenLastCalledWith({ block: "nearest" });
  });
});
