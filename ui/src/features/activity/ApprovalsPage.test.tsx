import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "../../components/Toaster";
import { I18nProvider } from "../../i18n";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../test/fakeBridge";
import { resetVisibility, setVisibility } from "../../test/visibility";
import { ApprovalsPage } from "./ApprovalsPage";

/** The window coming back into view polls at once. */
async function pollNow() {
  setVisibility("hidden");
  setVisibility("visible");
  resetVisibility();
  await flush();
}

async function flush() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

function renderApprovals(path = "/approvals") {
  const router = createMemoryRouter(
    [
      { path: "/approvals", element: <ApprovalsPage /> },
      { path: "/approve/:sessionId", element: <ApprovalsPage /> },
    ],
    { initialEntries: [path] },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
      <Toaster />
    </I18nProvider>,
  );
}

function fakeWithTwo(): FakeBridge {
  const fake = installFakeBridge({ locked: false });
  fake.state.approvals.push({
    id: "appr-2",
    name: "aws/prod",
    requested_at: new Date().toISOString(),
    cwd: null,
    reason: null,
    session_id: null,
  });
  return fake;
}

const card = (name: string) => screen.getByRole("listitem", { name });
const button = (name: string, label: string) => within(card(name)).getByRole("button", { name: label }) as HTMLButtonElement;

// Polls come only when a test asks: a slow run must not see an extra one in the middle.
beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("ApprovalsPage", () => {
  it("lists each request with its reason and folder as text", async () => {
    fakeWithTwo();
    renderApprovals("/approve/sess-1");
    await flush();
    expect(within(card("stripe/live-key")).getByText("“run the billing tests”")).toBeDefined();
    expect(within(card("stripe/live-key")).getByText("session in /home/dev/checkout")).toBeDefined();
    expect(within(card("aws/prod")).queryByText(/session in/)).toBeNull();
  });

  it.each<[string, boolean, string]>([
    ["Approve", true, "Approved stripe/live-key"],
    ["Deny", false, "Dismissed stripe/live-key"],
  ])("%s decides the request, reports it and refreshes at once", async (label, approve, toastText) => {
    const fake = fakeWithTwo();
    renderApprovals();
    await flush();
    fireEvent.click(button("stripe/live-key", label));
    await flush();
    expect(fake.callsOf("approval_decide")).toEqual([{ requestId: "appr-1", approve, ttlSecs: null, once: false }]);
    expect(screen.getByText(toastText)).toBeDefined();
    expect(screen.queryByRole("listitem", { name: "stripe/live-key" })).toBeNull();
  });

  /** Marked unavailable while its decision runs; it stays focusable. */
  const unavailable = (b: HTMLButtonElement) => b.getAttribute("aria-disabled") === "true" && !b.disabled;

  it("keeps each card's buttons in its own busy state", async () => {
    const fake = fakeWithTwo();
    // The requests stay listed, so only the busy state tells the cards apart.
    fake.handle("approval_decide", () => null);
    renderApprovals();
    await flush();
    const gate = fake.gate("approval_decide");
    fireEvent.click(button("stripe/live-key", "Approve"));
    await flush();
    expect([unavailable(button("stripe/live-key", "Approve")), unavailable(button("stripe/live-key", "Deny"))]).toEqual([true, true]);
    // Unavailable, not disabled (it keeps the focus), and deaf to presses while it runs.
    fireEvent.click(button("stripe/live-key", "Deny"));
    expect(fake.callsOf("approval_decide")).toHaveLength(1);
    expect(unavailable(button("aws/prod", "Approve"))).toBe(false);
    fireEvent.click(button("aws/prod", "Deny"));
    await flush();
    gate.release(0);
    await flush();
    expect(unavailable(button("stripe/live-key", "Approve"))).toBe(false);
    expect(unavailable(button("aws/prod", "Approve"))).toBe(true);
    gate.close();
    await flush();
    expect(unavailable(button("aws/prod", "Approve"))).toBe(false);
  });

  it("leaves the card usable after a failed decision", async () => {
    const fake = fakeWithTwo();
    fake.fail("approval_decide", { code: "not_found", kind: "daemon", message: "request expired" });
    renderApprovals();
    await flush();
    fireEvent.click(button("aws/prod", "Approve"));
    await flush();
    expect(screen.getByText("not_found: request expired")).toBeDefined();
    expect(unavailable(button("aws/prod", "Approve"))).toBe(false);
  });

  it("shows the locked card instead of an error, and the list once unlocked", async () => {
    const fake = installFakeBridge({ locked: true });
    renderApprovals();
    await flush();
    expect(screen.getByText("The vault must be unlocked to view pending approvals. Unlock on the Status page.")).toBeDefined();
    expect(screen.queryByRole("alert")).toBeNull();
    fake.setLocked(false);
    await pollNow();
    expect(screen.getByRole("listitem", { name: "stripe/live-key" })).toBeDefined();
  });

  it("shows a first failure with Retry, and keeps a loaded list on a later one", async () => {
    const fake = installFakeBridge({ locked: false });
    fake.fail("pending_approvals", "daemon not reachable", 1);
    renderApprovals();
    await flush();
    expect(within(screen.getByRole("alert")).getByText("daemon not reachable")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await flush();
    expect(screen.getByRole("listitem", { name: "stripe/live-key" })).toBeDefined();
    fake.fail("pending_approvals", "daemon not reachable", 1);
    await pollNow();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByRole("listitem", { name: "stripe/live-key" })).toBeDefined();
    // A lock keeps the list shown: the lock cover says it is locked.
    fake.fail("pending_approvals", LOCKED, 1);
    await pollNow();
    expect(screen.getByRole("listitem", { name: "stripe/live-key" })).toBeDefined();
  });

  it("says when nothing waits", async () => {
    const fake = installFakeBridge({ locked: false });
    fake.state.approvals = [];
    renderApprovals();
    await flush();
    expect(screen.getByText("No pending approval requests")).toBeDefined();
  });
});
