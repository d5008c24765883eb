import { Key } from "selenium-webdriver";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { focusOn, go, pressKeys, screenshot, startProgram, unlock, type Program } from "./harness";
import { largeVault } from "./largeVault";
import { framesSeen, watchListFrames } from "./listFrames";

// The secrets list moved through by keys in the program, at a few secrets and at thousands, a
// third of whose rows are taller than the rest: End reaches the last row in one press, and no
// frame after a key or a jump shows the window's rows left out. (The daemon's listing of all
// secrets is one frame of at most 1 MiB: some 3,000 secrets of these sizes is the most it holds.)
const SCROLLER = ".secrets-list-scroll";
const GAPS = `${SCROLLER} div[aria-hidden='true'][style*='height']`;

/** Where the list stands: at its end, and the last row drawn entirely in the window. */
const STANDING = `
  const scroller = document.querySelector(arguments[0]);
  const box = scroller.getBoundingClientRect();
  const rows = [...scroller.querySelectorAll("[data-secret]")];
  const last = rows[rows.length - 1];
  const rect = last.getBoundingClientRect();
  const sections = scroller.querySelectorAll("section[data-group]");
  return {
    atEnd: scroller.scrollTop + scroller.clientHeight >= scroller.scrollHeight - 1,
    atTop: scroller.scrollTop === 0,
    lastInView: last.getAttribute("aria-posinset") === last.getAttribute("aria-setsize")
      && last.closest("section") === sections[sections.length - 1]
      && rect.top >= box.top - 1 && rect.bottom <= box.bottom + 1,
  };`;

interface Standing {
  atEnd: boolean;
  atTop: boolean;
  lastInView: boolean;
}

const moves: { name: string; move: (program: Program) => Promise<void>; then: Partial<Standing> }[] = [
  { name: "PageDown", move: (p) => pressKeys(p.driver, null, [Key.PAGE_DOWN]), then: { atTop: false } },
  {
    name: "a jump of a screen",
    move: async (p) => {
      await p.driver.executeScript("const s = document.querySelector(arguments[0]); s.scrollTop += s.clientHeight;", SCROLLER);
    },
    then: { atTop: false },
  },
  { name: "End", move: (p) => pressKeys(p.driver, null, [Key.END]), then: { atEnd: true, lastInView: true } },
  { name: "Home", move: (p) => pressKeys(p.driver, null, [Key.HOME]), then: { atTop: true } },
];

describe.each([50, 2_500])("a list of %i secrets by keys", (count) => {
  let program: Program;
  beforeAll(async () => {
    program = await startProgram({ vault: largeVault(count) });
    await unlock(program.driver);
    await go(program.driver, "#/secrets", "[data-secret]");
    await watchListFrames(program.driver, SCROLLER, GAPS);
    // The keys go to the list from its first row.
    await focusOn(program.driver, "[data-secret] .secret-row-open");
  });
  afterAll(async () => {
    await program?.stop();
  });

  it.each(moves)("$name", async ({ name, move, then }) => {
    const { driver } = program;
    await move(program);
    const frames = await framesSeen(driver, SCROLLER);
    const standing = (await driver.executeScript(STANDING, SCROLLER)) as Standing;
    await screenshot(driver, `long-list-${count}-${name.replace(/ /g, "-")}`);
    expect(standing).toMatchObject(then);
    expect({ blank: frames.blank, at: frames.at }).toEqual({ blank: 0, at: frames.at });
  });
});
