import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import type { SecretMeta } from "../../../lib/types";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../../test/fakeBridge";
import { secret } from "../../../test/secretFixture";
import { InventoryEditor } from "../inventory/InventoryEditor";
import { MetadataCard } from "./MetadataCard";
import { ProjectsCard } from "./ProjectsCard";

let fake: FakeBridge;

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

function mount(node: React.ReactNode) {
  render(
    <MemoryRouter>
      <I18nProvider>{node}</I18nProvider>
    </MemoryRouter>,
  );
}

beforeEach(() => {
  fake = installFakeBridge({ locked: false });
});

describe("MetadataCard", () => {
  const stored = () => fake.state.secrets[0] as SecretMeta;

  // A number input holds no text that is not a number, so "abc" leaves Save disabled.
  it.each<[string, unknown[], boolean]>([
    ["0", [], true],
    ["3651", [], true],
    ["abc", [], false],
    ["30.9", [{ intervalDays: 30, clear: false }], false],
  ])("a rotation interval of %s", async (text, sent, refused) => {
    const onError = vi.fn();
    mount(<MetadataCard secret={stored()} onChanged={() => undefined} onError={onError} />);
    fireEvent.change(screen.getByLabelText("Rotation schedule"), { target: { value: text } });
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(fake.callsOf("set_rotation")).toMatchObject(sent);
    if (refused) expect(onError).toHaveBeenLastCalledWith("Rotation interval must be between 1 and 3650 days.");
  });

  it("sends notes only when typed, and clears them when blanked", async () => {
    mount(<MetadataCard secret={{ ...stored(), notes: "old" }} onChanged={() => undefined} onError={() => undefined} />);
    const notes = screen.getByPlaceholderText(/Context for people/);
    fireEvent.blur(notes);
    await settle();
    expect(fake.callsOf("update_secret_metadata")).toEqual([]);
    fireEvent.change(notes, { target: { value: "   " } });
    expect(screen.getByText("unsaved — click outside to save")).toBeTruthy();
    fireEvent.blur(notes);
    await settle();
    expect(fake.callsOf("update_secret_metadata")).toMatchObject([{ notes: null, clearNotes: true }]);
  });

  // A save that fails leaves the text as it was: typed and marked unsaved, never shown saved.
  it.each([
    ["refused as locked", LOCKED, "locked: vault is locked"],
    ["refused by the daemon", { code: "io", kind: "daemon", message: "disk full" }, "io: disk full"],
  ])("keeps notes whose save was %s marked unsaved, and saves them when left again", async (_, error, text) => {
    const onError = vi.fn();
    mount(<MetadataCard secret={stored()} onChanged={() => undefined} onError={onError} />);
    const notes = screen.getByPlaceholderText(/Context for people/);
    fireEvent.change(notes, { target: { value: "kept" } });
    fake.fail("update_secret_metadata", error, 1);
    fireEvent.blur(notes);
    await settle();
    expect(onError).toHaveBeenLastCalledWith(text);
    expect(screen.getByText("unsaved — click outside to save")).toBeTruthy();
    fireEvent.blur(notes);
    await settle();
    expect(fake.callsOf("update_secret_metadata")).toMatchObject([{ notes: "kept" }, { notes: "kept" }]);
    expect(screen.queryByText("unsaved — click outside to save")).toBeNull();
  });

  // The mark says the text on screen is not in the vault yet: it goes only once the save answered,
  // and stays while more was typed after what that save sent.
  it.each([
    ["nothing more typed", "", false],
    ["more typed meanwhile", " and more", true],
  ])("keeps notes marked unsaved until their save answers, %s", async (_, more, stillUnsaved) => {
    mount(<MetadataCard secret={stored()} onChanged={() => undefined} onError={() => undefined} />);
    const notes = screen.getByPlaceholderText(/Context for people/);
    const gate = fake.gate("update_secret_metadata");
    fireEvent.change(notes, { target: { value: "kept" } });
    fireEvent.blur(notes);
    await settle();
    expect(gate.pending).toBe(1);
    if (more !== "") fireEvent.change(notes, { target: { value: `kept${more}` } });
    expect(screen.getByText("unsaved — click outside to save")).toBeTruthy();
    gate.close();
    await settle();
    expect(screen.queryByText("unsaved — click outside to save") !== null).toBe(stillUnsaved);
  });
});

describe("ProjectsCard", () => {

  it("names a vanished project Unknown and can still unlink it", async () => {
    const s = secret("X", { inventory: { project_ids: ["proj-gone"] } });
    fake.state.secrets.push(s);
    mount(<ProjectsCard secret={s} onChanged={() => undefined} onError={() => undefined} />);
    await settle();
    expect(screen.getByText(/Unknown project/)).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Unlink Unknown project" }));
    await settle();
    expect(fake.callsOf("set_inventory")).toEqual([{ name: "X", patch: { remove_project_ids: ["proj-gone"] } }]);
  });
});

describe("InventoryEditor party links", () => {
  async function openEditor() {
    const s = secret("X");
    fake.state.secrets.push(s);
    const onSaved = vi.fn();
    mount(<InventoryEditor open secret={s} all={[]} onClose={() => undefined} onSaved={onSaved} />);
    await settle();
    return onSaved;
  }

  const link = async (name: string) => {
    fireEvent.change(screen.getByRole("combobox", { name: "Accounts and contacts" }), { target: { value: name } });
    fireEvent.click(screen.getByRole("button", { name: "+" }));
    await settle();
  };

  it("links an existing contact named in another case instead of creating one", async () => {
    const onSaved = await openEditor();
    await link(" ana ");
    fireEvent.click(screen.getByRole("button", { name: "Save" }));
    await settle();
    expect(fake.callsOf("party_create")).toEqual([]);
    expect(fake.callsOf("set_inventory")).toEqual([
      { name: "X", patch: { add_party_links: [{ party_id: "party-ana", role: "account", primary: true }] } },
    ]);
    expect(onSaved).toHaveBeenCalled();
  });

  it("creates an organisation for a new name, and a failed creation links nothing", async () => {
    await openEditor();
    fake.fail("party_create", { code: "internal", kind: "daemon", message: "no" }, 1);
    await link("Globex");
    expect(screen.getByText("Not linked to anyone yet")).toBeTruthy();
    expect(screen.queryByRole("alert")).toBeNull();
    fake.handle("party_create", (args) => ({ id: "party-globex", kind: "organization", name: (args.draft as { name: string }).name }));
    await link("Globex");
    expect(fake.callsOf("party_create")).toEqual([
      { draft: { kind: "organization", name: "Globex" } },
      { draft: { kind: "organization", name: "Globex" } },
    ]);
    expect(screen.queryByText("Not linked to anyone yet")).toBeNull();
  });
});
