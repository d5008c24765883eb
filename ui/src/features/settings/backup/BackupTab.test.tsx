import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import { dismissToast, getToasts } from "../../../lib/toast";
import { installFakeBridge, type FakeBridge } from "../../../test/fakeBridge";
import { BACKUP_FIXTURE, DOWNLOADS } from "../../../test/importFake";
import { SettingsPage } from "../SettingsPage";
import { defaultBackupName } from "./backupModel";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

/** The settings page on its Backup tab, with the vault unlocked unless told otherwise. */
function setup(configure: (fake: FakeBridge) => void = () => undefined, locked = false) {
  const fake = installFakeBridge({ locked });
  configure(fake);
  const router = createMemoryRouter(
    [
      { path: "/settings", element: <SettingsPage /> },
      { path: "/", element: <p>unlock screen</p> },
    ],
    { initialEntries: ["/settings#backup"] },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  return { fake, router };
}

const card = (name: string) => within(screen.getByRole("region", { name }));
const exportCard = () => card("Export encrypted backup");
const button = (scope: ReturnType<typeof card>, name: string) => scope.getByRole("button", { name }) as HTMLButtonElement;
const type = (scope: ReturnType<typeof card>, label: string, value: string) =>
  fireEvent.change(scope.getByLabelText(label), { target: { value } });

afterEach(() => {
  for (const t of getToasts()) dismissToast(t.id);
  vi.useRealTimers();
});

describe("BackupTab", () => {
  it("waits for the vault status", async () => {
    const { fake } = setup((f) => f.gate("vault_status"));
    await flush();
    expect(screen.getByText("Checking vault…")).toBeDefined();
    expect(screen.queryByRole("region")).toBeNull();
    expect(fake.callsOf("vault_status")).toHaveLength(1);
  });

  it("offers the unlock screen while locked", async () => {
    const { router } = setup(undefined, true);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Go to unlock" }));
    await flush();
    expect(router.state.location.pathname).toBe("/");
    expect(router.state.historyAction).toBe("REPLACE");
  });
});

describe("BackupExportCard", () => {
  it("exports to the default destination without replacing a file, and to a chosen one with replacing", async () => {
    const chosen = "/home/dev/Backups/mine.wvbackup";
    const { fake } = setup((f) => f.handle("plugin:dialog|save", () => chosen));
    await flush();
    const scope = exportCard();
    const defaultPath = `${DOWNLOADS}/${defaultBackupName()}`;
    expect((scope.getByLabelText("Destination file") as HTMLInputElement).value).toBe(defaultPath);

    const exportOnce = async (pass: string) => {
      type(scope, "Backup passphrase (min 8 chars)", pass);
      type(scope, "Confirm passphrase", pass);
      fireEvent.click(button(scope, "Export backup"));
      await flush();
    };
    await exportOnce("first passphrase");
    expect(scope.getByText(`Backup written to ${defaultPath}`)).toBeDefined();
    expect((scope.getByLabelText("Backup passphrase (min 8 chars)") as HTMLInputElement).value).toBe("");
    expect(fake.callsOf("vault_status")).toHaveLength(2);

    // The same default on the same day is refused rather than silently replaced.
    await exportOnce("second passphrase");
    expect(scope.getByRole("alert").textContent).toBe(`already_exists: ${defaultPath} already exists`);
    expect((scope.getByLabelText("Confirm passphrase") as HTMLInputElement).value).toBe("second passphrase");

    fireEvent.click(button(scope, "Choose…"));
    await flush();
    expect(fake.callsOf("plugin:dialog|save")).toEqual([
      { options: { title: "Save Wenvara backup", defaultPath, filters: [{ name: "Wenvara backup", extensions: ["wvbackup", "json"] }] } },
    ]);
    fireEvent.click(button(scope, "Export backup"));
    await flush();
    expect(scope.getByText(`Backup written to ${chosen}`)).toBeDefined();

    // The dialog's question covered one export: another one to that file asks the daemon not to replace it.
    await exportOnce("third passphrase");
    expect(fake.callsOf("backup_export").map((a) => [a.dest, a.force, a.reason])).toEqual([
      [defaultPath, false, "Export Wenvara backup"],
      [defaultPath, false, "Export Wenvara backup"],
      [chosen, true, "Export Wenvara backup"],
      [chosen, false, "Export Wenvara backup"],
    ]);
    expect(scope.getByRole("alert").textContent).toBe(`already_exists: ${chosen} already exists`);
  });

  it("lists what is missing, and leaves the destination empty when the Downloads folder is unknown", async () => {
    setup((f) => f.fail("plugin:path|resolve_directory", "could not find the home directory"));
    await flush();
    const scope = exportCard();
    expect((scope.getByLabelText("Destination file") as HTMLInputElement).value).toBe("");
    expect(scope.getByText("Still need to: pick a destination file · enter a passphrase (min 8 chars).")).toBeDefined();
    type(scope, "Backup passphrase (min 8 chars)", "12345678");
    expect(scope.getByText("Still need to: pick a destination file · confirm the passphrase.")).toBeDefined();
    type(scope, "Confirm passphrase", "1234567x");
    expect(scope.getByText("Does not match")).toBeDefined();
    expect(button(scope, "Export backup").disabled).toBe(true);
  });

  it("fills both fields with a generated passphrase, copies it through the native side and clears it 20 s later", async () => {
    vi.useFakeTimers();
    const { fake } = setup();
    await flush();
    const scope = exportCard();
    fireEvent.click(button(scope, "Generate strong passphrase"));
    const value = (scope.getByLabelText("Backup passphrase (min 8 chars)") as HTMLInputElement).value;
    expect(value).toMatch(/^[A-Za-z0-9_-]{32}$/);
    expect((scope.getByLabelText("Confirm passphrase") as HTMLInputElement).value).toBe(value);
    expect(button(scope, "Export backup").disabled).toBe(false);
    const box = within(scope.getByTestId("generated-passphrase"));
    expect(box.getByText("•".repeat(20))).toBeDefined();
    fireEvent.click(box.getByRole("button", { name: "Show" }));
    expect(box.getByText(value)).toBeDefined();

    fireEvent.click(box.getByRole("button", { name: "Copy" }));
    await flush();
    expect(fake.callsOf("copy_sensitive_text")).toEqual([{ text: value }]);
    expect(getToasts().map((t) => t.message)).toEqual(["Copied"]);
    await act(() => vi.advanceTimersByTimeAsync(19_999));
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 1 }]);

    type(scope, "Confirm passphrase", `${value}x`);
    expect(scope.queryByTestId("generated-passphrase")).toBeNull();
  });
});

describe("BackupImportCard", () => {
  it("reports what was restored and clears only the passphrase; a wrong passphrase stays in place", async () => {
    const { fake } = setup((f) => f.handle("plugin:dialog|open", () => BACKUP_FIXTURE.path));
    await flush();
    const scope = card("Import from backup");
    expect(scope.getByText("Still need to: pick a backup file · enter the backup passphrase.")).toBeDefined();
    fireEvent.click(button(scope, "Choose…"));
    await flush();
    type(scope, "Backup passphrase", "wrong");
    fireEvent.click(button(scope, "Import backup"));
    await flush();
    expect(scope.getByRole("alert").textContent).toBe("bad_passphrase: wrong backup passphrase");
    expect((scope.getByLabelText("Backup passphrase") as HTMLInputElement).value).toBe("wrong");

    fireEvent.click(button(scope, "Skip"));
    expect(scope.getByText("Keep existing records; add only the new ones.")).toBeDefined();
    type(scope, "Backup passphrase", BACKUP_FIXTURE.passphrase);
    fireEvent.click(button(scope, "Import backup"));
    await flush();
    expect(scope.getByText("Added 1, overwritten 0, skipped 1.")).toBeDefined();
    expect((scope.getByLabelText("Backup passphrase") as HTMLInputElement).value).toBe("");
    expect((scope.getByLabelText("Backup file") as HTMLInputElement).value).toBe(BACKUP_FIXTURE.path);
    expect(fake.callsOf("vault_status")).toHaveLength(2);
  });
});

describe("PassphraseRotateCard", () => {
  it("rotates, says so while the vault locks, and opens the unlock screen 1.2 s later in place of the settings", async () => {
    vi.useFakeTimers();
    const { fake, router } = setup();
    await flush();
    const scope = card("Rotate passphrase");
    type(scope, "New passphrase (min 8 chars)", "a new passphrase");
    type(scope, "Confirm new passphrase", "a new passphrase");
    fireEvent.click(button(scope, "Rotate passphrase"));
    await flush();
    expect(fake.callsOf("rotate_passphrase")).toEqual([{ newPassphrase: "a new passphrase", reason: "Rotate Wenvara vault passphrase" }]);
    expect(scope.getByText("Passphrase rotated. Vault locked — unlock with the new passphrase.")).toBeDefined();
    expect((scope.getByLabelText("New passphrase (min 8 chars)") as HTMLInputElement).value).toBe("");
    // The page has learnt that the vault is locked; the card stays with its message.
    expect(fake.callsOf("vault_status")).toHaveLength(2);
    expect(screen.queryByText("Vault is locked")).toBeNull();

    await act(() => vi.advanceTimersByTimeAsync(1_199));
    expect(router.state.location.pathname).toBe("/settings");
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(router.state.location.pathname).toBe("/");
    expect(router.state.historyAction).toBe("REPLACE");
  });

  it("shows a locked vault as such and keeps the fields", async () => {
    const { fake } = setup();
    await flush();
    fake.setLocked(true);
    const scope = card("Rotate passphrase");
    type(scope, "New passphrase (min 8 chars)", "a new passphrase");
    type(scope, "Confirm new passphrase", "a new passphrase");
    fireEvent.click(button(scope, "Rotate passphrase"));
    await flush();
    expect(scope.getByRole("alert").textContent).toBe("Vault is locked. Unlock first.");
    expect((scope.getByLabelText("Confirm new passphrase") as HTMLInputElement).value).toBe("a new passphrase");
  });
});
