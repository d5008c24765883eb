import { act, fireEvent, render, screen } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import type { Capabilities } from "../../lib/types";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { OnboardingWizard } from "./OnboardingWizard";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 12; i++) await Promise.resolve();
  });
}

let fake: FakeBridge;

async function renderWizard(setup: (f: FakeBridge) => void = () => undefined, caps: Partial<Capabilities> = {}) {
  fake = installFakeBridge({ locked: true });
  fake.state.capabilities = { ...fake.state.capabilities, ...caps };
  setup(fake);
  const router = createMemoryRouter(
    [
      { path: "/onboarding", element: <OnboardingWizard /> },
      { path: "/secrets", element: <main>secrets page</main> },
    ],
    { initialEntries: ["/", "/onboarding"], initialIndex: 1 },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  await flush();
  return router;
}

const click = async (name: string) => {
  fireEvent.click(screen.getByRole("button", { name }));
  await flush();
};
const choose = (name: string) => fireEvent.click(screen.getByRole("radio", { name }));
const fill = (label: string, value: string) => fireEvent.change(screen.getByLabelText(label), { target: { value } });
const stepTitle = () => screen.getByRole("heading", { level: 2 }).textContent;

async function toFirstSecret() {
  await click("Get started");
  fireEvent.click(screen.getByRole("checkbox"));
  await click("Continue");
  await click("Continue");
}

afterEach(() => {
  vi.useRealTimers();
});

describe("OnboardingWizard", () => {
  it("runs from welcome to done, then opens Secrets in place of the wizard", async () => {
    const router = await renderWizard();
    expect(stepTitle()).toBe("Welcome");
    await click("Get started");
    const shown = screen.getByText(/^[A-Za-z0-9_-]{32}$/).textContent;
    fireEvent.click(screen.getByRole("checkbox"));
    await click("Continue");
    expect(screen.getByRole("radio", { name: /OS keystore/ })).toHaveProperty("checked", true);
    await click("Continue");
    choose("Add one now");
    fill("Name", "GITHUB_TOKEN");
    fill("Value (input hidden)", "ghp_123");
    await click("Finish setup");
    expect(fake.callsOf("first_run_commit")).toEqual([
      { passphrase: shown, unlockMethod: "keystore", firstSecret: { name: "GITHUB_TOKEN", kind: "token", value: "ghp_123" } },
    ]);
    expect(stepTitle()).toBe("✓ All set");
    expect(screen.getByText("First secret added")).toBeDefined();
    expect(screen.queryByText(shown ?? "")).toBeNull();
    expect(fake.callsOf("wire_claude")).toHaveLength(0);
    expect(fake.callsOf("start_service")).toHaveLength(0);
    await click("Open Wenvara");
    expect(router.state.location.pathname).toBe("/secrets");
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it("starts an existing vault on a typed passphrase, warns about a short one and still continues", async () => {
    await renderWizard(undefined, { vault_present: true, os_keystore_usable: false });
    expect(stepTitle()).toBe("Welcome back");
    await click("Get started");
    expect(screen.getByRole("radio", { name: "Type my own" })).toHaveProperty("checked", true);
    fill("Passphrase", "elevenchars");
    expect(screen.getByText("That's a short passphrase. Stronger is recommended (12+ chars).")).toBeDefined();
    fill("Confirm", "elevenchars");
    await click("Continue");
    expect(screen.getAllByRole("radio").map((r) => r.closest("label")?.textContent)).toEqual([
      "Type the passphrase each sessionStrict zero-knowledge of host: nothing stored in any keystore.",
    ]);
    expect(screen.getByRole("radio")).toHaveProperty("checked", true);
  });

  it.each<[string, () => void, string]>([
    ["a generated passphrase not confirmed saved", () => undefined, "Please confirm you've saved the passphrase."],
    ["an empty typed passphrase", () => choose("Type my own"), "Passphrase can't be empty."],
    [
      "a confirmation that differs",
      () => {
        choose("Type my own");
        fill("Passphrase", "a long enough passphrase");
        fill("Confirm", "a long enough passphrasE");
      },
      "Passphrases don't match.",
    ],
  ])("stays on the passphrase step with %s", async (_, act_, error) => {
    await renderWizard();
    await click("Get started");
    act_();
    await click("Continue");
    expect(stepTitle()).toBe("Vault passphrase");
    expect(screen.getByText(error)).toBeDefined();
  });

  it("refuses a first-secret name with a space without any request", async () => {
    await renderWizard();
    await toFirstSecret();
    choose("Add one now");
    fill("Name", "MY TOKEN");
    fill("Value (input hidden)", "v");
    await click("Finish setup");
    expect(stepTitle()).toBe("Add your first secret? (optional)");
    expect(screen.getByText("Secret name can't be empty or contain whitespace.")).toBeDefined();
    expect(fake.callsOf("first_run_commit")).toHaveLength(0);
  });

  it("returns to the first-secret step with the reason and the entries when the commit fails", async () => {
    await renderWizard((f) => f.fail("first_run_commit", { code: "internal", kind: "daemon", message: "disk full" }, 1));
    await toFirstSecret();
    choose("Add one now");
    fill("Name", "TOKEN");
    fill("Value (input hidden)", "v");
    await click("Finish setup");
    expect(screen.getByText("disk full")).toBeDefined();
    expect(screen.getByLabelText("Value (input hidden)")).toHaveProperty("value", "v");
    await click("Finish setup");
    expect(stepTitle()).toBe("✓ All set");
  });

  it("repairs missing agent wiring and shows both rows good", async () => {
    await renderWizard((f) =>
      f.handle("first_run_commit", () => ({
        vault_initialized: true,
        unlock_outcome: "keystore",
        first_secret_added: false,
        hooks_registered: false,
        mcp_registered: true,
      })),
    );
    await toFirstSecret();
    await click("Finish setup");
    expect(fake.callsOf("wire_claude")).toHaveLength(1);
    expect(screen.queryByText(/Some Claude Code wiring is missing/)).toBeNull();
    expect(screen.getByText("Claude Code hooks registered").previousElementSibling?.textContent).toBe("✓");
  });

  it("keeps the warning when the repair fails, and starts no service on Windows without a keychain", async () => {
    await renderWizard(
      (f) => {
        f.fail("wire_claude", "no agent");
        f.handle("first_run_commit", () => ({
          vault_initialized: true,
          unlock_outcome: "no_keychain",
          first_secret_added: false,
          hooks_registered: false,
          mcp_registered: false,
        }));
      },
      { os: "windows" },
    );
    await toFirstSecret();
    await click("Finish setup");
    expect(screen.getByText(/Some Claude Code wiring is missing/)).toBeDefined();
    const row = screen.getByText("Unlock: each session needs `tovrik unlock`");
    expect(row.previousElementSibling?.textContent).toBe("—");
    expect(fake.callsOf("start_service")).toHaveLength(0);
  });

  it("starts the service once when the daemon does not answer, and offers a retry when that fails", async () => {
    await renderWizard((f) => {
      f.fail("capabilities", { code: "daemon_unreachable", kind: "not_reachable", message: "connection refused" });
      f.fail("start_service", { code: "spawn_failed", kind: "local", message: "no systemd" }, 1);
    });
    expect(fake.callsOf("start_service")).toHaveLength(1);
    expect(screen.getByRole("alert").textContent).toContain("spawn_failed: no systemd");
    fake.state.capabilities.vault_present = true;
    fake.handle("capabilities", (_, f) => f.state.capabilities);
    fake.fail("capabilities", "not yet", 1);
    await click("Retry");
    expect(fake.callsOf("start_service")).toHaveLength(2);
    expect(screen.queryByRole("alert")).toBeNull();
    expect(stepTitle()).toBe("Welcome back");
  });

  it("copies the generated passphrase through the native clipboard and clears it 20 s later", async () => {
    vi.useFakeTimers();
    await renderWizard();
    await click("Get started");
    const shown = screen.getByText(/^[A-Za-z0-9_-]{32}$/).textContent;
    await click("Copy to clipboard");
    expect(fake.callsOf("copy_sensitive_text")).toEqual([{ text: shown }]);
    await act(async () => {
      await vi.advanceTimersByTimeAsync(20_000);
    });
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }]);
  });
});
