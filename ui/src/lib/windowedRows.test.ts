import { describe, expect, it } from "vitest";
import { rowTops, windowedVariedRuns } from "./windowedRows";

// Rows of 10 and 30 pixels in turn: row i starts at 20 * i for even i.
const tops = rowTops(Array.from({ length: 100 }, (_, i) => (i % 2 ? 30 : 10)));

describe("the rows of varied heights drawn", () => {
  it.each([
    ["an empty list", rowTops([]), 0, 100, [], []],
    ["the top of the list", tops, 0, 100, [], [{ start: 0, end: 8 }]],
    ["a window starting inside a tall row", tops, 215, 40, [], [{ start: 9, end: 16 }]],
    ["a window past the end", tops, 5_000, 100, [], [{ start: 97, end: 100 }]],
    ["a kept row far below, with its neighbours", tops, 0, 40, [80], [{ start: 0, end: 5 }, { start: 79, end: 82 }]],
    ["a kept row just past the window, joined to it", tops, 0, 40, [5, -1], [{ start: 0, end: 7 }]],
    ["the last row kept", tops, 0, 40, [99], [{ start: 0, end: 5 }, { start: 98, end: 100 }]],
  ])("%s", (_, rows, scrollTop, viewport, kept, runs) => {
    expect(windowedVariedRuns({ tops: rows, scrollTop, viewport, overscan: 2, kept })).toEqual(runs);
  });
});
