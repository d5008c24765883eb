// The import wizard's preview step in Chromium, on the built page (`npm run build` first) with the
// fake bridge: from "Preview import" to the first row laid out, and one edit of a row's name and
// of its action, at 50, 5,000 and 50,000 logins of seven fields and two addresses each.
import type {} from "../src/test/browserFake";
import type { Page } from "playwright-core";
import { afterAll, beforeAll, it } from "vitest";
import { largeExportPath } from "../src/test/importFake";
import { startPageBrowser, type PageBrowser } from "./pageBrowser";

const sizes = [50, 5_000, 50_000];
const edits = 21;

let browser: PageBrowser;
beforeAll(async () => {
  browser = await startPageBrowser();
});
afterAll(async () => {
  await browser.close();
});

interface Figures {
  replyMiB: number;
  parseMs: number;
  firstRowMs: number;
  replyMs: number;
  nameEditMs: number;
  actionEditMs: number;
  drawnRows: number;
}

async function openWizard(path: string): Promise<Page> {
  const page = await browser.open(
    "/settings#backup",
    { locked: false },
    {
      script: (exportPath: string) => {
        const fake = window.__WENVARA_FAKE__;
        if (!fake) return;
        fake.state.revealRequests = [];
        fake.handle("plugin:dialog|open", () => exportPath);
      },
      arg: path,
    },
  );
  await page.waitForSelector("text=Choose export file…");
  await page.click("button:has-text('Choose export file…')");
  await page.waitForSelector(`code:has-text('${path}')`);
  return page;
}

async function measure(count: number): Promise<Figures> {
  const path = largeExportPath(count);
  const page = await openWizard(path);
  try {
    // The fake writes its export once; then the reply as the shell hands it over, read as the
    // page's bridge reads it.
    const { replyMiB, parseMs } = await page.evaluate(async (exportPath) => {
      const fake = window.__WENVARA_FAKE__;
      if (!fake) throw new Error("no fake bridge");
      const preview = await fake.invoke("import_preview", { path: exportPath, format: null });
      fake.clearCalls();
      const text = JSON.stringify({ ok: true, value: preview });
      const times: number[] = [];
      for (let i = 0; i < 5; i++) {
        const start = performance.now();
        JSON.parse(text);
        times.push(performance.now() - start);
      }
      times.sort((a, b) => a - b);
      return { replyMiB: text.length / 1024 / 1024, parseMs: times[2] ?? 0 };
    }, path);

    // The time to the first row, and within it the bridge's answer to the preview.
    const { firstRowMs, replyMs } = await page.evaluate(
      () =>
        new Promise<{ firstRowMs: number; replyMs: number }>((resolve) => {
          const fake = window.__WENVARA_FAKE__;
          const button = [...document.querySelectorAll("button")].find((b) => b.textContent === "Preview import");
          if (!fake || !button) throw new Error("no Preview import button");
          let replyMs = 0;
          const invoke = fake.invoke;
          fake.invoke = async (cmd, args) => {
            const reply = await invoke(cmd, args);
            if (cmd === "import_preview") replyMs = performance.now() - start;
            return reply;
          };
          const start = performance.now();
          const observer = new MutationObserver(() => {
            const row = document.querySelector("tr[data-position='0']");
            if (!row) return;
            observer.disconnect();
            row.getBoundingClientRect();
            resolve({ firstRowMs: performance.now() - start, replyMs });
          });
          observer.observe(document.body, { childList: true, subtree: true });
          button.click();
        }),
    );

    const { nameEditMs, actionEditMs, drawnRows } = await page.evaluate((rounds) => {
      const row = document.querySelector("tr[data-position='2']");
      const input = row?.querySelector("input");
      const select = row?.querySelector("select");
      if (!input || !select) throw new Error("no row to edit");
      const setValue = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value")?.set;
      const setChoice = Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, "value")?.set;
      // One change as the user makes it, until the page is laid out again.
      const timed = (change: () => void) => {
        const start = performance.now();
        change();
        document.body.getBoundingClientRect();
        return performance.now() - start;
      };
      const median = (times: number[]) => times.sort((a, b) => a - b)[Math.floor(times.length / 2)] ?? 0;
      const names: number[] = [];
      const actions: number[] = [];
      for (let i = 0; i < rounds; i++) {
        names.push(
          timed(() => {
            setValue?.call(input, `EDITED_${i}`);
            input.dispatchEvent(new Event("input", { bubbles: true }));
          }),
        );
        actions.push(
          timed(() => {
            setChoice?.call(select, i % 2 === 0 ? "skip" : "import");
            select.dispatchEvent(new Event("change", { bubbles: true }));
          }),
        );
      }
      return { nameEditMs: median(names), actionEditMs: median(actions), drawnRows: document.querySelectorAll("tr[data-position]").length };
    }, edits);
    return { replyMiB, parseMs, firstRowMs, replyMs, nameEditMs, actionEditMs, drawnRows };
  } finally {
    await page.close();
  }
}

it("the import preview at 50, 5,000 and 50,000 entries", async () => {
  const figures: Figures[] = [];
  for (const count of sizes) figures.push(await measure(count));
  const line = (label: string, pick: (f: Figures) => number, digits = 1) =>
    `${label.padEnd(34)}${figures.map((f) => pick(f).toFixed(digits).padStart(10)).join("")}`;
  const pageMs = (f: Figures) => f.firstRowMs - f.replyMs;
  const ratio = (pick: (f: Figures) => number) => {
    const [small, , large] = figures;
    return small && large ? (pick(large) / pick(small)).toFixed(1) : "?";
  };
  console.log(
    [
      `Chromium, built page, fake bridge; edits: median of ${edits}`,
      `${"entries".padEnd(34)}${sizes.map((n) => String(n).padStart(10)).join("")}`,
      line("reply size (MiB)", (f) => f.replyMiB, 2),
      line("reply JSON.parse (ms)", (f) => f.parseMs),
      line("Preview import → first row (ms)", (f) => f.firstRowMs),
      line("  of which the fake's answer (ms)", (f) => f.replyMs),
      line("  of which the page (ms)", (f) => f.firstRowMs - f.replyMs),
      line("one name edit (ms)", (f) => f.nameEditMs, 2),
      line("one action edit (ms)", (f) => f.actionEditMs, 2),
      line("rows in the page", (f) => f.drawnRows, 0),
      `50,000 against 50: first row ${ratio((f) => f.firstRowMs)}x (the page's part ${ratio(pageMs)}x), name edit ${ratio((f) => f.nameEditMs)}x, action edit ${ratio((f) => f.actionEditMs)}x (target: a few times)`,
    ].join("\n"),
  );
});
