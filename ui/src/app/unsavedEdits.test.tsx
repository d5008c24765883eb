import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LOCKED, type FakeBridge } from "../test/fakeBridge";
import { appAt, type AppRouter } from "../test/appAt";

// Every editor with typed changes beside the fields editor, left every way that leaves it: with
// changes each way waits on the editor's question (or, for the notes that save when left, saves
// them and goes); without any it goes at once and asks nothing.

const PAGE = "#/secrets/stripe%2Flive-key";
const PANE = "#/secrets?sel=stripe%2Flive-key";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

type Router = AppRouter;

async function openAt(hash: string): Promise<{ router: Router; fake: FakeBridge }> {
  const opened = appAt(hash);
  await settle();
  return opened;
}

const question = () => screen.queryByText("Discard your changes to these fields?");
const path = (router: Router) => router.state.location.pathname;
const type = (input: Element | null, value: string) => fireEvent.change(input as Element, { target: { value } });
const press = (key: string, ctrlKey = false) => fireEvent.keyDown(window, { key, ctrlKey });
const fieldsCard = () => screen.getByRole("region", { name: "Fields" });
const metadata = () => document.querySelector("[data-card=metadata]") as HTMLElement;
const contactForm = () => document.querySelector("form[aria-label]") as HTMLFormElement | null;
const sheet = () => document.querySelector("dialog[open]") as HTMLDialogElement | null;
const escapeDialog = () => sheet()?.dispatchEvent(new Event("cancel", { cancelable: true }));

interface Editor {
  what: string;
  start: string;
  /** Opens the editor, ready for typing. */
  open: () => unknown;
  /** Types a change into it. */
  change: () => void;
  /** Whether its typed change is still there. */
  kept: () => boolean;
}

interface WayOut {
  what: string;
  go: () => void;
  arrived: (router: Router) => void;
}

const CONTACTS: Editor = {
  what: "the contacts editor",
  start: "#/settings#contacts",
  open: () => fireEvent.click(screen.getByRole("button", { name: "Edit Acme" })),
  change: () => type(within(contactForm() as HTMLElement).getByLabelText("Name"), "Acme Holdings"),
  kept: () => within(contactForm() as HTMLElement).getByLabelText<HTMLInputElement>("Name").value === "Acme Holdings",
};

const ADD_FIELD: Editor = {
  what: "the add-field form",
  start: PAGE,
  open: () => fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Add field" })),
  change: () => type(within(fieldsCard()).getByLabelText("Identifier"), "recovery"),
  kept: () => within(fieldsCard()).getByLabelText<HTMLInputElement>("Identifier").value === "recovery",
};

const CHANGE_VALUE: Editor = {
  what: "the change-value form",
  start: PANE,
  open: () => fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Change value" })),
  change: () => type(within(fieldsCard()).getByLabelText("New value"), "n3w-value"),
  kept: () => within(fieldsCard()).getByLabelText<HTMLInputElement>("New value").value === "n3w-value",
};

const INVENTORY: Editor = {
  what: "the inventory sheet",
  start: PAGE,
  open: async () => {
    fireEvent.click(screen.getByRole("button", { name: "Edit" }));
    await settle();
    fireEvent.click(screen.getByTitle("Edit inventory"));
  },
  change: () => type(within(sheet() as HTMLElement).getByLabelText("Client"), "Globex"),
  kept: () => within(sheet() as HTMLElement).getByLabelText<HTMLInputElement>("Client").value === "Globex",
};

const NEW_SPACE: Editor = {
  what: "the space dialog",
  start: "#/secrets",
  open: () => fireEvent.click(screen.getByRole("button", { name: "New Space" })),
  change: () => type(within(sheet() as HTMLElement).getByLabelText("Name"), "Payments"),
  kept: () => within(sheet() as HTMLElement).getByLabelText<HTMLInputElement>("Name").value === "Payments",
};

const toActivity: WayOut = {
  what: "a sidebar link",
  go: () => fireEvent.click(screen.getByRole("link", { name: "Activity" })),
  arrived: (router) => expect(path(router)).toBe("/activity"),
};
const ctrlN: WayOut = { what: "Ctrl+N", go: () => press("n", true), arrived: (router) => expect(path(router)).toBe("/secrets") };
const ctrlComma: WayOut = { what: "Ctrl+,", go: () => press(",", true), arrived: (router) => expect(path(router)).toBe("/settings") };
const back: WayOut = {
  what: "Back to Secrets",
  go: () => fireEvent.click(screen.getByRole("button", { name: "Back to Secrets" })),
  arrived: (router) => expect(path(router)).toBe("/secrets"),
};
const dialogGone: WayOut["arrived"] = () => expect(sheet()).toBeNull();

const CASES: [Editor, WayOut][] = [
  [
    CONTACTS,
    {
      what: "Edit another contact",
      go: () => fireEvent.click(screen.getByRole("button", { name: "Edit Ana" })),
      arrived: () => expect(contactForm()?.getAttribute("aria-label")).toBe("Editing Ana"),
    },
  ],
  [
    CONTACTS,
    {
      what: "New",
      go: () => fireEvent.click(screen.getByRole("button", { name: "New" })),
      arrived: () => expect(contactForm()?.getAttribute("aria-label")).toBe("New"),
    },
  ],
  [
    CONTACTS,
    {
      what: "another Settings tab",
      go: () => fireEvent.click(screen.getByRole("tab", { name: "Security" })),
      arrived: () => expect(document.querySelector("[role=tabpanel]")?.getAttribute("data-tab")).toBe("security"),
    },
  ],
  [CONTACTS, toActivity],
  [ADD_FIELD, ctrlN],
  [ADD_FIELD, ctrlComma],
  [CHANGE_VALUE, toActivity],
  [INVENTORY, { what: "Escape", go: escapeDialog, arrived: dialogGone }],
  [INVENTORY, ctrlN],
  [NEW_SPACE, { what: "Escape", go: escapeDialog, arrived: dialogGone }],
  [NEW_SPACE, ctrlComma],
];

const NOTES_WAYS: WayOut[] = [ctrlN, ctrlComma, back, toActivity];

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

async function openEditor(editor: Editor) {
  const opened = await openAt(editor.start);
  await editor.open();
  await settle();
  return opened;
}

const named = (editor: Editor, way: WayOut) => [`${editor.what}, ${way.what}`, editor, way] as const;

// Whole-app renders: generous time for a loaded machine.
describe("leaving an editor", { timeout: 30_000 }, () => {
  it.each(CASES.map(([editor, way]) => named(editor, way)))("%s: goes at once without changes", async (_, editor, way) => {
    const { router } = await openEditor(editor);
    act(way.go);
    await settle();
    expect(question()).toBeNull();
    way.arrived(router);
  });

  it.each(CASES.map(([editor, way]) => named(editor, way)))("%s: waits on the question with changes", async (_, editor, way) => {
    const { router } = await openEditor(editor);
    editor.change();
    await settle();
    const before = router.state.location;
    act(way.go);
    await settle();
    expect(question()).not.toBeNull();
    expect(document.activeElement?.textContent).toBe("Keep editing");
    expect(router.state.location).toBe(before);

    fireEvent.click(screen.getByRole("button", { name: "Keep editing" }));
    await settle();
    expect(question()).toBeNull();
    expect(editor.kept()).toBe(true);
    expect(router.state.location).toBe(before);

    act(way.go);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    await settle();
    way.arrived(router);
  });
});

async function openNotes() {
  const opened = await openAt(PAGE);
  fireEvent.click(screen.getByRole("button", { name: "Edit" }));
  await settle();
  return opened;
}

const notesSent = (fake: FakeBridge) =>
  fake
    .callsOf("update_secret_metadata")
    .map((args) => (args as { notes?: unknown }).notes)
    .filter((notes) => notes !== undefined);

describe("leaving the notes", { timeout: 30_000 }, () => {
  it.each(NOTES_WAYS.map((way) => [way.what, way] as const))("%s saves typed notes as a click outside does, and goes", async (_, way) => {
    const { router, fake } = await openNotes();
    type(metadata().querySelector("textarea"), "rotate with the billing team");
    fake.clearCalls();
    act(way.go);
    await settle();
    expect(question()).toBeNull();
    way.arrived(router);
    expect(notesSent(fake)).toEqual(["rotate with the billing team"]);
  });

  it.each(NOTES_WAYS.map((way) => [way.what, way] as const))("%s sends nothing for notes not typed in", async (_, way) => {
    const { router, fake } = await openNotes();
    fake.clearCalls();
    act(way.go);
    await settle();
    way.arrived(router);
    expect(notesSent(fake)).toEqual([]);
  });

  // The vault locked between two status answers: the save is refused, and the way out would take
  // the notes with it.
  it.each(NOTES_WAYS.map((way) => [way.what, way] as const))("%s stays when the save is refused as locked, the notes kept unsaved", async (_, way) => {
    const { router, fake } = await openNotes();
    type(metadata().querySelector("textarea"), "rotate with the billing team");
    fake.fail("update_secret_metadata", LOCKED, 1);
    const before = router.state.location;
    act(way.go);
    await settle();
    expect(router.state.location).toBe(before);
    expect((metadata().querySelector("textarea") as HTMLTextAreaElement).value).toBe("rotate with the billing team");
    expect(metadata().textContent).toContain("unsaved — click outside to save");

    act(way.go);
    await settle();
    way.arrived(router);
    expect(notesSent(fake)).toEqual(["rotate with the billing team", "rotate with the billing team"]);
  });

  it("saves them and asks for the fields' edits when both have changes, and goes only once both let it", async () => {
    const { router, fake } = await openNotes();
    type(metadata().querySelector("textarea"), "kept notes");
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Edit fields" }));
    type(fieldsCard().querySelector('[data-draft="endpoint"] input[aria-label="Label"]'), "Changed");
    await settle();
    act(ctrlComma.go);
    await settle();
    expect(question()).not.toBeNull();
    expect(path(router)).toBe("/secrets/stripe%2Flive-key");
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    await settle();
    ctrlComma.arrived(router);
    expect(notesSent(fake)).toEqual(["kept notes"]);
  });
});

describe("Keep editing", { timeout: 30_000 }, () => {
  it.each([
    ["Change value, pressed in the editor", () => within(fieldsCard()).getByRole("button", { name: "Change value" })],
    ["a sidebar link", () => screen.getByRole("link", { name: "Activity" })],
  ])("after %s gives the focus back to the input typed in, caret and text as they were", async (_, control) => {
    await openAt(PANE);
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Edit fields" }));
    const label = fieldsCard().querySelector<HTMLInputElement>('[data-draft="endpoint"] input[aria-label="Label"]') as HTMLInputElement;
    label.focus();
    type(label, "Changed");
    label.setSelectionRange(2, 4);
    // A press moves the focus to what was pressed before it acts.
    const way = control();
    act(() => way.focus());
    act(() => fireEvent.click(way));
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Keep editing" }));
    await settle();
    expect(document.activeElement).toBe(label);
    expect([label.value, label.selectionStart, label.selectionEnd]).toEqual(["Changed", 2, 4]);
  });
});
