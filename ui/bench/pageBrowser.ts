// A bare Chromium on the built page (`npm run build` first) with the fake bridge, for the page's
// measurements: the journeys' checks of every screen would run beside the measured work.
import type {} from "../src/test/browserFake";
import { chromium, type Browser, type Page } from "playwright-core";
import { buildFakeScript } from "../browser/fakeScript";
import { startPageServer, type PageServer } from "../browser/server";
import type { FakeOptions } from "../src/test/fakeBridge";

export interface PageBrowser {
  /** A window at a hash route, the fake made with `options` and then given `prepare`. */
  open(route: string, options: FakeOptions, prepare?: { script: (arg: string) => void; arg: string }): Promise<Page>;
  close(): Promise<void>;
}

export async function startPageBrowser(): Promise<PageBrowser> {
  const [server, fakeScript]: [PageServer, string] = await Promise.all([startPageServer(), buildFakeScript()]);
  const browser: Browser = await chromium.launch({ executablePath: "/usr/bin/chromium", headless: true, args: ["--no-sandbox", "--disable-gpu"] });
  return {
    async open(route, options, prepare) {
      const page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
      await page.addInitScript((fake) => {
        window.__WENVARA_FAKE_OPTIONS__ = fake;
      }, options);
      await page.addInitScript({ content: fakeScript });
      if (prepare) await page.addInitScript(prepare.script, prepare.arg);
      await page.goto(`${server.url}/index.html#${route}`);
      return page;
    },
    async close() {
      await browser.close();
      await server.close();
    },
  };
}
