import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { createAppRouter } from "../../../app/routes";
import { I18nProvider } from "../../../i18n";
import { installFakeBridge, type FakeBridge } from "../../../test/fakeBridge";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function open(hash: string, prepare?: (fake: FakeBridge) => void) {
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

const spacesSection = () => document.querySelector('[data-section="spaces"]') as HTMLElement;
const spaceRows = () =>
  [...spacesSection().querySelectorAll(".rail-row-label")].map((e) => e.textContent);

afterEach(() => {
  localStorage.clear();
  sessionStorage.clear();
});

// Whole-app renders: generous time for a loaded machine.
describe("SecretsRail", () => {
  it("shows All, the first seven stored spaces and the selected ninth while folded", async () => {
    await open("#/secrets?space=space:s9", (fake) => {
      fake.state.spaces = Array.from({ length: 9 }, (_, i) => ({
        space: { id: `s${i + 1}`, name: `S${i + 1}`, icon: "box", color: "neutral", order: i, anchor: { kind: "manual" }, include: [], confidential: false, slug: "s", created_at: "2026-01-05T09:00:00Z" },
        members: [],
      }));
    });
    expect(spaceRows()).toEqual(["All", "S1", "S2", "S3", "S4", "S5", "S6", "S7", "S9"]);
    fireEvent.click(screen.getByRole("button", { name: "Show all 10" }));
    expect(spaceRows()).toHaveLength(10);
  });

  it("switches the workspace to All when the selected space is deleted", async () => {
    const { fake, router } = await open("#/secrets?space=space:space-acme");
    const row = within(spacesSection()).getByText("Acme").closest(".rail-row") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Space actions" }));
    const menu = screen.getByRole("menu");
    expect(document.activeElement).toBe(within(menu).getByRole("menuitem", { name: "Edit Space" }));
    fireEvent.click(within(menu).getByRole("menuitem", { name: "Delete Space" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Delete Space?" })).getByRole("button", { name: "Delete Space" }));
    await settle();
    expect(fake.callsOf("space_delete")).toEqual([{ id: "space-acme" }]);
    expect(router.state.location.search).toBe("");
  });

  it("disables moving the first space up", async () => {
    await open("#/secrets");
    const row = within(spacesSection()).getByText("Work").closest(".rail-row") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Space actions" }));
    expect((screen.getByRole("menuitem", { name: "Move up" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(screen.getByRole("menu"), { key: "ArrowUp" });
    expect(document.activeElement).toBe(screen.getByRole("menuitem", { name: "Delete Space" }));
    fireEvent.keyDown(screen.getByRole("menu"), { key: "Escape" });
    expect(screen.queryByRole("menu")).toBeNull();
    expect(document.activeElement).toBe(within(row).getByRole("button", { name: "Space actions" }));
  });

  it("drops a project filter naming an unknown project; a rename to the same name sends nothing", async () => {
    const { fake, router } = await open("#/secrets?project=proj-gone");
    expect(router.state.location.search).toBe("");
    const row = screen.getByText("Checkout").closest(".rail-row") as HTMLElement;
    fireEvent.click(within(row).getByRole("button", { name: "Project actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Rename" }));
    const input = screen.getByRole("textbox", { name: "Name" }) as HTMLInputElement;
    expect(input.maxLength).toBe(120);
    fireEvent.change(input, { target: { value: "  " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    expect(screen.getByText("Give the project a name.")).toBeDefined();
    fireEvent.change(input, { target: { value: " Checkout " } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(fake.callsOf("project_update")).toEqual([]);
  });

  it("selects a new space after the editor saved it, and refuses a blank name and an empty filter", async () => {
    const { fake, router } = await open("#/secrets");
    fireEvent.click(screen.getByRole("button", { name: "New Space" }));
    const dialog = screen.getByRole("dialog", { name: "New Space" });
    fireEvent.click(within(dialog).getByRole("radio", { name: "A filter" }));
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    expect(within(dialog).getByText("Give the Space a name.")).toBeDefined();
    expect(within(dialog).getByText("Pick what this Space follows, or switch to hand-picked.")).toBeDefined();
    expect(fake.callsOf("space_create")).toEqual([]);
    fireEvent.change(within(dialog).getByPlaceholderText("e.g. Acme Corp or Billing portal"), { target: { value: "Paid" } });
    fireEvent.change(within(dialog).getByRole("combobox", { name: "Tier" }), { target: { value: "paid" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Save" }));
    await settle();
    const created = fake.state.spaces.at(-1)?.space;
    expect(created?.anchor).toEqual({ kind: "filter", rule: { provider: null, project: null, client: null, env: null, tier: "paid" } });
    expect(router.state.location.search).toBe(`?space=space%3A${created?.id}`);
  });
});
