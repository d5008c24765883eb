import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import type { PendingApproval } from "../src/lib/types";
import type { FakeOptions } from "../src/test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import type { Harness, PageWindow } from "./harness";

// The page's busy controls, each brought to where it can be pressed with the answer to its action
// held: the keys' journey and the mouse's press them.

const UNLOCKED: FakeOptions = { locked: false, fixture: { approvals: [], revealRequests: [] } };
const SECRET_PAGE = `/secrets/${encodeURIComponent("stripe/live-key")}`;
const FIELDS = "[aria-label='Fields']";

export interface BusyCase {
  name: string;
  route: string;
  widths: number[];
  fake?: FakeOptions;
  /** In the page before its scripts: what the case's screen needs shown. */
  seed?: () => void;
  /** Brings the control to where it can be pressed. */
  prepare?: (page: Page) => Promise<void>;
  /** The command whose answer is held. */
  gate: string;
  /** Other commands held with it: those that would tell the page the action is done. */
  holdToo?: string[];
  /** Which of its calls the press sends, where the screen also polls it. */
  pressed?: (args: Record<string, unknown>) => boolean;
  control: string;
  /**
   * The busy control that holds the focus while the answer is held, when not the one pressed: the
   * opener of a confirmation the press closes.
   */
  holder?: string;
  key?: "Enter" | "Space";
  /** How the keys move on from it: back for the page's last control, as Tab would leave the page. */
  tab?: "Tab" | "Shift+Tab";
}

/** Activity: more entries than its first page, so "Load more" shows. */
function longAudit(): void {
  const fake = window.__WENVARA_FAKE__;
  const first = fake?.state.audit[0];
  if (!fake || !first) return;
  const older = (i: number) => new Date(Date.UTC(2026, 1, 1) - i * 60_000).toISOString();
  fake.state.audit = [...fake.state.audit, ...Array.from({ length: 120 }, (_, i) => ({ ...first, ts: older(i), secret_name: `entry-${i}` }))];
}

const restash = (label: string): BusyCase => ({
  name: `the re-stash choice "${label}"`,
  route: "/settings#security",
  widths: [1280, 767],
  gate: "try_auto_restash",
  control: `button:has-text('${label}')`,
});

const request = (name: string, i: number): PendingApproval => ({
  id: `appr-${i}`,
  name,
  requested_at: "2026-03-10T11:59:00Z",
  cwd: "/home/dev/checkout",
  reason: "run the tests",
  session_id: `sess-${i}`,
});

export const BUSY_CASES: BusyCase[] = [
  {
    name: "Load more",
    route: "/activity",
    widths: [1280, 767],
    seed: longAudit,
    gate: "audit_log",
    pressed: (args) => Number(args.offset) > 0,
    control: "main button:text-is('Load more')",
    tab: "Shift+Tab",
  },
  restash("Touch ID + Keychain"),
  restash("Device-only Keychain"),
  restash("Passphrase only"),
  {
    name: "Save in the field editor",
    route: SECRET_PAGE,
    widths: [767, 1280],
    prepare: async (page) => {
      await page.locator(`${FIELDS} button[aria-label='Edit fields']`).click();
      await page.fill(`${FIELDS} [data-draft='access_key_id'] input[aria-label='Label']`, "Key id");
    },
    gate: "edit_secret_field",
    control: `${FIELDS} .field-edit-banner-actions .btn-primary`,
  },
  {
    name: "Save of a contact",
    route: "/settings#contacts",
    widths: [1280, 767],
    prepare: async (page) => {
      await page.click("button[aria-label='Edit Ana']");
      await page.fill("label:has-text('Email') input", "ana@example.org");
    },
    gate: "party_update",
    control: "form button[type=submit]",
  },
  {
    name: "Approve",
    route: "/approvals",
    widths: [1280, 767],
    fake: { locked: false, fixture: { approvals: ["svc/one", "svc/two"].map(request), revealRequests: [] } },
    gate: "approval_decide",
    // The stand-in decides as the call arrives: its poll would take the card away before the answer.
    holdToo: ["pending_approvals"],
    control: "[data-screen='ApprovalsPage'] li:has(p:text-is('svc/one')) button:text-is('Approve')",
  },
  {
    name: "the restart's confirmation",
    route: "/settings#security",
    widths: [1280, 767],
    prepare: async (page) => {
      await page.click("button:has-text('Restart daemon now')");
      await page.waitForSelector("dialog[open]");
    },
    gate: "restart_daemon",
    control: "dialog[open] .btn-danger",
    holder: "button:has-text('Restart daemon now')",
    tab: "Shift+Tab",
  },
  {
    name: "Purge permanently in Trash",
    route: "/settings#trash",
    widths: [1280, 767],
    prepare: async (page) => {
      const row = page.locator("[data-trash-row='old/token']");
      await row.locator("button:has-text('Purge now')").click();
      await row.locator("input").fill("old/token");
    },
    gate: "purge_secret",
    control: "[data-trash-row='old/token'] button:has-text('Purge permanently')",
  },
  { name: "an approval choice", route: SECRET_PAGE, widths: [1280], gate: "set_approval", control: "role=radio[name='Never']", key: "Space" },
  { name: "an idle-lock choice", route: "/settings#security", widths: [1280], gate: "set_idle_lock_timeout", control: "[role=group][aria-label='Idle-lock timeout'] button:text-is('5 min')" },
  {
    name: "the reveal-block switch",
    route: "/settings#security",
    widths: [1280],
    gate: "set_screen_record_block",
    control: "role=switch[name='Block reveals when screen recording is active']",
  },
  {
    name: "a pairing step",
    route: "/settings#devices",
    widths: [1280],
    prepare: async (page) => {
      await page.click("button:has-text('Show pairing code')");
      await page.fill("input[aria-label='Relay']", "https://relay.example");
    },
    gate: "pair_init_start",
    control: "button:has-text('Generate pairing code')",
  },
  { name: "Restore in Trash", route: "/settings#trash", widths: [767], gate: "restore_secret", control: "[data-trash-action=restore]" },
  {
    name: "Check for updates",
    route: "/settings#about",
    widths: [1280],
    // Checked a moment ago: the layout's daily check, which a window with storage of its own would
    // make as it opens, leaves the one call to the button.
    seed: () => localStorage.setItem("wenvara.updateCheckedAt", String(Date.now())),
    gate: "check_for_update",
    control: "button:has-text('Check for updates')",
  },
  {
    name: "the unlock button",
    route: "/",
    widths: [1280],
    fake: { locked: true, fixture: { approvals: [], revealRequests: [] } },
    prepare: (page) => page.fill(".unlock-pass-input", FIXTURE_PASSPHRASE),
    gate: "vault_unlock",
    // The stand-in's vault opens as the call arrives: its status poll would say so before the answer.
    holdToo: ["vault_status"],
    control: ".unlock-primary",
  },
];

/** Many windows at once on a busy machine: a case may wait long for its screen. */
export const CASE_TIMEOUT_MS = 180_000;

/** A case's window at its width, its control ready to be pressed and noted (`__pressed`, `__holder`). */
export async function openBusyCase(harness: Harness, run: BusyCase & { width: number }): Promise<PageWindow> {
  const { route, width, fake, seed, prepare, gate, holdToo = [], control, holder } = run;
  const win = await harness.open(route, {
    fake: fake ?? UNLOCKED,
    screenChecks: false,
    beforeLoad: async (p) => {
      await p.setViewportSize({ width, height: 860 });
      if (seed) await p.addInitScript(seed);
    },
  });
  const { page } = win;
  await prepare?.(page);
  const target = page.locator(control).first();
  await target.waitFor();
  await page.locator(holder ?? control).first().evaluate((element) => {
    (window as unknown as { __holder?: Element }).__holder = element;
  });
  await page.evaluate((commands) => {
    (window as unknown as { __gates?: unknown[] }).__gates = commands.map((cmd) => window.__WENVARA_FAKE__?.gate(cmd));
  }, [gate, ...holdToo]);
  await target.evaluate((element) => {
    (window as unknown as { __pressed?: Element }).__pressed = element;
  });
  return win;
}

/** How many times the case's action was sent. */
export async function sentOf(page: Page, run: BusyCase): Promise<number> {
  const calls = await page.evaluate((name) => window.__WENVARA_FAKE__?.callsOf(name) ?? [], run.gate);
  return calls.filter(run.pressed ?? (() => true)).length;
}

/** In the page: whether the focus is on the control that waits (the one pressed, or its holder). */
export const onHolder = (page: Page) => page.evaluate(() => document.activeElement === (window as unknown as { __holder?: Element }).__holder);

/** In the page: whether the control that waits says so. Its text may change to the busy one: the element is asked, not the text it had. */
export const holderBusy = (page: Page) =>
  page.evaluate(() => {
    const holder = (window as unknown as { __holder?: Element }).__holder;
    return holder?.getAttribute("aria-busy") === "true" || holder?.getAttribute("aria-disabled") === "true";
  });

/** Lets the held answers go. */
export const releaseGates = (page: Page) =>
  page.evaluate(() => {
    for (const held of (window as unknown as { __gates: ({ close(): void } | undefined)[] }).__gates) held?.close();
  });

/** In the page: whether the control that waits is still there and waiting. */
export const holderWaits = (page: Page) =>
  page.evaluate(() => {
    const holder = (window as unknown as { __holder?: Element }).__holder;
    return holder?.isConnected === true && holder.getAttribute("aria-busy") === "true";
  });
