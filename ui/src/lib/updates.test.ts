import { afterEach, describe, expect, it } from "vitest";
import { isNewerVersion, readUpdateAvailable, UPDATE_AVAILABLE_KEY } from "./updates";

afterEach(() => localStorage.clear());

describe("isNewerVersion", () => {
  it.each<[string, string, boolean]>([
    ["1.9.0", "1.8.0", true],
    ["1.8.0", "1.9.0", false],
    ["1.8.0", "1.8.0", false],
    ["1.10.0", "1.9.9", true], // numeric, not text, order
    ["v1.8.1", " 1.8.0 ", true],
    ["1.8.0.1", "1.8", true], // a missing piece counts as 0
    ["1.8", "1.8.0", false],
    ["2.0.0-beta", "1.0.0", false], // pre-releases do not parse
    ["2.0.0+build", "1.0.0", false],
    ["", "1.0.0", false],
    ["1.x", "1.0", false],
    ["1..2", "1.0", false],
    ["2.0", "", false],
    ["vv2", "1", false],
  ])("%s newer than %s: %s", (a, b, newer) => {
    expect(isNewerVersion(a, b)).toBe(newer);
  });
});

describe("readUpdateAvailable", () => {
  it.each<[string | null, string, string | null, string | null]>([
    [null, "1.8.0", null, null],
    ["1.9.0", "1.8.0", "1.9.0", "1.9.0"],
    ["1.8.0", "1.8.0", null, null], // caught up: the note is dropped
    ["1.7.0", "1.8.0", null, null],
    ["1.9.0", "", "1.9.0", "1.9.0"], // unknown running version keeps the note
    ["garbage", "1.8.0", null, null],
  ])("stored %s, running %s", (stored, current, answer, left) => {
    if (stored !== null) localStorage.setItem(UPDATE_AVAILABLE_KEY, stored);
    expect(readUpdateAvailable(current)).toBe(answer);
    expect(localStorage.getItem(UPDATE_AVAILABLE_KEY)).toBe(left);
  });
});
