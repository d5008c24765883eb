import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import type { Gate } from "../src/test/fakeBridge";
import { FIXTURE_NOW } from "../src/test/fixture";
import { journeyHarness, stopClock } from "./harness";

const journeys = journeyHarness();

/**
 * A route of the main window without pending approvals or reveal requests, the clock stopped once
 * it has loaded: no poll reloads the list, so a list load after a save is the dialog's own refresh.
 */
async function open(route: string, ready = "[data-secret]") {
  const win = await journeys.open(route, { clock: FIXTURE_NOW, fake: { locked: false, fixture: { approvals: [], revealRequests: [] } } });
  await win.page.waitForSelector(ready);
  await stopClock(win.page);
  return win;
}

const dialog = "dialog[open] .add-secret-shell";
const nameInput = `${dialog} input[placeholder='GITHUB_TOKEN']`;
const valueInput = `${dialog} textarea[placeholder='Paste the value']`;
const alert = `${dialog} [role=alert]`;
const row = (slug: string) => `${dialog} [data-row='${slug}']`;
const saveButton = (page: Page) => page.locator(`${dialog} footer button.btn-primary`);

const calls = (page: Page, cmd: string) => page.evaluate((c) => window.__WENVARA_FAKE__?.callsOf(c) ?? [], cmd);
/** The commands sent after the first `add_secret_with_fields`, in order. */
const sentAfterAdd = (page: Page) =>
  page.evaluate(() => {
    const cmds = (window.__WENVARA_FAKE__?.calls ?? []).map((c) => c.cmd);
    return cmds.slice(cmds.indexOf("add_secret_with_fields") + 1);
  });

async function openFromButton(page: Page) {
  await page.click(".secrets-hero button:has-text('Add secret')");
  await page.waitForSelector(`${dialog} h2:has-text('Add a secret')`);
}

describe("adding a secret", () => {
  it("stores a database secret with its template rows, a free row and its organisation, then lists it in its space", async () => {
    const { page } = await open("/secrets?space=space%3Aspace-work&group=none");
    await openFromButton(page);
    await page.click(`${dialog} [data-kind='database']`);
    await page.waitForSelector(`${dialog} h2:has-text('Database')`);

    // The name takes the focus and is upper-cased as it is typed.
    await page.keyboard.type("db_replica");
    expect(await page.inputValue(nameInput)).toBe("DB_REPLICA");
    await page.fill(`${dialog} input[placeholder='Deploys to prod']`, "  Read replica ");

    await page.fill(valueInput, "s3cret value ");
    const value = page.locator(valueInput);
    expect(await value.getAttribute("data-masked")).toBe("");
    await page.click(`${dialog} button[aria-label='Show typed value']`);
    expect(await value.getAttribute("data-masked")).toBeNull();

    // Required rows first; the optional ones offer the URL before the others.
    expect(await page.locator(`${dialog} [data-row]`).evaluateAll((rows) => rows.map((r) => r.getAttribute("data-row")))).toEqual([
      "username",
      "host",
    ]);
    const optional = page.locator(`${dialog} section[aria-label='Fields'] .flex-wrap button`);
    expect(await optional.allTextContents()).toEqual(["URL", "Port", "Database", "Add field"]);
    await page.fill(`${row("username")} input`, "report_reader");
    await page.fill(`${row("host")} input`, "replica.internal");
    await page.click(`${dialog} button:has-text('Port')`);
    await page.fill(`${row("port")} input`, "5432");
    await page.click(`${dialog} button:has-text('URL')`);
    await page.click(`${dialog} button:has-text('Add field')`);
    await page.fill(`${row("")} input[aria-label='Identifier']`, "Region Code");
    await page.selectOption(`${row("region_code")} select[aria-label='Type']`, "text");
    await page.fill(`${row("region_code")} input[aria-label='Value']`, "eu-west");

    // Every value input is kept away from the browser's spelling and completion.
    const valueInputs = page.locator(`${valueInput}, ${dialog} [data-row] input[aria-label]:not([aria-label='Identifier'])`);
    expect(await valueInputs.count()).toBe(6);
    for (const attributes of await valueInputs.evaluateAll((els) => els.map((e) => [e.getAttribute("spellcheck"), e.getAttribute("autocomplete")]))) {
      expect(attributes).toEqual(["false", "off"]);
    }

    await page.fill(`${dialog} input[role=combobox]`, "postg");
    await page.keyboard.press("Enter");
    expect(await page.inputValue(`${dialog} input[role=combobox]`)).toBe("Postgres");
    await page.fill(`${dialog} input[placeholder='prod, ci, billing']`, "Prod, ci, ci,  a b");
    expect(await page.locator(`${dialog} [data-tags] .tag-chip`).allTextContents()).toEqual(["#prod", "#ci", "#a", "#b"]);
    const space = page.locator(`${dialog} label:has-text('Space') select`);
    expect(await space.inputValue()).toBe("space-work");
    await page.selectOption(`${dialog} label:has-text('Environment') select`, "prod");
    await page.selectOption(`${dialog} label:has-text('Tier') select`, "paid");
    await page.fill(`${dialog} label:has-text('Client') input`, " Acme ");
    await page.selectOption(`${dialog} label:has-text('Rotation reminder') select`, { label: "Every 90 days" });
    await page.fill(`${dialog} textarea[placeholder^='Where it']`, " Replica for reports ");

    // While the request runs the button says so and cannot be pressed again.
    await page.evaluate(() => {
      const gate = window.__WENVARA_FAKE__?.gate("add_secret_with_fields");
      Object.assign(window, { addGate: gate });
    });
    await saveButton(page).click();
    await page.waitForSelector(`${dialog} footer button.btn-primary[aria-busy=true]:has-text('Storing…')`);
    await page.evaluate(() => (window as unknown as { addGate: Gate }).addGate.close());

    await page.waitForSelector("dialog[open]", { state: "detached" });
    await page.waitForSelector("[role=status] :text('Stored DB_REPLICA')");
    expect(await calls(page, "add_secret_with_fields")).toEqual([
      {
        name: "DB_REPLICA",
        kind: "database",
        scope: null,
        purpose: "Read replica",
        value: "s3cret value ",
        generate: null,
        fields: [
          { slug: "username", kind: "text", label: "Username", value: "report_reader" },
          { slug: "host", kind: "text", label: "Host", value: "replica.internal" },
          { slug: "port", kind: "text", label: "Port", value: "5432" },
          { slug: "region_code", kind: "text", label: null, value: "eu-west" },
        ],
        neverReveal: false,
        metadata: {
          tags: ["prod", "ci", "a", "b"],
          notes: "Replica for reports",
          env: "prod",
          tier: "paid",
          provider: "postgres",
          client: "Acme",
          rotation_days: 90,
          space_id: "space-work",
        },
      },
    ]);
    expect(await sentAfterAdd(page)).toContain("list_secrets");

    await page.click("[data-secret='DB_REPLICA']");
    await page.waitForSelector("[data-detail-pane='DB_REPLICA'] [data-field='region_code']");
    expect(await page.locator("[data-detail-pane='DB_REPLICA'] [data-field='url']").count()).toBe(0);
  });

  it("opened with Ctrl+N, sends nothing while a required row is blank, then has the value generated", async () => {
    const { page } = await open("/activity", "[data-screen='ActivityPage']");
    await page.keyboard.press("Control+n");
    await page.waitForSelector(`${dialog} h2:has-text('Add a secret')`);
    expect(await page.evaluate(() => window.location.hash)).toBe("#/secrets");
    await page.click(`${dialog} [data-kind='login']`);
    await page.keyboard.type("ci_deploy");

    // A typed value is dropped and hidden again when the value is to be generated.
    await page.fill(valueInput, "typed-then-dropped");
    await page.click(`${dialog} button[aria-label='Show typed value']`);
    await page.click(`${dialog} [role=radio]:has-text('Generate in backend')`);
    expect(await page.locator(valueInput).count()).toBe(0);
    await page.click(`${dialog} [role=radio]:has-text('Paste value')`);
    expect(await page.inputValue(valueInput)).toBe("");
    expect(await page.locator(valueInput).getAttribute("data-masked")).toBe("");
    await page.click(`${dialog} [role=radio]:has-text('Generate in backend')`);

    await page.click(`${dialog} [data-generator] label:has-text('Passphrase') input`);
    await page.focus(`${dialog} [data-generator] input[type=range]`);
    await page.keyboard.press("ArrowRight");
    await page.check(`${dialog} label:has-text('View-protect from creation') input`);

    await saveButton(page).click();
    await page.waitForSelector(`${dialog} footer :text('Fill in the required fields before saving.')`);
    await page.waitForSelector(`${row("username")} :text('Username is required for this type.')`);
    expect(await page.getAttribute(`${row("username")} input`, "aria-invalid")).toBe("true");
    expect(await calls(page, "add_secret_with_fields")).toEqual([]);

    await page.fill(`${row("username")} input`, "deploy-bot");
    expect(await page.locator(`${row("username")} :text('Username is required for this type.')`).count()).toBe(0);
    await saveButton(page).click();
    await page.waitForSelector("dialog[open]", { state: "detached" });
    await page.waitForSelector("[role=status] :text('Generated and stored CI_DEPLOY')");
    expect(await calls(page, "add_secret_with_fields")).toEqual([
      {
        name: "CI_DEPLOY",
        kind: "login",
        scope: null,
        purpose: null,
        value: null,
        generate: { style: "passphrase", length: null, lowercase: null, uppercase: null, digits: null, symbols: null, words: 7 },
        fields: [{ slug: "username", kind: "text", label: "Username", value: "deploy-bot" }],
        neverReveal: true,
        metadata: { tags: [] },
      },
    ]);
    await page.waitForSelector("[data-secret='CI_DEPLOY']");
  });

  it("keeps the dialog and everything typed through a rolled-back creation and a name still in the trash", async () => {
    const { page } = await open("/secrets?group=none");
    await openFromButton(page);
    await page.click(`${dialog} [data-kind='token']`);
    await page.keyboard.type("SHIP_TOKEN");
    await page.fill(valueInput, "tok-123");
    await page.fill(`${dialog} input[placeholder='prod, ci, billing']`, "ci");
    await page.selectOption(`${dialog} label:has-text('Space') select`, { label: "Work" });
    // Another window deletes the space while the dialog still offers it.
    await page.evaluate(() => {
      const state = window.__WENVARA_FAKE__?.state;
      if (state) state.spaces = state.spaces.filter((s) => s.space.id !== "space-work");
    });

    const kept = async () => {
      expect(await page.inputValue(nameInput)).toBe("SHIP_TOKEN");
      expect(await page.inputValue(valueInput)).toBe("tok-123");
      expect(await page.locator(`${dialog} [data-tags] .tag-chip`).allTextContents()).toEqual(["#ci"]);
      expect(await saveButton(page).textContent()).toBe("Store secret");
      expect(await saveButton(page).isEnabled()).toBe(true);
    };

    await saveButton(page).click();
    await page.waitForSelector(alert);
    expect(await page.textContent(alert)).toBe(
      "The item could not be finished, so it was moved to the Trash instead of being left half-configured " +
        "(daemon error [not_found]: space not found: space-work). Restore or purge it from Settings → Trash to reuse the name.",
    );
    await kept();

    // The rolled-back secret now holds its name in the trash.
    await page.selectOption(`${dialog} label:has-text('Space') select`, { label: "No Space" });
    await saveButton(page).click();
    await page.waitForFunction((sel) => document.querySelector(sel)?.textContent?.startsWith("already_exists"), alert);
    expect(await page.textContent(alert)).toBe("already_exists: secret already exists: SHIP_TOKEN");
    await kept();

    await page.fill(nameInput, "SHIP_TOKEN_2");
    await saveButton(page).click();
    await page.waitForSelector("dialog[open]", { state: "detached" });
    const sent = await calls(page, "add_secret_with_fields");
    expect(sent.map((args) => [args.name, args.value, args.metadata])).toEqual([
      ["SHIP_TOKEN", "tok-123", { tags: ["ci"], space_id: "space-work" }],
      ["SHIP_TOKEN", "tok-123", { tags: ["ci"] }],
      ["SHIP_TOKEN_2", "tok-123", { tags: ["ci"] }],
    ]);
    await page.waitForSelector("[data-secret='SHIP_TOKEN_2']");
    expect(await page.locator("[data-secret='SHIP_TOKEN']").count()).toBe(0);
  });

  it("draws kind cards with the title over its blurb, and below 768 px one column with stacked footer buttons", async () => {
    const { page } = await open("/secrets");
    await openFromButton(page);
    const card = `${dialog} [data-kind='login']`;
    const [title, blurb] = await Promise.all(
      [".type-card-title", ".type-card-blurb"].map((part) => page.locator(`${card} ${part}`).boundingBox()),
    );
    expect(title && blurb && title.y + title.height <= blurb.y).toBe(true);
    await page.click(card);

    const columns = () => page.locator(`${dialog} .add-secret-body`).evaluate((e) => getComputedStyle(e).gridTemplateColumns.split(" ").length);
    expect(await columns()).toBe(2);
    await page.setViewportSize({ width: 767, height: 900 });
    expect(await columns()).toBe(1);
    const footer = await page.locator(`${dialog} footer`).boundingBox();
    const buttons = await page.locator(`${dialog} footer button`).evaluateAll((all) => all.map((b) => b.getBoundingClientRect().width));
    expect(footer && buttons.length === 2 && buttons.every((w) => w >= footer.width - 2 * 20 - 1)).toBe(true);
    // The footer stays inside the window.
    expect(footer && footer.y + footer.height <= 900).toBe(true);
  });
});
