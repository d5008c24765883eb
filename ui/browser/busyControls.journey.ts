import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, describe, it } from "vitest";
import type { FakeOptions } from "../src/test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { expectFocusKept } from "./focusGuard";
import { startHarness, type Harness } from "./harness";

// A control pressed by its key while the answer to its own action is held: the focus stays on it,
// it says it is busy, Tab moves on from it to the next control, and the page's focus guard notes no
// drop on the way. Each case stands in a window of its own, so they run side by side.

const UNLOCKED: FakeOptions = { locked: false, fixture: { approvals: [], revealRequests: [] } };
const SECRET_PAGE = `/secrets/${encodeURIComponent("stripe/live-key")}`;
const FIELDS = "[aria-label='Fields']";

interface Case {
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

const restash = (label: string): Case => ({
  name: `the re-stash choice "${label}"`,
  route: "/settings#security",
  widths: [1280, 767],
  gate: "try_auto_restash",
  control: `button:has-text('${label}')`,
});

const CASES: Case[] = [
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
  { name: "Check for updates", route: "/settings#about", widths: [1280], gate: "check_for_update", control: "button:has-text('Check for updates')" },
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
const CASE_TIMEOUT_MS = 180_000;

const RUNS = CASES.flatMap((c) => c.widths.map((width) => ({ ...c, width })));

/** In the page: whether the focus is on the control the journey pressed. */
const onPressed = (page: Page) => page.evaluate(() => document.activeElement === (window as unknown as { __pressed?: Element }).__pressed);

const callsOf = (page: Page, cmd: string) => page.evaluate((name) => window.__WENVARA_FAKE__?.callsOf(name) ?? [], cmd);

let harness: Harness;
beforeAll(async () => {
  harness = await startHarness();
});
afterAll(async () => {
  await harness.close();
});

describe.concurrent("a busy control", () => {
  it.for(RUNS)("$name keeps the focus while it waits at $width px", { timeout: CASE_TIMEOUT_MS }, async (run, { expect }) => {
    const { route, width, fake, seed, prepare, gate, holdToo = [], pressed = () => true, control, key = "Enter", tab = "Tab" } = run;
    const { page } = await harness.open(route, {
      fake: fake ?? UNLOCKED,
      screenChecks: false,
      beforeLoad: async (p) => {
        await p.setViewportSize({ width, height: 860 });
        if (seed) await p.addInitScript(seed);
      },
    });
    const sent = async () => (await callsOf(page, gate)).filter(pressed).length;
    try {
      await prepare?.(page);
      const target = page.locator(control).first();
      await target.waitFor();
      await page.evaluate((commands) => {
        (window as unknown as { __gates?: unknown[] }).__gates = commands.map((cmd) => window.__WENVARA_FAKE__?.gate(cmd));
      }, [gate, ...holdToo]);
      await target.focus();
      await target.evaluate((element) => {
        (window as unknown as { __pressed?: Element }).__pressed = element;
      });
      await page.keyboard.press(key);
      await expect.poll(sent).toBe(1);

      // Past the moments the page answers the press in, still waiting: on the control, saying so.
      await page.waitForTimeout(300);
      expect(await onPressed(page)).toBe(true);
      // Its text may change to the busy one: the element pressed is asked, not the text it had.
      expect(
        await page.evaluate(() => {
          const pressed = (window as unknown as { __pressed?: Element }).__pressed;
          return pressed?.getAttribute("aria-busy") === "true" || pressed?.getAttribute("aria-disabled") === "true";
        }),
      ).toBe(true);

      // Pressed again while it waits: the action is not sent again, and the focus stays.
      await page.keyboard.press(key);
      expect(await sent()).toBe(1);
      expect(await onPressed(page)).toBe(true);

      await page.keyboard.press(tab);
      expect(await onPressed(page)).toBe(false);
      expect(await page.evaluate(() => document.activeElement !== document.body)).toBe(true);

      await page.evaluate(() => {
        for (const held of (window as unknown as { __gates: ({ close(): void } | undefined)[] }).__gates) held?.close();
      });
      // The first unlock of a window has no earlier place to give the focus back to.
      if (route !== "/") await expectFocusKept(page, "the held answer let go");
    } finally {
      await page.close();
    }
  });
});
