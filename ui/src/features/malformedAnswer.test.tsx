// A control busy with its own command, answered in a shape the page cannot read: the wait ends,
// the control can be pressed again and the failure is shown, on every screen alike.
import { act, fireEvent, render, screen, within } from "@testing-library/react";
import type { ReactElement } from "react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "../components/Toaster";
import { I18nProvider } from "../i18n";
import { dismissToast, getToasts } from "../lib/toast";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { BACKUP_FIXTURE } from "../test/importFake";
import { ActivityPage } from "./activity/ActivityPage";
import { VaultHealthPage } from "./health/VaultHealthPage";
import { ImportWizard } from "./settings/backup/ImportWizard";
import { SettingsPage } from "./settings/SettingsPage";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

function renderAt(element: ReactElement, hash = "") {
  const router = createMemoryRouter([{ path: "/here", element }], { initialEntries: [`/here${hash}`] });
  render(
    <I18nProvider>
      <RouterProvider router={router} />
      <Toaster />
    </I18nProvider>,
  );
}

afterEach(() => {
  for (const toast of getToasts()) dismissToast(toast.id);
});

const unexpected = (command: string) => `unexpected_response: ${command} returned an unexpected response`;

/** Usable again: neither disabled nor saying it is busy. */
function expectUsable(control: HTMLElement) {
  expect(control.getAttribute("aria-disabled")).not.toBe("true");
  expect(control.getAttribute("aria-busy")).not.toBe("true");
  expect((control as HTMLButtonElement).disabled).toBe(false);
}

const MALFORMED: [string, unknown][] = [
  ["null", null],
  ["a text", "ok"],
  ["a record without the member read", { outcome: "keystore" }],
];

const keyStoreChoices: [string, string][] = [
  ["Touch ID + Keychain", "Re-stash with Touch ID + Keychain"],
  ["Device-only Keychain", "Re-stash device-only"],
  ["Passphrase only", "Switch to passphrase-only"],
];

describe("the key-store choices given an automatic re-stash answered malformed", () => {
  const cases = keyStoreChoices.flatMap(([choice, dialog]) => MALFORMED.map(([what, answer]) => [choice, what, dialog, answer] as const));

  it.each(cases)("%s, answered %s: every choice usable again, the manual re-stash open", async (choice, _, dialog, answer) => {
    vi.spyOn(console, "info").mockImplementation(() => undefined);
    const fake = installFakeBridge({ locked: false });
    fake.handle("try_auto_restash", () => answer);
    renderAt(<SettingsPage />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: new RegExp(choice.replace("+", "\\+")) }));
    await flush();
    expect(fake.callsOf("try_auto_restash")).toHaveLength(1);
    expect(screen.queryByText("Trying without your passphrase…")).toBeNull();
    for (const [other] of keyStoreChoices) {
      expectUsable(screen.getByRole("button", { name: new RegExp(other.replace("+", "\\+")) }));
    }
    expect(screen.getByRole("dialog", { name: dialog })).toBeDefined();
  });
});

interface Case {
  screen: () => ReactElement;
  /** The settings tab, for the settings page. */
  hash?: string;
  setup: (fake: FakeBridge) => void;
  command: string;
  /** The command's answer: the malformed one, unless the case keeps the fake's for calls before the press. */
  answer?: (malformed: unknown, args: Record<string, unknown>, fake: FakeBridge) => unknown;
  /** Presses the control and returns it. */
  press: () => Promise<HTMLElement>;
}

async function press(name: string, within_: () => HTMLElement = () => document.body): Promise<HTMLElement> {
  const control = within(within_()).getByRole("button", { name });
  fireEvent.click(control);
  await flush();
  return within(within_()).getByRole("button", { name });
}

const busyControls: [string, Case][] = [
  [
    "the manual re-stash",
    {
      screen: () => <SettingsPage />,
      setup: (f) => f.fail("try_auto_restash", { code: "not_found", kind: "keystore", message: "none" }),
      command: "restash_keychain",
      press: async () => {
        vi.spyOn(console, "info").mockImplementation(() => undefined);
        fireEvent.click(screen.getByRole("button", { name: /Device-only Keychain/ }));
        await flush();
        const dialog = () => screen.getByRole("dialog", { name: "Re-stash device-only" });
        fireEvent.change(within(dialog()).getByLabelText("Vault passphrase"), { target: { value: "correct horse" } });
        return press("Re-stash", dialog);
      },
    },
  ],
  [
    "the breach check's Run check",
    {
      screen: () => <VaultHealthPage />,
      setup: (f) => {
        f.state.config.breach_check_enabled = true;
      },
      command: "breach_check",
      press: () => press("Run check"),
    },
  ],
  [
    "the import's Preview import",
    {
      screen: () => <ImportWizard onChanged={() => undefined} />,
      setup: (f) => f.handle("plugin:dialog|open", () => "/home/dev/Downloads/passwords.csv"),
      command: "import_preview",
      press: async () => {
        fireEvent.click(screen.getByRole("button", { name: "Choose export file…" }));
        await flush();
        return press("Preview import");
      },
    },
  ],
  [
    "the backup's Import backup",
    {
      screen: () => <SettingsPage />,
      hash: "#backup",
      setup: (f) => f.handle("plugin:dialog|open", () => BACKUP_FIXTURE.path),
      command: "backup_import",
      press: async () => {
        const card = () => screen.getByRole("region", { name: "Import from backup" });
        fireEvent.click(within(card()).getByRole("button", { name: "Choose…" }));
        await flush();
        fireEvent.change(within(card()).getByLabelText("Backup passphrase"), { target: { value: BACKUP_FIXTURE.passphrase } });
        return press("Import backup", card);
      },
    },
  ],
  [
    "the pairing's Generate pairing code",
    {
      screen: () => <SettingsPage />,
      hash: "#devices",
      setup: () => undefined,
      command: "pair_init_start",
      press: async () => {
        fireEvent.click(screen.getByRole("button", { name: /Show pairing code/ }));
        fireEvent.change(screen.getByLabelText("Relay"), { target: { value: "https://relay.example" } });
        return press("Generate pairing code");
      },
    },
  ],
  [
    "the activity log's Load more",
    {
      screen: () => <ActivityPage />,
      setup: (f) => {
        const first = f.state.audit[0];
        if (first) f.state.audit = Array.from({ length: 150 }, (_, i) => ({ ...first, secret_name: `entry-${i}` }));
      },
      command: "audit_log",
      answer: (malformed, args, f) => (Number(args.offset) > 0 ? malformed : f.state.audit.slice(0, Number(args.limit))),
      press: () => press("Load more"),
    },
  ],
  [
    "the browser connection's Install connection",
    {
      screen: () => <SettingsPage />,
      hash: "#browser",
      setup: (f) => {
        f.state.settings.browser = { ...f.state.settings.browser, supported: true, host_present: true };
      },
      command: "browser_setup_install",
      press: () => press("Install connection"),
    },
  ],
];

describe("a busy control given a malformed answer", () => {
  const cases = busyControls.flatMap(([what, c]) => MALFORMED.map(([shape, answer]) => [what, shape, c, answer] as const));

  it.each(cases)("%s, answered %s: usable again, the error shown", async (_, __, c, answer) => {
    const fake = installFakeBridge({ locked: false });
    c.setup(fake);
    fake.handle(c.command, (args, f) => (c.answer ? c.answer(answer, args, f) : answer));
    renderAt(c.screen(), c.hash);
    await flush();
    const before = fake.callsOf(c.command).length;
    const control = await c.press();
    expect(fake.callsOf(c.command)).toHaveLength(before + 1);
    expectUsable(control);
    expect(screen.getAllByText(unexpected(c.command)).length).toBeGreaterThan(0);
  });
});
