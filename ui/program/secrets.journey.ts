import { By, Key, until as when } from "selenium-webdriver";
import { beforeAll, describe, expect, it } from "vitest";
import { byText, click, drawnAsControl, go, look, pageFaults, pressKeys, screenshot, until, WAIT_MS, type Program } from "./harness";
import { programForJourneys } from "./journeyFile";

// The secret workspace and a secret's page in the program, against the stand-in vault.
let program: Program;

// Every screen a journey reaches, and the one it ends on, is one assistive technology can use.
programForJourneys((started) => (program = started), { accessibility: true });

const sent = (method: string, from = 0) => program.sent(method, from);

const NAME_INPUT = "input[placeholder='GITHUB_TOKEN']";

async function openAddDialog() {
  const { driver } = program;
  await go(driver, "#/secrets", "[data-secret]");
  await click(driver, await byText(driver, "button", "Add secret"));
  await until(driver, "document.querySelector('.type-card[data-kind=token]')", "the kind cards");
}

describe("the secret workspace", () => {
  it("opens with the vault's secrets listed and no page fault", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", "[data-secret='cloud-console']");
    const row = await look(driver, "[data-secret='cloud-console']");
    expect(row?.visible).toBe(true);
    expect(row?.rect.height).toBeGreaterThan(24);
    await screenshot(driver, "secrets-list");
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("adds a secret through the dialog: a kind card, then the form, then the list", async () => {
    const { driver } = program;
    await openAddDialog();
    await screenshot(driver, "add-dialog-kinds");
    await click(driver, await driver.findElement(By.css(".type-card[data-kind=token]")));
    const name = await driver.wait(when.elementLocated(By.css(NAME_INPUT)), WAIT_MS);
    await screenshot(driver, "add-dialog-form");
    await pressKeys(driver, name, ["JOURNEY_TOKEN"]);
    await pressKeys(driver, await driver.findElement(By.css("[placeholder='Paste the value']")), ["journey-value-1"]);
    const from = program.requests().length;
    await click(driver, await byText(driver, "button", "Store secret"));
    await until(driver, "document.querySelector(\"[data-secret='JOURNEY_TOKEN']\")", "the new secret listed");
    const adds = [...sent("add", from), ...sent("add_with_fields", from)];
    expect(adds.map((m) => [m.name, m.kind, m.value_b64])).toEqual([["JOURNEY_TOKEN", "token", "<redacted>"]]);
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("draws the add dialog's kind cards title above blurb and its inputs as form controls", async () => {
    const { driver } = program;
    await openAddDialog();
    const title = await look(driver, ".type-card[data-kind=token] .type-card-title");
    const blurb = await look(driver, ".type-card[data-kind=token] .type-card-blurb");
    expect(title?.visible && blurb?.visible).toBe(true);
    expect(blurb?.rect.top).toBeGreaterThanOrEqual(title?.rect.bottom ?? Infinity);
    await click(driver, await driver.findElement(By.css(".type-card[data-kind=token]")));
    await driver.wait(when.elementLocated(By.css(NAME_INPUT)), WAIT_MS);
    expect(await drawnAsControl(driver, `${NAME_INPUT}.field-control`)).toBe(true);
  });

  it("shows an agent's reveal request, and Show reveals the secret's value", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", "[data-secret]");
    const show = await byText(driver, "[role=region] button", "Show");
    await screenshot(driver, "secrets-reveal-request");
    const from = program.requests().length;
    await click(driver, show);
    await driver.wait(() => sent("reveal_request_dismiss", from).length > 0, WAIT_MS, "the request dismissed");
    expect(sent("reveal_request_dismiss", from).map((m) => m.request_id)).toEqual(["rvr_demo01"]);
    await driver.wait(() => sent("reveal", from).length > 0, WAIT_MS, "a reveal request to the daemon");
    expect(sent("reveal", from).map((m) => [m.name, m.purpose])).toEqual([["stripe-test-key", "display"]]);
    await until(driver, "document.querySelector('[data-revealed]')", "the value shown");
  });
});

describe("a secret's page", () => {
  const field = "[data-field='username']";

  it("reveals a field after the presence check and copies it", async () => {
    const { driver } = program;
    await go(driver, "#/secrets/shared-team-login", field);
    await screenshot(driver, "secret-page");
    let from = program.requests().length;
    await click(driver, await driver.findElement(By.css(`${field} [aria-label='More actions']`)));
    await click(driver, await byText(driver, `${field} [role=menuitem]`, "Reveal on screen"));
    await until(driver, `document.querySelector("${field} [data-revealed]")?.textContent === 'support@example.com'`, "the value shown");
    expect(sent("reveal", from).map((m) => [m.name, m.field, m.purpose])).toEqual([["shared-team-login", "username", "display"]]);
    await screenshot(driver, "secret-page-revealed");

    from = program.requests().length;
    await click(driver, await byText(driver, `${field} button`, "Copy"));
    await byText(driver, `${field} button`, "Copied");
    expect(sent("reveal", from).map((m) => [m.name, m.field, m.purpose])).toEqual([["shared-team-login", "username", "clipboard"]]);
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("shows a value in large type, and Escape gives the focus back to the line's menu button", async () => {
    const { driver } = program;
    await go(driver, "#/secrets/shared-team-login", field);
    const menu = `${field} [aria-label='More actions']`;
    await click(driver, await driver.findElement(By.css(menu)));
    await click(driver, await byText(driver, `${field} [role=menuitem]`, "Large type"));
    await until(driver, `document.querySelector("dialog[open] [data-large-type]")?.textContent === 'support@example.com'`, "the value in large type");
    await screenshot(driver, "secret-page-large-type");
    await pressKeys(driver, null, [Key.ESCAPE]);
    await until(driver, `!document.querySelector("dialog[open]") && document.activeElement === document.querySelector("${menu}")`, "the focus back on the menu button");
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("renames a field's label through the field editor", async () => {
    const { driver } = program;
    await go(driver, "#/secrets/shared-team-login", field);
    await click(driver, await driver.findElement(By.css("[aria-label='Edit fields']")));
    const label = await driver.wait(when.elementLocated(By.css("input[aria-label='Label']")), WAIT_MS);
    await screenshot(driver, "secret-page-field-editor");
    await label.clear();
    await pressKeys(driver, label, ["Support inbox"]);
    const from = program.requests().length;
    await click(driver, await byText(driver, "button", "Save"));
    await driver.wait(() => sent("secret_edit_field", from).length > 0, WAIT_MS, "the edit sent");
    expect(sent("secret_edit_field", from).map((m) => [m.name, m.field, m.new_label])).toEqual([["shared-team-login", "username", "Support inbox"]]);
    await until(driver, `document.querySelector("${field}")?.textContent.includes('Support inbox')`, "the new label shown");
  });

  it("draws the field editor's inputs as form controls", async () => {
    const { driver } = program;
    await go(driver, "#/secrets/shared-team-login", field);
    await click(driver, await driver.findElement(By.css("[aria-label='Edit fields']")));
    await driver.wait(when.elementLocated(By.css("input[aria-label='Label']")), WAIT_MS);
    expect(await drawnAsControl(driver, "input.field-control[aria-label='Label']")).toBe(true);
  });

  it("moves a secret to the trash and restores it from Settings → Trash", async () => {
    const { driver } = program;
    await go(driver, "#/secrets/router-admin", "[aria-label='Move to trash']");
    let from = program.requests().length;
    await click(driver, await driver.findElement(By.css("[aria-label='Move to trash']")));
    await click(driver, await byText(driver, "dialog[open] button", "Move to trash"));
    await driver.wait(() => sent("delete", from).length > 0, WAIT_MS, "the delete sent");
    expect(sent("delete", from).map((m) => m.name)).toEqual(["router-admin"]);

    await go(driver, "#/settings#trash", "button");
    const restore = await driver.wait(
      when.elementLocated(By.xpath("//*[contains(normalize-space(.), 'router-admin')]/ancestor-or-self::*[.//button[normalize-space(.)='Restore']][1]//button[normalize-space(.)='Restore']")),
      WAIT_MS,
    );
    await screenshot(driver, "settings-trash");
    from = program.requests().length;
    await click(driver, restore);
    await driver.wait(() => sent("restore", from).length > 0, WAIT_MS, "the restore sent");
    expect(sent("restore", from).map((m) => m.name)).toEqual(["router-admin"]);
    await go(driver, "#/secrets", "[data-secret='router-admin']");
    expect(await pageFaults(driver)).toEqual([]);
  });
});

describe("at 767 px wide", () => {
  beforeAll(async () => {
    await program.driver.manage().window().setRect({ width: 767, height: 820 });
  });

  it("the workspace and a secret's page still show their content", async () => {
    const { driver } = program;
    await go(driver, "#/secrets", "[data-secret='cloud-console']");
    expect((await look(driver, "[data-secret='cloud-console']"))?.visible).toBe(true);
    await screenshot(driver, "narrow-secrets-list");
    await go(driver, "#/secrets/shared-team-login", "[data-field='username']");
    const line = await look(driver, "[data-field='username']");
    expect(line?.visible).toBe(true);
    expect(line?.rect.right).toBeLessThanOrEqual(767);
    await screenshot(driver, "narrow-secret-page");
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("large type, Activity, Vault Health and Settings → Trash still show their content", async () => {
    const { driver } = program;
    const field = "[data-field='username']";
    await go(driver, "#/secrets/shared-team-login", field);
    await click(driver, await driver.findElement(By.css(`${field} [aria-label='More actions']`)));
    await click(driver, await byText(driver, `${field} [role=menuitem]`, "Large type"));
    await until(driver, `document.querySelector("dialog[open] [data-large-type]")?.textContent === 'support@example.com'`, "the value in large type");
    expect((await look(driver, "dialog[open]"))?.rect.right).toBeLessThanOrEqual(767);
    await screenshot(driver, "narrow-secret-page-large-type");
    await pressKeys(driver, null, [Key.ESCAPE]);
    for (const [hash, content, shot] of [
      ["#/activity", "[data-screen='ActivityPage'] ul li", "narrow-activity"],
      ["#/health", "[data-screen='VaultHealthPage'] [data-detector] li", "narrow-health"],
      ["#/settings#trash", "[data-screen='TrashTab'] li", "narrow-settings-trash"],
    ]) {
      await go(driver, hash, content);
      const seen = await look(driver, content);
      expect(seen?.visible).toBe(true);
      expect(seen?.rect.right).toBeLessThanOrEqual(767);
      await screenshot(driver, shot);
    }
    expect(await pageFaults(driver)).toEqual([]);
  });

  it("the add dialog stacks its side column under the main one", async () => {
    const { driver } = program;
    await openAddDialog();
    await click(driver, await driver.findElement(By.css(".type-card[data-kind=token]")));
    await driver.wait(when.elementLocated(By.css(NAME_INPUT)), WAIT_MS);
    await screenshot(driver, "narrow-add-dialog-form");
    const main = await look(driver, ".add-secret-main");
    const side = await look(driver, ".add-secret-side");
    expect(main?.visible && side?.visible).toBe(true);
    expect(side?.rect.top).toBeGreaterThanOrEqual(main?.rect.bottom ?? Infinity);
  });
});
