import { render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../test/fakeBridge";
import { SecretDetailPage } from "./SecretDetailPage";

let fake: FakeBridge;

function openAt(path: string) {
  const router = createMemoryRouter([{ path: "/secrets/:name", element: <SecretDetailPage /> }], { initialEntries: [path] });
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <RouterProvider router={router} />
      </VaultStatusProvider>
    </I18nProvider>,
  );
}

afterEach(() => {
  vi.restoreAllMocks();
});

beforeEach(() => {
  fake = installFakeBridge({ locked: false });
});

describe("SecretDetailPage", () => {
  it("describes the secret of the route and shows its values hidden", async () => {
    const name = fake.state.secrets[0]?.name ?? "";
    openAt(`/secrets/${encodeURIComponent(name)}`);
    expect(await screen.findByRole("heading", { name })).toBeTruthy();
    expect(fake.callsOf("describe_secret")[0]).toEqual({ name });
    expect(screen.getAllByLabelText("Value hidden").length).toBeGreaterThan(0);
  });

  it.each([
    ["a malformed escape", "/secrets/%E0%A4"],
    ["an unknown name", "/secrets/NOPE"],
  ])("shows the load-error card for %s", async (_, path) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined); // the router notes the bad escape
    openAt(path);
    const alert = await screen.findByRole("alert");
    expect(alert.getAttribute("data-error")).toBe("load");
    expect(screen.queryByRole("heading", { level: 2 })).toBeNull();
  });

  it("treats a locked vault as a state, not an error", async () => {
    fake.fail("describe_secret", LOCKED);
    openAt("/secrets/ANY");
    await screen.findByText("Back to Secrets");
    await new Promise((resolve) => setTimeout(resolve, 20));
    expect(screen.queryByRole("alert")).toBeNull();
  });
});
