import { afterEach, describe, expect, it } from "vitest";
import { clampSidebarWidth, readSidebarCollapsed, readSidebarWidth, SIDEBAR_COLLAPSED_KEY, SIDEBAR_WIDTH_KEY } from "./sidebar";

afterEach(() => localStorage.clear());

describe("sidebar width", () => {
  it.each<[number, number]>([
    [100, 200],
    [200, 200],
    [290.6, 291],
    [380, 380],
    [1000, 380],
  ])("clamps %d to %d", (width, clamped) => {
    expect(clampSidebarWidth(width)).toBe(clamped);
  });

  it.each<[string | null, number]>([
    [null, 248],
    ["300", 300],
    ["150", 200],
    ["999.4", 380],
    ["0", 248],
    ["-20", 248],
    ["abc", 248],
    ["", 248],
    ["Infinity", 248],
  ])("reads stored %s as %d", (stored, width) => {
    if (stored !== null) localStorage.setItem(SIDEBAR_WIDTH_KEY, stored);
    expect(readSidebarWidth()).toBe(width);
  });

  it.each<[string | null, boolean]>([
    [null, false],
    ["1", true],
    ["0", false],
    ["true", false],
  ])("reads collapsed %s as %s", (stored, collapsed) => {
    if (stored !== null) localStorage.setItem(SIDEBAR_COLLAPSED_KEY, stored);
    expect(readSidebarCollapsed()).toBe(collapsed);
  });
});
