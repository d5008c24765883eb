// The focus keeper's cost, in Chromium on the built page (`npm run build` first) with the fake
// bridge, at two vault sizes: the main-thread time of 100 changes of the page while the focus has
// nowhere to go (its secret deleted under the open pane), beside the same with the focus on a
// control, where the keeper does nothing; and of one Tab from a row's Restore to the next in Trash.
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { startHarness, type Harness } from "../browser/harness";
import { setVisibility } from "../browser/visibility";
import { fixtureSecrets } from "./fixtureSecrets";

const sizes = [300, 3_000];
const changes = 100;
const tabs = 50;

let harness: Harness;
beforeAll(async () => {
  harness = await startHarness();
}, 300_000);
afterAll(async () => {
  await harness.close();
}, 60_000);

/** In the page: the main-thread time of `count` changes (a note added, then taken away), each with the keeper's answer. */
const pageChanges = (page: Page) =>
  page.evaluate(async (count) => {
    const note = document.createElement("div");
    const start = performance.now();
    for (let i = 0; i < count; i++) {
      if (i % 2 === 0) document.body.append(note);
      else note.remove();
      // The keeper answers a change in a microtask of its own, before this one.
      await Promise.resolve();
    }
    const took = performance.now() - start;
    note.remove();
    return took;
  }, changes);

async function workspace(count: number): Promise<{ nowhere: number; onControl: number }> {
  const secrets = fixtureSecrets(count).filter((secret) => secret.deleted_at === null);
  const doomed = secrets[0]?.name ?? "";
  // Opened on a light screen first: the harness's own wait is for a usual vault.
  const { page } = await harness.open("/settings", { fake: { locked: false, fixture: { secrets, approvals: [], revealRequests: [] } } });
  await page.evaluate(() => (window.location.hash = "#/secrets"));
  await page.click(`[data-secret="${doomed}"] .secret-row-body`, { timeout: 300_000 });
  await page.locator("[data-detail-pane] button").first().focus();
  const onControl = await pageChanges(page);

  // The secret deleted elsewhere while the window was hidden: the list read as it shows again
  // drops its row and pane, and the focus has nowhere to go.
  await page.evaluate((name) => {
    const fake = window.__WENVARA_FAKE__;
    if (fake) fake.state.secrets = fake.state.secrets.filter((secret) => secret.name !== name);
  }, doomed);
  await setVisibility(page, "hidden");
  await setVisibility(page, "visible");
  await page.waitForFunction(() => !document.querySelector("[data-detail-pane], .lock-overlay") && document.activeElement === document.body, undefined, {
    timeout: 300_000,
  });
  const nowhere = await pageChanges(page);
  await page.close();
  return { nowhere, onControl };
}

async function trashTab(count: number): Promise<number> {
  const deleted = fixtureSecrets(count).map((secret) => ({ ...secret, deleted_at: "2025-01-01T00:00:00Z" }));
  const { page } = await harness.open("/activity", { fake: { locked: false, fixture: { deleted, approvals: [], revealRequests: [] } } });
  await page.evaluate(() => (window.location.hash = "#/settings#trash"));
  await page.waitForFunction((n) => document.querySelectorAll("[data-trash-row]").length >= n, count, { timeout: 300_000 });
  const median = await page.evaluate(async (moves) => {
    const restores = [...document.querySelectorAll<HTMLElement>("[data-trash-row] [data-trash-action=restore]")];
    restores[0]?.focus();
    const times: number[] = [];
    for (let i = 1; i <= moves; i++) {
      const start = performance.now();
      // What Tab does to the keeper: the focus moves to the next row's Restore.
      restores[i]?.focus();
      await Promise.resolve();
      times.push(performance.now() - start);
    }
    times.sort((a, b) => a - b);
    return times[Math.floor(times.length / 2)] ?? 0;
  }, tabs);
  await page.close();
  return median;
}

it("focus keeper: page changes with the focus nowhere to go, and a Tab in Trash", async () => {
  const rows: string[] = [];
  for (const count of sizes) {
    const { nowhere, onControl } = await workspace(count);
    const tab = await trashTab(count);
    rows.push(`${String(count).padStart(7)} | ${nowhere.toFixed(2).padStart(13)} | ${onControl.toFixed(2).padStart(18)} | ${tab.toFixed(3).padStart(9)}`);
  }
  console.log(
    [
      `Chromium, built page; ${changes} page changes (ms in all), one Tab in Trash (median ms of ${tabs})`,
      "secrets | focus nowhere | focus on a control | Trash Tab",
      ...rows,
    ].join("\n"),
  );
}, 600_000);
