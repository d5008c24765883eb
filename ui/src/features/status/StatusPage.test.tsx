import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { StatusPage } from "./StatusPage";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function renderStatus() {
  const router = createMemoryRouter([{ path: "/", element: <StatusPage /> }]);
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <RouterProvider router={router} />
      </VaultStatusProvider>
    </I18nProvider>,
  );
  await flush();
}

const card = (title: string) => screen.getByRole("region", { name: title });

function unlockedFake(setup: (fake: FakeBridge) => void = () => undefined) {
  const fake = installFakeBridge({ locked: false });
  setup(fake);
  return fake;
}

describe("StatusPage", () => {
  it("shows the vault card and fills every dashboard card from one round of reads", async () => {
    const fake = unlockedFake();
    await renderStatus();
    expect(screen.getByText("Unlocked")).toBeDefined();
    expect(screen.getByText("/home/dev/.tovrik/vault.tovrik")).toBeDefined();
    expect(within(card("Secrets")).getByText(String(fake.state.secrets.length))).toBeDefined();
    const protectedCount = fake.state.secrets.filter((s) => s.never_reveal).length;
    expect(within(card("Secrets")).getByText(`${protectedCount} view-protected`)).toBeDefined();
    expect(within(card("Pending approvals")).getByText("1").className).toContain("text-warn");
    expect(within(card("Pending approvals")).getByRole("link", { name: "Review" }).getAttribute("href")).toBe("/approvals");
    expect(within(card("Recent activity")).getAllByRole("listitem").length).toBeLessThanOrEqual(5);
    expect(within(card("Sync")).getByText("Not configured — this vault lives on this device only.")).toBeDefined();
    expect(within(card("Updates")).getByText("Up to date (1.8.0)")).toBeDefined();
    expect(fake.callsOf("audit_log")[0]).toEqual({ limit: 5, offset: 0 });
    expect(fake.callsOf("check_for_update")).toHaveLength(1);
  });

  it.each<[string, (fake: FakeBridge) => void, string, string]>([
    ["no pending approvals", (f) => (f.state.approvals = []), "Pending approvals", "Nothing waiting on you."],
    ["a failed secrets read", (f) => f.fail("list_secrets", "gone"), "Secrets", "—"],
    ["a failed sync read", (f) => f.fail("sync_status", "gone"), "Sync", "Status unavailable"],
    ["an unchecked update", (f) => (f.state.update = { ...f.state.update, checked: false }), "Updates", "Could not check for updates"],
    ["a failed update check", (f) => f.fail("check_for_update", "gone"), "Updates", "Could not check for updates"],
    [
      "an available update",
      (f) => (f.state.update = { ...f.state.update, latest: "1.9.0", update_available: true }),
      "Updates",
      "Version 1.9.0 is available",
    ],
    ["no activity", (f) => (f.state.audit = []), "Recent activity", "No activity recorded yet."],
  ])("with %s fills the other cards and shows its own state", async (_, setup, title, text) => {
    unlockedFake(setup);
    await renderStatus();
    expect(within(card(title)).getByText(text)).toBeDefined();
    // The secrets card is the neighbour that must still fill (or the one that failed).
    if (title !== "Secrets") expect(within(card("Secrets")).queryByText("—")).toBeNull();
    if (title === "Pending approvals") expect(within(card(title)).queryByRole("link")).toBeNull();
  });

  it("locks from the vault card and shows no dashboard when locked", async () => {
    const fake = unlockedFake();
    await renderStatus();
    fireEvent.click(screen.getByRole("button", { name: "Lock" }));
    await flush();
    expect(fake.callsOf("vault_lock")).toHaveLength(1);
    expect(screen.getByText("Locked")).toBeDefined();
    expect(screen.queryByRole("region", { name: "Secrets" })).toBeNull();
    expect(screen.queryByRole("button", { name: "Lock" })).toBeNull();
  });

  it("shows the daemon help when the daemon cannot be reached", async () => {
    installFakeBridge({ daemonReachable: false });
    await renderStatus();
    expect(screen.getByRole("heading", { name: "Daemon not running" })).toBeDefined();
    expect(screen.queryByText("Status")).toBeNull();
  });
});
