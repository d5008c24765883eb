// What a scrolled list shows frame by frame: after each scroll of a list's scroller, the frame that
// follows is looked at before it is painted, and the space its rows leave blank in the window (the
// gaps that stand for rows not drawn) is noted. Installed in the page by `watchListFrames`.
import type { WebDriver } from "selenium-webdriver";
import { inPage } from "./page";

export interface ListFrames {
  /** Frames looked at since the last reset. */
  frames: number;
  /** The most pixels of the window left blank in one frame, and where the scroll stood then. */
  blank: number;
  at: number;
}

const WATCH = `
  const scroller = document.querySelector(arguments[0]);
  const gaps = arguments[1];
  if (!scroller) throw new Error("no scroller " + arguments[0]);
  const seen = { frames: 0, blank: 0, at: 0 };
  let pending = false;
  const look = () => {
    pending = false;
    seen.frames++;
    const box = scroller.getBoundingClientRect();
    let blank = 0;
    for (const gap of scroller.querySelectorAll(gaps)) {
      const rect = gap.getBoundingClientRect();
      blank += Math.max(0, Math.min(rect.bottom, box.bottom) - Math.max(rect.top, box.top));
    }
    if (blank > seen.blank) Object.assign(seen, { blank: Math.round(blank), at: Math.round(scroller.scrollTop) });
  };
  scroller.addEventListener("scroll", () => {
    if (pending) return;
    pending = true;
    requestAnimationFrame(look);
  }, { passive: true });
  window.__listFrames = seen;
`;

/** Watches the frames of the list scrolled by `scroller` whose gaps `gaps` finds. */
export async function watchListFrames(driver: WebDriver, scroller: string, gaps: string): Promise<void> {
  await driver.executeScript(WATCH, scroller, gaps);
}

/** Waits until the list's scroll has stood still for a few frames; what its frames showed, then starts afresh. */
export async function framesSeen(driver: WebDriver, scroller: string): Promise<ListFrames> {
  return inPage<ListFrames>(
    driver,
    `const seen = window.__listFrames;
     const scroller = document.querySelector(arguments[0]);
     let still = 0;
     let last = -1;
     const start = performance.now();
     while (still < 10 && performance.now() - start < 5000) {
       await new Promise((r) => requestAnimationFrame(r));
       const now = scroller.scrollTop;
       still = now === last ? still + 1 : 0;
       last = now;
     }
     const found = { ...seen };
     Object.assign(seen, { frames: 0, blank: 0, at: 0 });
     return found;`,
    scroller,
  );
}
