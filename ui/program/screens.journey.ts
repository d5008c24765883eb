import { By } from "selenium-webdriver";
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";
import { accessibilityFaults, byText, click, drawnAsControl, focusOn, go, labelled, listening, look, pageFaults, pressKeys, screenshot, settled, until, WAIT_MS, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

// The dashboard, activity, approvals, health and settings screens in the program, against the
// stand-in vault and the stand-in tovrik tool.
let program: Program;

// The exports of other programs, kept with the conformance corpora beside the repository unless
// the environment's WENVARA_CONFORMANCE_DIR names another place (as the build setting of that name
// does for the native tests).
const CONFORMANCE = process.env.WENVARA_CONFORMANCE_DIR || fileURLToPath(new URL("../../../shared/conformance/", import.meta.url));
const REAL_EXPORTS = path.join(CONFORMANCE, "real-exports");

// Every screen a journey reaches, and the one it ends on, is one assistive technology can use.
programForJourneys((started) => (program = started), { accessibility: true });

const sent = (method: string, from = 0) => program.sent(method, from);

/** An entry of the daemon's audit log, as the audit_log command gives it. */
interface AuditRow {
  tool: string;
  secret_name: string | null;
  actor: string;
  outcome: string;
}

/** Whether the stand-in tovrik tool has wired `what` (it keeps a marker file per wiring). */
const wired = (what: string) => existsSync(path.join(program.home, ".tovrik", "stand-in-tool", what));

/** The error notices the page shows. */
const errorToasts = async () =>
  (await program.driver.executeScript("return [...document.querySelectorAll('[role=status] [data-kind=error]')].map((t) => t.textContent);")) as string[];

/** Opens a route and checks its screen draws its main element (`content`) without a page fault. */
async function opens(hash: string, screen: string, content: string, shot: string) {
  const { driver } = program;
  const main = `[data-screen='${screen}'] ${content}`;
  await go(driver, hash, main);
  const seen = await look(driver, main);
  expect(seen?.visible).toBe(true);
  expect(seen?.rect.height).toBeGreaterThan(20);
  await screenshot(driver, shot);
  expect(await pageFaults(driver)).toEqual([]);
}

describe("the main screens", () => {
  it.each([
    ["#/", "StatusPage", "section.card", "status"],
    ["#/activity", "ActivityPage", "ul li", "activity"],
    ["#/approvals", "ApprovalsPage", "button.btn-primary", "approvals"],
    ["#/health", "VaultHealthPage", "[data-detector] li", "health"],
  ])("%s opens its screen", async (hash, screen, content, shot) => {
    await opens(hash, screen, content, shot);
  });

  it("the activity log lists the vault's audit entries", async () => {
    const { driver } = program;
    await go(driver, "#/activity", "[data-screen='ActivityPage'] ul li");
    // Each row shows its entry's tool, secret, actor and outcome, in the order the daemon gives.
    const wanted = (entries: AuditRow[]) => entries.map((e) => [e.tool, e.secret_name ?? "", e.actor, e.outcome]);
    const shown = async (entries: AuditRow[]) => {
      const rows = (await driver.executeScript(
        "return [...document.querySelectorAll(\"[data-screen='ActivityPage'] ul li\")].map((li) => li.textContent);",
      )) as string[];
      return rows.map((text, i) => (wanted(entries)[i] ?? []).filter((part) => text.includes(part)));
    };
    // The page's first page of the log, as the same command gives it; the log may grow between
    // the page's read and ours, so the two are compared until they agree.
    const auditLog = () => JSON.parse(program.invoke("audit_log", { limit: 100, offset: 0 })) as AuditRow[];
    let entries = auditLog();
    await driver
      .wait(async () => JSON.stringify(await shown((entries = auditLog()))) === JSON.stringify(wanted(entries)), WAIT_MS)
      .catch(() => undefined);
    expect(entries.length).toBeGreaterThan(0);
    expect(await shown(entries)).toEqual(wanted(entries));
  });

  it("Activity's polls leave a focused Refresh focused and available", async () => {
    const { driver } = program;
    const refresh = "[data-screen='ActivityPage'] button[aria-label='Refresh now']";
    await go(driver, "#/activity", "[data-screen='ActivityPage'] ul li");
    await focusOn(driver, refresh);
    // Two more requests for the log reach the daemon: at least one poll has run and been answered.
    const from = program.requests().length;
    await driver.wait(() => sent("audit", from).length >= 2, WAIT_MS, "the log polled");
    expect(
      await driver.executeScript(`const b = document.querySelector("${refresh}"); return [document.activeElement === b, b.disabled, b.getAttribute("aria-disabled")];`),
    ).toEqual([true, false, null]);
  });

  it("an agent's approval request is approved from the approvals screen", async () => {
    const { driver } = program;
    await go(driver, "#/approvals", "[data-screen='ApprovalsPage']");
    const approve = await byText(driver, "[data-screen='ApprovalsPage'] button", "Approve");
    const from = program.requests().length;
    await click(driver, approve);
    await driver.wait(() => sent("approval_decide", from).length > 0, WAIT_MS, "the decision sent");
    expect(sent("approval_decide", from).map((m) => [m.request_id, m.approve])).toEqual([["apr_demo01", true]]);
  });

  it("the health page applies a repair through the daemon", async () => {
    const { driver } = program;
    await go(driver, "#/health", "[data-detector='kind_mismatch'] li button");
    const from = program.requests().length;
    await click(driver, await driver.findElement(By.css("[data-detector='kind_mismatch'] li button")));
    await click(driver, await byText(driver, "dialog[open] button", "Apply"));
    await driver.wait(() => sent("secret_retype", from).length > 0, WAIT_MS, "the repair sent");
    expect(sent("secret_retype", from).map((m) => [m.name, m.kind])).toEqual([["ci-runner-account", "login"]]);
    await until(driver, "!document.querySelector(\"[data-detector='kind_mismatch'] a[title='ci-runner-account']\")", "the finding gone");
    expect(await pageFaults(driver)).toEqual([]);
  });
});

describe("the accessibility check", () => {
  it("finds a fault put on a screen the journey only passes through", async () => {
    const { driver } = program;
    await go(driver, "#/", "[data-screen='StatusPage']");
    // An unnamed button on the activity screen alone, gone again when the route moves on.
    await driver.executeScript(`window.addEventListener('hashchange', () => {
      document.getElementById('planted-fault')?.remove();
      if (location.hash !== '#/activity') return;
      const button = document.createElement('button');
      button.id = 'planted-fault';
      document.body.append(button);
    });`);
    await driver.executeScript("location.hash = '#/activity';");
    await until(driver, "document.getElementById('planted-fault')", "the fault planted");
    // Left at once, without waiting for any check: the screen is checked all the same.
    await driver.executeScript("location.hash = '#/health';");
    await until(driver, "document.querySelector(\"[data-screen='VaultHealthPage']\") && !document.getElementById('planted-fault')", "the health screen");
    const faults = await accessibilityFaults(driver);
    expect(faults.filter((f) => f.includes("planted-fault"))).toEqual([expect.stringMatching(/^#\/activity button-name \(critical\): #planted-fault$/)]);
    expect(faults.filter((f) => !f.includes("planted-fault"))).toEqual([]);
  });
});

describe("the settings tabs", () => {
  it.each(["security", "health", "agents", "browser", "contacts", "trash", "backup", "devices", "appearance", "about"])(
    "#%s opens its panel",
    async (tab) => {
      const { driver } = program;
      await go(driver, `#/settings#${tab}`, `[role=tabpanel][data-tab='${tab}']`);
      await until(driver, `document.querySelector("[role=tab][aria-selected='true']")?.id.endsWith('-${tab}')`, "the tab selected");
      const panel = await look(driver, "[role=tabpanel]");
      expect(panel?.visible).toBe(true);
      expect(panel?.rect.height).toBeGreaterThan(60);
      // The panel's first load arrives and is drawn before the picture and the fault check.
      await settled(driver, `the ${tab} panel`);
      await screenshot(driver, `settings-${tab}`);
      expect(await pageFaults(driver)).toEqual([]);
    },
  );

  it("Health shows the tool's doctor report and its Connect Claude repair wires Claude", async () => {
    const { driver } = program;
    await go(driver, "#/settings#health", "[data-screen='DoctorTab']");
    await byText(driver, "[data-screen='DoctorTab']", "claude.hooks");
    expect(wired("claude")).toBe(false);
    await click(driver, await byText(driver, "[data-screen='DoctorTab'] button", "Connect Claude"));
    // The report is asked for again after the repair; the tool has wired Claude, so it passes.
    const passed = (check: string) => `document.querySelector("[data-check='${check}'] [aria-label=pass]")`;
    await until(driver, `${passed("claude.hooks")} && ${passed("claude.mcp")}`, "Claude's checks passing");
    expect(wired("claude")).toBe(true);
    const repairs = "[...document.querySelectorAll(\"[data-screen='DoctorTab'] button\")].filter((b) => b.textContent.includes('Connect Claude')).length";
    expect(await driver.executeScript(`return ${repairs};`)).toBe(0);
    expect(await errorToasts()).toEqual([]);
  });

  it("Agents connects an agent through the tool and shows it connected", async () => {
    const { driver } = program;
    await go(driver, "#/settings#agents", "[aria-label='Connect Cursor']");
    expect(wired("wired-cursor")).toBe(false);
    await click(driver, await driver.findElement(By.css("[aria-label='Connect Cursor']")));
    await until(driver, "document.querySelector(\"[aria-label='Re-connect Cursor']\")", "Cursor connected");
    expect(wired("wired-cursor")).toBe(true);
    expect(await errorToasts()).toEqual([]);
  });

  it("Appearance switches the theme", async () => {
    const { driver } = program;
    await go(driver, "#/settings#appearance", "[data-tab='appearance'] button");
    const before = (await driver.executeScript("return document.documentElement.dataset.theme;")) as string;
    const wanted = before === "light" ? "dark" : "light";
    await click(driver, await byText(driver, "[data-tab='appearance'] button", wanted === "light" ? "Light" : "Dark"));
    await until(driver, `document.documentElement.dataset.theme === '${wanted}'`, "the theme applied");
  });

  it("Backup exports an encrypted backup to the offered destination", async () => {
    const { driver } = program;
    await go(driver, "#/settings#backup", "[data-tab='backup']");
    const destination = await labelled(driver, "Destination file");
    // Without a pick the card offers a new file in the downloads folder.
    await driver.wait(async () => (await destination.getAttribute("value")) !== "", WAIT_MS, "a destination offered");
    const dest = (await destination.getAttribute("value")) ?? "";
    expect(dest.startsWith(program.home)).toBe(true);
    await pressKeys(driver, await labelled(driver, "Backup passphrase (min 8 chars)"), ["journey backup phrase"]);
    await pressKeys(driver, await labelled(driver, "Confirm passphrase"), ["journey backup phrase"]);
    const from = program.requests().length;
    await click(driver, await byText(driver, "button", "Export backup"));
    await byText(driver, "[data-tab='backup']", `Backup written to ${dest}`);
    expect(sent("backup_export", from).map((m) => [m.dest, m.backup_passphrase, m.force])).toEqual([[dest, "<redacted>", false]]);
    await screenshot(driver, "settings-backup-exported");
  });

  it("Backup previews a real password-manager export dropped on the window", async () => {
    const { driver } = program;
    await go(driver, "#/settings#backup", "[data-tab='backup']");
    const file = path.join(REAL_EXPORTS, "bitwarden_export.json");
    const expected = JSON.parse(program.invoke("import_preview", { path: file, format: null })) as { items: unknown[] };
    await byText(driver, "button", "Choose export file");
    await listening(driver, "file-drop");
    // As the native side hands a drop from the file manager to the page.
    await driver.executeScript("window.__WENVARA__.__deliver('file-drop', { paths: [arguments[0]] });", file);
    await byText(driver, "code", "bitwarden_export.json");
    await click(driver, await byText(driver, "button", "Preview import"));
    await until(driver, "document.querySelector('tbody tr[data-row]')", "the preview rows");
    const rows = (await driver.executeScript("return document.querySelectorAll('tbody tr[data-row]').length;")) as number;
    expect(rows).toBe(expected.items.length);
    await screenshot(driver, "settings-backup-import-preview");
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("draws the backup card's inputs as form controls", async () => {
    const { driver } = program;
    await go(driver, "#/settings#backup", "[data-tab='backup']");
    await labelled(driver, "Destination file");
    expect(await drawnAsControl(driver, "[data-tab='backup'] input.field-control[aria-label='Destination file']")).toBe(true);
  });
});
