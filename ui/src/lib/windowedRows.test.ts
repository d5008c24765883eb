import { describe, expect, it } from "vitest";
import { rowTops, windowedRuns, windowedVariedRuns } from "./windowedRows";

// Rows of 10 and 30 pixels in turn: row i starts at 20 * i for even i.
const tops = rowTops(Array.from({ length: 100 }, (_, i) => (i % 2 ? 30 : 10)));

describe("the rows of varied heights drawn", () => {
  it.each([
    ["an empty list", rowTops([]), 0, 100, [], []],
    ["the top of the list", tops, 0, 100, [], [{ start: 0, end: 8 }]],
    ["a window starting inside a tall row", tops, 215, 40, [], [{ start: 9, end: 16 }]],
    ["a window past the end", tops, 5_000, 100, [], [{ start: 99, end: 100 }]],
    ["a kept row far below, with its neighbours", tops, 0, 40, [80], [{ start: 0, end: 5 }, { start: 79, end: 82 }]],
    ["a kept row just past the window, joined to it", tops, 0, 40, [5, -1], [{ start: 0, end: 7 }]],
    ["the last row kept", tops, 0, 40, [99], [{ start: 0, end: 5 }, { start: 98, end: 100 }]],
  ])("%s", (_, rows, scrollTop, viewport, kept, runs) => {
    expect(windowedVariedRuns({ tops: rows, scrollTop, viewport, overscan: 40, kept })).toEqual(runs);
  });
});

describe("the rows drawn beyond the window", () => {
  // The window follows a scroll a frame late: what a jump of up to a screen shows in that frame
  // must already be drawn, whatever the rows' heights.
  const covers = (runs: { start: number; end: number }[], rowTop: (row: number) => number, from: number, to: number) =>
    runs.some((run) => rowTop(run.start) <= Math.max(0, from) && rowTop(run.end) >= to);
  it.each([
    ["rows of 24 px, a screen of 192", 24, 192],
    ["rows of 70 px, a screen of 900", 70, 900],
    ["rows of 40 px, a screen of 2000", 40, 2_000],
  ])("a jump of a screen either way lands on drawn rows: %s", (_, rowHeight, viewport) => {
    const count = 5_000;
    const scrollTop = 100 * rowHeight + 7;
    const fixed = windowedRuns({ count, rowHeight, scrollTop, viewport, overscan: viewport, focused: null });
    expect(covers(fixed, (row) => row * rowHeight, scrollTop - viewport, scrollTop + 2 * viewport)).toBe(true);
    const varied = rowTops(Array.from({ length: count }, (_, i) => (i % 3 ? rowHeight : rowHeight * 2)));
    const runs = windowedVariedRuns({ tops: varied, scrollTop, viewport, overscan: viewport, kept: [] });
    expect(covers(runs, (row) => varied[row] ?? 0, scrollTop - viewport, scrollTop + 2 * viewport)).toBe(true);
  });
});
