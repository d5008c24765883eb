import { act, fireEvent, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { appAt, type AppRouter } from "../test/appAt";

// Every way out of the field editor: with unsaved changes each one waits on the discard question
// (Keep editing stays with the edit, Discard goes where the user asked); without any it goes at once.

const SECRET = "stripe/live-key";
const PANE = "#/secrets?sel=stripe%2Flive-key";
const PAGE = "#/secrets/stripe%2Flive-key";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

async function openAt(hash: string) {
  const { router } = appAt(hash);
  await settle();
  return router;
}

const card = () => screen.getByRole("region", { name: "Fields" });
const label = () => card().querySelector<HTMLInputElement>('[data-draft="endpoint"] input[aria-label="Label"]') as HTMLInputElement;
const cancel = () => within(card()).getByRole("button", { name: "Cancel" });
const pane = () => document.querySelector("[data-detail-pane]")?.getAttribute("data-detail-pane") ?? null;
const question = () => screen.queryByText("Discard your changes to these fields?");

type Router = AppRouter;

interface WayOut {
  what: string;
  start: string;
  go: () => void;
  arrived: (router: Router) => void;
}

const WAYS_OUT: WayOut[] = [
  {
    what: "Escape in a field",
    start: PANE,
    go: () => fireEvent.keyDown(label(), { key: "Escape" }),
    arrived: () => expect(pane()).toBeNull(),
  },
  {
    what: "ArrowDown on Cancel",
    start: PANE,
    go: () => fireEvent.keyDown(cancel(), { key: "ArrowDown" }),
    arrived: () => expect(pane()).not.toBe(SECRET),
  },
  {
    what: "a click on another row",
    start: PANE,
    go: () => fireEvent.click(document.querySelector('[data-secret="github/login"] .secret-row-open') as HTMLElement),
    arrived: () => expect(pane()).toBe("github/login"),
  },
  {
    what: "View full details",
    start: PANE,
    go: () => fireEvent.click(screen.getByRole("link", { name: "View full details" })),
    arrived: (router) => expect(router.state.location.pathname).toBe(`/secrets/${encodeURIComponent(SECRET)}`),
  },
  {
    what: "a sidebar link",
    start: PANE,
    go: () => fireEvent.click(screen.getByRole("link", { name: "Activity" })),
    arrived: (router) => expect(router.state.location.pathname).toBe("/activity"),
  },
  {
    what: "Back to Secrets",
    start: PAGE,
    go: () => fireEvent.click(screen.getByRole("button", { name: "Back to Secrets" })),
    arrived: (router) => expect(router.state.location.pathname).toBe("/secrets"),
  },
  {
    what: "Change value",
    start: PANE,
    go: () => fireEvent.click(within(card()).getByRole("button", { name: "Change value" })),
    arrived: () => expect(card().getAttribute("data-mode")).toBe("value"),
  },
  {
    what: "Ctrl+N",
    start: PAGE,
    go: () => fireEvent.keyDown(window, { key: "n", ctrlKey: true }),
    arrived: (router) => expect(router.state.location.pathname).toBe("/secrets"),
  },
];

afterEach(() => {
  vi.unstubAllGlobals();
  sessionStorage.clear();
  localStorage.clear();
});

async function startEditing(start: string) {
  const router = await openAt(start);
  fireEvent.click(within(card()).getByRole("button", { name: "Edit fields" }));
  return router;
}

// Whole-app renders: generous time for a loaded machine.
describe("leaving the field editor", { timeout: 30_000 }, () => {
  it.each(WAYS_OUT.map((way) => [way.what, way] as const))("%s goes at once without changes", async (_, way) => {
    const router = await startEditing(way.start);
    act(way.go);
    await settle();
    expect(question()).toBeNull();
    way.arrived(router);
  });

  it.each(WAYS_OUT.map((way) => [way.what, way] as const))("%s waits on the question with changes", async (_, way) => {
    const router = await startEditing(way.start);
    const before = router.state.location;
    fireEvent.change(label(), { target: { value: "Changed" } });
    act(way.go);
    await settle();
    expect(question()).not.toBeNull();
    expect(document.activeElement?.textContent).toBe("Keep editing");
    expect(router.state.location).toBe(before);

    fireEvent.click(screen.getByRole("button", { name: "Keep editing" }));
    await settle();
    expect(question()).toBeNull();
    expect(label().value).toBe("Changed");
    expect(card().contains(document.activeElement)).toBe(true);
    expect(router.state.location).toBe(before);

    act(way.go);
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    await settle();
    way.arrived(router);
  });
});
