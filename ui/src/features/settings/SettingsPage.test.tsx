import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { dismissToast, getToasts } from "../../lib/toast";
import { installFakeBridge, LOCKED, type FakeBridge } from "../../test/fakeBridge";
import { SettingsPage } from "./SettingsPage";
import type { UnlockStatus } from "./security/unlockText";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

const LINUX_STATUS: UnlockStatus = {
  os: "linux",
  configured_mode: "keychain",
  configured_biometric: null,
  keystore_entry_present: true,
  biometric_available: false,
};

function fakeWith(setup: (fake: FakeBridge) => void = () => undefined, status: UnlockStatus = LINUX_STATUS) {
  const fake = installFakeBridge({ locked: false });
  fake.handle("unlock_method_status", () => status);
  setup(fake);
  return fake;
}

async function renderSettings(hash = "") {
  const router = createMemoryRouter([{ path: "/settings", element: <SettingsPage /> }], {
    initialEntries: [`/settings${hash}`],
  });
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  await flush();
  return router;
}

const activeTab = () => screen.getByRole("tab", { selected: true }).textContent;
const card = (name: string) => screen.getByRole("region", { name });
const toasts = () => getToasts().map((t) => `${t.kind}: ${t.message}`);

afterEach(() => {
  for (const t of getToasts()) dismissToast(t.id);
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe("SettingsPage tabs", () => {
  it("opens the tab the hash names, follows known hashes only, and reads the vault status once", async () => {
    const fake = fakeWith();
    const router = await renderSettings("#devices");
    expect(screen.getByRole("tablist", { name: "Settings sections" })).toBeDefined();
    expect(screen.getAllByRole("tab").map((tab) => tab.textContent)).toEqual([
      "Security", "Health", "Agents", "Browser", "Accounts", "Trash", "Backup", "Devices", "Appearance", "About",
    ]);
    expect(activeTab()).toBe("Devices");

    await act(() => router.navigate("/settings#nowhere"));
    expect(activeTab()).toBe("Devices");
    await act(() => router.navigate("/settings#appearance"));
    expect(activeTab()).toBe("Appearance");
    expect(card("Theme")).toBeDefined();

    fireEvent.click(screen.getByRole("tab", { name: "Security" }));
    expect(activeTab()).toBe("Security");
    expect(router.state.location.hash).toBe("#appearance");
    expect(fake.callsOf("vault_status")).toHaveLength(1);
  });

  it.each(["", "#", "#unknown"])("starts on Security for the hash %j", async (hash) => {
    fakeWith();
    await renderSettings(hash);
    expect(activeTab()).toBe("Security");
  });
});

describe("SecurityTab", () => {
  it("shows the cards in order with the Linux summary and rows", async () => {
    fakeWith((f) => f.handle("biometrics_capability", () => ({ available: true, kind: "passcode", reason: null })));
    await renderSettings();
    const regions = screen.getAllByRole("region").map((r) => r.getAttribute("aria-label"));
    expect(regions).toEqual([
      "The never-reveal model",
      "Unlock method on this device",
      "Fix Touch ID / re-stash keystore",
      "View-protected secrets",
      "Block reveals when screen recording is active",
      "Live one-time codes",
      "Check passwords against known breaches",
      "Idle-lock timeout",
      "Restart daemon",
    ]);
    const unlock = card("Unlock method on this device");
    expect(within(unlock).getByText("The keystore unlocks this vault without a Touch ID or password prompt.")).toBeDefined();
    expect(within(unlock).getByText("System password (Touch ID not enrolled)")).toBeDefined();
    expect(within(unlock).getByText("Present")).toBeDefined();
    expect(within(unlock).getByText("OS keychain")).toBeDefined();
    expect(within(unlock).queryByText("Last write used biometric ACL")).toBeNull();
    expect(within(card("Live one-time codes")).getByRole("button", { name: "90s" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(card("Block reveals when screen recording is active")).getByText(/cannot detect screen recording/)).toBeDefined();
  });

  it("shows the load failure with Retry, and a failed capability read does not block the tab", async () => {
    const fake = fakeWith((f) => {
      f.fail("unlock_method_status", { code: "io", kind: "keystore", message: "probe failed" }, 1);
      f.fail("biometrics_capability", "no polkit");
    });
    await renderSettings();
    expect(screen.getByText("Couldn't read security state")).toBeDefined();
    expect(screen.getByText("io: probe failed")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Retry" }));
    await flush();
    expect(within(card("Unlock method on this device")).getByText("Not available — passphrase only")).toBeDefined();
    expect(fake.callsOf("unlock_method_status")).toHaveLength(2);
  });

  it("falls back to the dialog when the automatic repair fails, without showing the reason", async () => {
    const info = vi.spyOn(console, "info").mockImplementation(() => undefined);
    const fake = fakeWith((f) => f.fail("try_auto_restash", { code: "not_found", kind: "keystore", message: "none" }));
    await renderSettings();
    fireEvent.click(screen.getByRole("button", { name: /Device-only Keychain/ }));
    await flush();
    expect(fake.callsOf("try_auto_restash")).toEqual([{ unlockMethod: "keystore" }]);
    const dialog = screen.getByRole("dialog", { name: "Re-stash device-only" });
    expect(info).toHaveBeenCalledWith("auto-restash fell back to manual:", "No stored passphrase yet — type the current one.");
    expect(screen.queryByText(/No stored passphrase yet/)).toBeNull();
    expect(within(dialog).getByRole("button", { name: "Re-stash" })).toHaveProperty("disabled", true);
  });

  it("re-stashes by hand: empty Enter, failure keeping the passphrase, success closing after 1.5 s", async () => {
    const fake = fakeWith((f) => {
      f.fail("try_auto_restash", { code: "bad_passphrase", kind: "daemon", message: "x" });
      f.fail("restash_keychain", { code: "bad_passphrase", kind: "daemon", message: "wrong passphrase" }, 1);
      f.handle("restash_keychain", () => ({ unlock_outcome: "secret_service" }));
    });
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    await renderSettings();
    fireEvent.click(screen.getByRole("button", { name: /Touch ID \+ Keychain/ }));
    await flush();
    const dialog = screen.getByRole("dialog", { name: "Re-stash with Touch ID + Keychain" });
    const field = within(dialog).getByLabelText("Vault passphrase");
    expect(document.activeElement).toBe(field);
    fireEvent.keyDown(field, { key: "Enter" });
    expect(within(dialog).getByText("Enter your vault passphrase to re-stash the keystore entry.")).toBeDefined();
    expect(fake.callsOf("restash_keychain")).toHaveLength(0);

    fireEvent.change(field, { target: { value: "correct horse" } });
    fireEvent.click(within(dialog).getByRole("button", { name: "Re-stash" }));
    await flush();
    expect(within(dialog).getByText("bad_passphrase: wrong passphrase")).toBeDefined();
    expect((field as HTMLInputElement).value).toBe("correct horse");

    vi.useFakeTimers();
    fireEvent.click(within(dialog).getByRole("button", { name: "Re-stash" }));
    await flush();
    expect(fake.callsOf("restash_keychain")[1]).toEqual({ passphrase: "correct horse", unlockMethod: "biometric" });
    expect(within(dialog).getByText("Keystore entry refreshed")).toBeDefined();
    expect(
      within(dialog).getByText("Stored via the secret-service keystore. Touch ID will work again on the next unlock."),
    ).toBeDefined();
    const statusReads = fake.callsOf("vault_status").length;
    await act(async () => {
      vi.advanceTimersByTime(1_499);
    });
    expect(screen.queryByRole("dialog")).not.toBeNull();
    await act(async () => {
      vi.advanceTimersByTime(1);
    });
    await flush();
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(fake.callsOf("vault_status").length).toBe(statusReads + 1);
    expect(fake.callsOf("unlock_method_status").length).toBe(2);
  });

  it("shows the automatic repair's progress and clears it after 1.8 s", async () => {
    const fake = fakeWith((f) => f.handle("try_auto_restash", () => ({ unlock_outcome: "biometric" })));
    await renderSettings();
    const gate = fake.gate("try_auto_restash");
    fireEvent.click(screen.getByRole("button", { name: /Passphrase only/ }));
    await flush();
    const panel = card("Fix Touch ID / re-stash keystore");
    expect(within(panel).getByText("Trying without your passphrase…")).toBeDefined();
    expect(within(panel).getAllByText("Waiting…")).toHaveLength(2);
    expect(within(panel).getAllByRole("button").every((b) => b.getAttribute("aria-disabled") === "true")).toBe(true);
    vi.useFakeTimers();
    gate.releaseAll();
    await flush();
    expect(within(panel).getByText("Done — Touch ID will work next time")).toBeDefined();
    await act(async () => {
      vi.advanceTimersByTime(1_800);
    });
    await flush();
    expect(within(panel).queryByText("Done — Touch ID will work next time")).toBeNull();
    expect(fake.callsOf("vault_status")).toHaveLength(2);
    expect(screen.queryByRole("dialog")).toBeNull();
  });

  it("writes the current idle-lock value again and shows the saved note; a failure shows its text", async () => {
    const fake = fakeWith();
    await renderSettings();
    const idle = card("Idle-lock timeout");
    fireEvent.click(within(idle).getByRole("button", { name: "15 min" }));
    await flush();
    expect(fake.callsOf("set_idle_lock_timeout")).toEqual([{ seconds: 900 }]);
    expect(idle.textContent).toContain(
      "Saved. The change applies on next daemon restart — use Restart daemon now below to apply immediately.",
    );
    fake.fail("set_idle_lock_timeout", { code: "io", kind: "local", message: "disk full" });
    fireEvent.click(within(idle).getByRole("button", { name: "1 hour" }));
    await flush();
    expect(within(idle).getByText("io: disk full")).toBeDefined();
    expect(within(idle).getByRole("button", { name: "15 min" }).getAttribute("aria-pressed")).toBe("true");
  });

  it("shows 90s pressed without the key and keeps a switch's state when its write fails", async () => {
    const fake = fakeWith((f) => {
      f.handle("get_user_config", () => ({ screen_record_block: true, idle_lock_secs: 300, breach_check_enabled: false }));
      f.fail("set_screen_record_block", "settings file is read-only");
    });
    await renderSettings();
    expect(within(card("Live one-time codes")).getByRole("button", { name: "90s" }).getAttribute("aria-pressed")).toBe("true");
    expect(within(card("Idle-lock timeout")).getByRole("button", { name: "5 min" }).getAttribute("aria-pressed")).toBe("true");
    const recording = card("Block reveals when screen recording is active");
    const toggle = within(recording).getByRole("switch");
    expect(toggle.getAttribute("aria-checked")).toBe("true");
    fireEvent.click(toggle);
    await flush();
    expect(fake.callsOf("set_screen_record_block")).toEqual([{ value: false }]);
    expect(within(recording).getByText("settings file is read-only")).toBeDefined();
    expect(toggle.getAttribute("aria-checked")).toBe("true");

    const breach = within(card("Check passwords against known breaches")).getByRole("switch");
    fireEvent.click(breach);
    await flush();
    expect(fake.callsOf("set_breach_check_enabled")).toEqual([{ value: true }]);
    expect(breach.getAttribute("aria-checked")).toBe("true");
  });

  it("allows viewing a protected secret after confirmation and reloads the tab", async () => {
    const fake = fakeWith((f) =>
      f.handle("set_never_reveal", (args, ff) => {
        const s = ff.state.secrets.find((x) => x.name === args.name);
        if (s) s.never_reveal = Boolean(args.value);
        return s;
      }),
    );
    const protectedNames = fake.state.secrets.filter((s) => s.never_reveal).map((s) => s.name);
    expect(protectedNames.length).toBeGreaterThan(0);
    await renderSettings();
    const list = card("View-protected secrets");
    expect(within(list).getByLabelText(`${protectedNames.length} view-protected secrets`)).toBeDefined();
    fireEvent.click(within(list).getByRole("button", { name: "Show list" }));
    const name = protectedNames[0] as string;
    fireEvent.click(within(list).getByRole("button", { name: `Allow viewing… ${name}` }));
    const confirm = screen.getByRole("dialog", { name: "Remove view-protection?" });
    expect(confirm.textContent).toContain(`Allow '${name}' to be shown and copied again?`);
    fireEvent.click(within(confirm).getByRole("button", { name: "Allow viewing" }));
    await flush();
    expect(fake.callsOf("set_never_reveal")).toEqual([{ name, value: false }]);
    const after = card("View-protected secrets");
    expect(within(after).getByLabelText(new RegExp(`^${protectedNames.length - 1} view-protected`))).toBeDefined();
    expect(fake.callsOf("unlock_method_status")).toHaveLength(2);
  });

  it("leaves the protected list empty without an error when the vault is locked", async () => {
    fakeWith((f) => f.fail("list_secrets", LOCKED));
    await renderSettings();
    const list = card("View-protected secrets");
    expect(within(list).getByLabelText("0 view-protected secrets")).toBeDefined();
    expect(within(list).queryByRole("alert")).toBeNull();
    expect(within(list).queryByRole("button", { name: "Show list" })).toBeNull();
  });

  it("restarts the daemon after confirmation with a toast, or shows the failure under the button", async () => {
    const fake = fakeWith();
    await renderSettings();
    const restart = card("Restart daemon");
    const held = fake.gate("restart_daemon");
    const button = within(restart).getByRole("button", { name: "Restart daemon now" });
    button.focus();
    fireEvent.click(button);
    fireEvent.click(within(screen.getByRole("dialog", { name: "Restart the local tovrik daemon?" })).getByRole("button", { name: "Restart daemon" }));
    await flush();
    // While it runs the button is unavailable yet keeps the focus the confirmation gave back.
    const running = within(restart).getByRole("button", { name: "Restarting…" });
    expect(running.getAttribute("aria-disabled")).toBe("true");
    expect(document.activeElement).toBe(running);
    fireEvent.click(running);
    expect(screen.queryByRole("dialog")).toBeNull();
    held.close();
    await flush();
    expect(fake.callsOf("restart_daemon")).toHaveLength(1);
    expect(toasts()).toEqual(["success: Daemon restart kicked. It should be back in a couple of seconds."]);

    fake.fail("restart_daemon", { code: "spawn", kind: "local", message: "systemctl missing" });
    fireEvent.click(within(restart).getByRole("button", { name: "Restart daemon now" }));
    fireEvent.click(within(screen.getByRole("dialog", { name: "Restart the local tovrik daemon?" })).getByRole("button", { name: "Restart daemon" }));
    await flush();
    expect(within(restart).getByText("spawn: systemctl missing")).toBeDefined();
    expect(toasts()).toHaveLength(1);
  });
});

describe("AppearanceTab", () => {
  beforeEach(() => {
    window.localStorage.clear();
  });

  it("sets the theme and the language at once and shows the chord", async () => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    const fake = fakeWith();
    await renderSettings("#appearance");
    expect(screen.getByText("Active: Ctrl+Shift+Space")).toBeDefined();
    fireEvent.click(screen.getByRole("button", { name: "Open Quick Access" }));
    await flush();
    expect(fake.callsOf("quick_access_toggle")).toHaveLength(1);

    const theme = card("Theme");
    expect(within(theme).getByRole("button", { name: "System" }).getAttribute("aria-pressed")).toBe("true");
    fireEvent.click(within(theme).getByRole("button", { name: "Light" }));
    expect(window.localStorage.getItem("wenvara.theme")).toBe("light");
    expect(document.documentElement.dataset.theme).toBe("light");
    expect(within(theme).getByRole("button", { name: "Light" }).getAttribute("aria-pressed")).toBe("true");

    fireEvent.click(within(card("Language")).getByRole("button", { name: "Español" }));
    await flush();
    expect(screen.getByRole("tab", { name: "Apariencia" })).toBeDefined();
  });

  it.each<[string, (f: FakeBridge) => void]>([
    ["no chord", (f) => f.handle("quick_access_shortcut_status", () => null)],
    ["a failed lookup", (f) => f.fail("quick_access_shortcut_status", "no keybinder")],
  ])("shows the missing-shortcut note for %s", async (_, setup) => {
    fakeWith(setup);
    await renderSettings("#appearance");
    expect(screen.getByText("No shortcut is registered. Another app may already be using it.")).toBeDefined();
  });

  it("shows keys the desktop describes in its own words as given", async () => {
    vi.spyOn(navigator, "platform", "get").mockReturnValue("Linux x86_64");
    fakeWith((f) => f.handle("quick_access_shortcut_status", () => "Meta+Space"));
    await renderSettings("#appearance");
    expect(screen.getByText("Active: Meta+Space")).toBeDefined();
  });
});
