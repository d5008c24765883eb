// Starts the real program under WebKitWebDriver, with the stateful stand-in daemon
// behind its socket, in a fresh home. The program and the invoke tool come from the
// build (WENVARA_PROGRAM, WENVARA_INVOKE); the caller provides the display and the
// session bus (see ui/native/tests/gui/run_program_journeys.sh).
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { Builder, By, Capabilities, Key, type WebDriver, type WebElement } from "selenium-webdriver";
import { inPage, until, WAIT_MS } from "./page";
import { FIRST_UNLOCK, guardFocus, pressKeys } from "./keys";
import { keepScreenFaults, screensChecked, watchScreens } from "./screenChecks";

export { clickChecked, expectFocusKept, FIRST_UNLOCK, pressKeys } from "./keys";
export { focusOn, inPage, until, WAIT_MS } from "./page";
export { accessibilityFaults, screensChecked, watchScreens } from "./screenChecks";

const VAULT_DAEMON = fileURLToPath(new URL("../../tests/fake_daemon/vault_daemon.py", import.meta.url));
/** The stand-in tovrik tool (doctor report, agent wiring, service start). */
const TOOL_DIR = fileURLToPath(new URL("../../tests/fake_daemon/bin", import.meta.url));
/** The stand-in vault opens with its sample's demo passphrase. */
export const DEMO_PASSPHRASE = "correct horse demo";
const READY_MS = WAIT_MS;

export interface Program {
  driver: WebDriver;
  /** The requests the daemon received so far, secret members redacted. */
  requests(): { method: { method: string } & Record<string, unknown> }[];
  /** The requests of one method the daemon received since `from` (an index into its log). */
  sent(method: string, from?: number): ({ method: string } & Record<string, unknown>)[];
  /** The private home the program runs in (its downloads folder, settings and the tool's state). */
  home: string;
  /** Runs one command through the headless invoke tool against the same daemon: its output line. */
  invoke(command: string, args: object): string;
  stop(): Promise<void>;
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must name the built file (run through run_program_journeys.sh)`);
  return value;
}

async function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once("error", reject);
    server.listen(0, "127.0.0.1", () => {
      const address = server.address();
      server.close(() => (typeof address === "object" && address ? resolve(address.port) : reject(new Error("no port"))));
    });
  });
}

/** Resolves once the child prints `line`; rejects when it ends first or takes too long. */
function lineFrom(child: ChildProcess, line: string, what: string): Promise<void> {
  return new Promise((resolve, reject) => {
    let seen = "";
    const timer = setTimeout(() => reject(new Error(`${what} did not get ready`)), READY_MS);
    child.stdout?.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      if (seen.split("\n").includes(line)) {
        clearTimeout(timer);
        resolve();
      }
    });
    child.once("exit", (code) => {
      clearTimeout(timer);
      reject(new Error(`${what} ended (${code}) before it was ready`));
    });
  });
}

async function driverListening(url: string): Promise<void> {
  const end = Date.now() + READY_MS;
  for (;;) {
    try {
      if ((await fetch(`${url}/status`)).ok) return;
    } catch {
      // not listening yet
    }
    if (Date.now() > end) throw new Error("WebKitWebDriver did not start listening");
    await new Promise((r) => setTimeout(r, 100));
  }
}

/** The processes the server started: the program, once a session runs. */
function childrenOf(pid: number | undefined): number[] {
  try {
    return readFileSync(`/proc/${pid}/task/${pid}/children`, "utf8").split(" ").filter(Boolean).map(Number);
  } catch {
    return [];
  }
}

function running(pid: number): boolean {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** Waits for the program to end after its session; ends it when it lingers. */
async function programEnded(pids: number[]): Promise<void> {
  const end = Date.now() + 10_000;
  while (pids.some(running) && Date.now() < end) await new Promise((r) => setTimeout(r, 100));
  for (const pid of pids.filter(running)) process.kill(pid, "SIGKILL");
}

function withTimeout<T>(promise: Promise<T>, what: string): Promise<T> {
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${what} took too long`)), READY_MS * 2);
    promise.then(
      (value) => {
        clearTimeout(timer);
        resolve(value);
      },
      (error: unknown) => {
        clearTimeout(timer);
        reject(error instanceof Error ? error : new Error(String(error)));
      },
    );
  });
}

function stopChild(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => {
    child.once("exit", () => resolve());
    child.kill("SIGTERM");
  });
}

/** `vault`: the sample vault the stand-in daemon starts from, instead of its own. */
export async function startProgram(options: { vault?: string } = {}): Promise<Program> {
  const program = required("WENVARA_PROGRAM");
  const invokeTool = required("WENVARA_INVOKE");
  const home = mkdtempSync(path.join(tmpdir(), "wenvara-program-"));
  // An installed vault: the main window keeps its layout instead of starting the wizard.
  mkdirSync(path.join(home, ".tovrik"));
  writeFileSync(path.join(home, ".tovrik", "install.json"), "{}");
  const socket = path.join(home, "tovrik.sock");
  const log = path.join(home, "requests.jsonl");
  // Every presence prompt is confirmed (a test-build switch), so reveals and copies go through.
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    HOME: home,
    TOVRIK_SOCKET: socket,
    NO_AT_BRIDGE: "1",
    WENVARA_TEST_PRESENCE: "confirm",
    PATH: `${TOOL_DIR}${path.delimiter}${process.env.PATH ?? ""}`,
  };
  delete env.WENVARA_BACKGROUND;
  delete env.WENVARA_TEST_HOOK_SCRIPT;

  const children: ChildProcess[] = [];
  let server: ChildProcess | undefined;
  const stopAll = async () => {
    // The program is the server's child: it must be gone before the next one starts, or that
    // one would hand over to it as a second launch does.
    const programs = childrenOf(server?.pid);
    for (const child of children.reverse()) await stopChild(child);
    await programEnded(programs);
    rmSync(home, { recursive: true, force: true });
  };
  try {
    const seed = options.vault === undefined ? [] : ["--vault", options.vault];
    const daemon = spawn("python3", [VAULT_DAEMON, socket, "--log", log, ...seed], { env, stdio: ["ignore", "pipe", "inherit"] });
    children.push(daemon);
    await lineFrom(daemon, "ready", "the stand-in daemon");

    const port = await freePort();
    const url = `http://127.0.0.1:${port}`;
    // The server passes its environment on to the program it starts.
    server = spawn("WebKitWebDriver", [`--port=${port}`], { env, stdio: ["ignore", "inherit", "inherit"] });
    children.push(server);
    await driverListening(url);

    // The name is the one the program gives its automation session.
    const capabilities = new Capabilities({
      browserName: "Wenvara",
      "webkitgtk:browserOptions": { binary: program, args: ["--automation"] },
    });
    const driver = await withTimeout(
      new Builder().usingServer(url).withCapabilities(capabilities).build(),
      "starting the program under the WebDriver server",
    );
    // Every screen of the first document is checked too; `go` watches each one it loads.
    await until(driver, "location.protocol === 'wenvara:' && document.readyState === 'complete'", "the page loaded");
    await watchScreens(driver);
    await guardFocus(driver);
    const started: Program = {
      driver,
      home,
      sent(method, from = 0) {
        return started
          .requests()
          .slice(from)
          .filter((r) => r.method.method === method)
          .map((r) => r.method);
      },
      requests() {
        let text = "";
        try {
          text = readFileSync(log, "utf8");
        } catch {
          // nothing received yet
        }
        return text
          .split("\n")
          .filter((line) => line !== "")
          .map((line) => JSON.parse(line) as ReturnType<Program["requests"]>[number]);
      },
      invoke(command, args) {
        const run = spawnSync(invokeTool, [command, JSON.stringify(args)], { env, encoding: "utf8" });
        return run.stdout.trim();
      },
      async stop() {
        // Ending the session ends the program, though the server answers it with an error
        // (our windows only hide when asked to close); the checks below settle the rest.
        await driver.quit().catch(() => undefined);
        await stopAll();
      },
    };
    return started;
  } catch (error) {
    await stopAll();
    throw error;
  }
}

/** Types the demo passphrase on the lock cover and waits for the cover to go. */
export async function unlock(driver: WebDriver): Promise<void> {
  await until(driver, "document.querySelector('.lock-overlay input[type=password]')", "the unlock form");
  const input = await driver.findElement(By.css(".lock-overlay input[type=password]"));
  await pressKeys(driver, input, [DEMO_PASSPHRASE, Key.ENTER], FIRST_UNLOCK);
  await until(driver, "!document.querySelector('.lock-overlay')", "the cover gone");
}

/**
 * Loads the main window's page afresh, so no dialog or state of an earlier step stays, then
 * goes to a route (a hash such as "#/settings#trash") and waits for `ready`. The vault stays
 * unlocked in the daemon; the page shows its cover until its first status poll says so.
 */
export async function go(driver: WebDriver, hash: string, ready: string): Promise<void> {
  // A reloaded page forgets the agents' reveal requests it has seen, and its first poll of them
  // takes it to the secrets when there are any. Which way that poll goes is asked first; with
  // requests waiting the page reloads away from the secrets, so the jump shows in the address.
  const pending = await inPage<unknown>(driver, "return await window.__WENVARA__.invoke('pending_reveal_requests', {});");
  if (!Array.isArray(pending)) throw new Error(`the pending reveal requests: ${JSON.stringify(pending)}`);
  const jumps = pending.length > 0;
  // What the old document's screens were found to have goes with it unless kept now.
  await keepScreenFaults(driver);
  // The mark goes with the old document, so the wait below sees only the reloaded one.
  await driver.executeScript(`window.__leaving = true; ${jumps ? "location.hash = '#/';" : ""} location.reload();`);
  await until(driver, "!window.__leaving && document.querySelector('.app-header') && !document.querySelector('.lock-overlay')", "the page reloaded");
  if (jumps) await until(driver, "location.hash === '#/secrets'", "the page gone to the waiting reveal requests");
  await driver.executeScript(TRACK_BRIDGE_CALLS);
  await watchScreens(driver);
  await guardFocus(driver);
  // The reloaded document's screen holds a change of address until its check has run, and may
  // match `ready` itself: the address changes once the screen can go, so the wait sees the new one.
  await screensChecked(driver);
  await driver.executeScript("location.hash = arguments[0];", hash);
  await until(driver, `document.querySelector(${JSON.stringify(ready)})`, `${hash}: ${ready}`);
}

// Counts the page's bridge calls still unanswered, as the page's side of the bridge sends them
// (a "wenvara:invoke" event, its detail the request as JSON) and receives their replies (a
// "wenvara:reply" event), and keeps the ids of the listeners the page holds, by event: a listen
// call's reply carries the id, an unlisten call names it.
const TRACK_BRIDGE_CALLS = `
  const calls = { open: new Set(), seen: 0, listens: new Map(), listening: new Map() };
  const request = (event) => { try { return JSON.parse(event.detail); } catch { return {}; } };
  const argsOf = (sent) => { try { return JSON.parse(sent.args); } catch { return {}; } };
  window.addEventListener('wenvara:invoke', (event) => {
    const sent = request(event);
    calls.open.add(sent.id);
    calls.seen++;
    if (sent.cmd === 'plugin:event|listen') calls.listens.set(sent.id, argsOf(sent).event);
    if (sent.cmd === 'plugin:event|unlisten') {
      const { event: name, eventId } = argsOf(sent);
      calls.listening.get(name)?.delete(eventId);
    }
  });
  // A reply's detail is the id, a blank and the reply as it came. This listener runs after the
  // bridge's own, so the page's handler is in place by the time a script asks again.
  window.addEventListener('wenvara:reply', (event) => {
    const text = String(event.detail);
    const blank = text.indexOf(' ');
    const id = Number(text.slice(0, blank));
    calls.open.delete(id);
    calls.seen++;
    const name = calls.listens.get(id);
    if (name === undefined) return;
    calls.listens.delete(id);
    try {
      const reply = JSON.parse(text.slice(blank + 1));
      if (!reply.ok) return;
      if (!calls.listening.has(name)) calls.listening.set(name, new Set());
      calls.listening.get(name).add(reply.value);
    } catch {}
  });
  window.__testBridgeCalls = calls;`;

/**
 * Waits until the page, since `go`, listens for the shell's `event`: one handed to it before would
 * be lost, as the shell's events are to a page not listening yet.
 */
export async function listening(driver: WebDriver, event: string): Promise<void> {
  const tracked = (await driver.executeScript("return Boolean(window.__testBridgeCalls);")) as boolean;
  if (!tracked) throw new Error("the page's bridge calls are not tracked: open it with go()");
  await until(driver, `window.__testBridgeCalls.listening.get(${JSON.stringify(event)})?.size > 0`, `the page listening for ${event}`);
}

/**
 * Waits until the page, since `go`, has no bridge call unanswered and starts or settles none
 * over two drawn frames: what it loads on opening has arrived and been drawn.
 */
export async function settled(driver: WebDriver, what: string): Promise<void> {
  const quiet = `const calls = window.__testBridgeCalls;
    if (!calls) return 'untracked';
    const seen = calls.seen;
    await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));
    return calls.open.size === 0 && calls.seen === seen;`;
  await driver.wait(
    async () => {
      const outcome = await inPage<boolean | string>(driver, quiet);
      if (outcome === "untracked") throw new Error("the page's bridge calls are not tracked: open it with go()");
      return outcome === true;
    },
    WAIT_MS,
    `${what} settled`,
  );
}

/**
 * The page's uncaught errors and policy violations so far, and the error screen when it shows.
 * Without the test build's recorder there is nothing to read, which is a fault of its own.
 */
export async function pageFaults(driver: WebDriver): Promise<string[]> {
  return (await driver.executeScript(`
    if (!Array.isArray(window.__testPageErrors) || !Array.isArray(window.__testPolicyViolations)) {
      return ['no page-fault recorder in this page'];
    }
    return [
      ...window.__testPageErrors,
      ...window.__testPolicyViolations,
      ...[...document.querySelectorAll('[role=alertdialog] h1')]
        .filter((h) => h.textContent === 'Something went wrong').map((h) => 'error screen: ' + h.textContent),
    ];`)) as string[];
}

/** The first shown element matching `css` whose text contains `text`, waited for. */
export async function byText(driver: WebDriver, css: string, text: string): Promise<WebElement> {
  const find = `return [...document.querySelectorAll(arguments[0])]
    .find((e) => e.getClientRects().length > 0 && e.textContent.includes(arguments[1])) ?? null;`;
  let found: WebElement | null = null;
  await driver.wait(
    async () => (found = (await driver.executeScript(find, css, text)) as WebElement | null) !== null,
    WAIT_MS,
    `${css} with "${text}"`,
  );
  return found as unknown as WebElement;
}

/** The input a visible label names (by its `for`, nesting or the input's aria-label), waited for. */
export async function labelled(driver: WebDriver, label: string): Promise<WebElement> {
  const find = `const text = arguments[0];
    const owner = [...document.querySelectorAll('label')].find((l) => l.getClientRects().length > 0 && l.textContent.trim() === text);
    const input = owner ? (owner.htmlFor ? document.getElementById(owner.htmlFor) : owner.querySelector('input, select, textarea')) : null;
    return input ?? document.querySelector('[aria-label="' + CSS.escape(text) + '"]');`;
  let found: WebElement | null = null;
  await driver.wait(async () => (found = (await driver.executeScript(find, label)) as WebElement | null) !== null, WAIT_MS, `the input labelled "${label}"`);
  return found as unknown as WebElement;
}

/** Clicks an element as a user would, after scrolling it into view. */
export async function click(driver: WebDriver, element: WebElement): Promise<void> {
  await driver.executeScript("arguments[0].scrollIntoView({ block: 'center' });", element);
  await element.click();
}

export interface Look {
  visible: boolean;
  rect: { top: number; left: number; bottom: number; right: number; width: number; height: number };
  style: Record<string, string>;
}

/** How the first element matching `css` is drawn: its box and a few computed style values. */
export async function look(driver: WebDriver, css: string, properties: string[] = []): Promise<Look | null> {
  return (await driver.executeScript(
    `const e = document.querySelector(arguments[0]);
     if (!e) return null;
     const s = getComputedStyle(e);
     const r = e.getBoundingClientRect();
     return {
       visible: r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.display !== 'none',
       rect: { top: r.top, left: r.left, bottom: r.bottom, right: r.right, width: r.width, height: r.height },
       style: Object.fromEntries(arguments[1].map((p) => [p, s.getPropertyValue(p)])),
     };`,
    css,
    properties,
  )) as Look | null;
}

/** Whether a form control is drawn as one: a visible border, padding and rounded corners. */
export async function drawnAsControl(driver: WebDriver, css: string): Promise<boolean> {
  const seen = await look(driver, css, ["border-top-width", "border-top-style", "padding-left", "padding-top", "border-top-left-radius"]);
  if (!seen?.visible) return false;
  const px = (name: string) => parseFloat(seen.style[name] ?? "0");
  return px("border-top-width") > 0 && seen.style["border-top-style"] !== "none" && px("padding-left") >= 8 && px("padding-top") >= 6 && px("border-top-left-radius") > 0;
}

/**
 * Saves a PNG of the current window as NAME.png in the folder WENVARA_SCREENSHOTS names,
 * when it names one (the screenshot tour); does nothing otherwise.
 */
export async function screenshot(driver: WebDriver, name: string): Promise<void> {
  const folder = process.env.WENVARA_SCREENSHOTS;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  // The server takes the picture after the window's next painted update, and a page that is
  // still sends none: the picture then waits forever. A tiny mark that changes every frame
  // until the picture is taken keeps updates coming; it is one transparent pixel.
  await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
    const mark = document.createElement("div");
    mark.id = "__screenshotTick";
    mark.style.cssText = "position:fixed;left:0;top:0;width:1px;height:1px;pointer-events:none;opacity:0";
    document.body.append(mark);
    let n = 0;
    const tick = () => {
      if (!mark.isConnected) return;
      mark.style.opacity = n++ % 2 ? "0" : "0.01";
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(() => requestAnimationFrame(() => { tick(); done(); }));`);
  try {
    writeFileSync(path.join(folder, `${name}.png`), Buffer.from(await driver.takeScreenshot(), "base64"));
  } finally {
    await driver.executeScript("document.getElementById('__screenshotTick')?.remove();");
  }
}
