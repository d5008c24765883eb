import { afterEach, describe, expect, it, vi } from "vitest";
import { flipTheme } from "./themeFlip";

afterEach(() => {
  localStorage.clear();
  vi.unstubAllGlobals();
});

describe("flipTheme", () => {
  it.each([
    ["dark", false, "light"],
    ["light", true, "dark"],
    ["system", false, "light"], // no stated preference resolves to dark
    ["system", true, "dark"],
    ["Dark", true, "dark"], // an unknown stored value reads as system
  ])("stored %s with a light system %s stores %s", (stored, systemLight, next) => {
    vi.stubGlobal("matchMedia", (query: string) => ({ matches: systemLight && query === "(prefers-color-scheme: light)" }));
    localStorage.setItem("wenvara.theme", stored);
    const heard = vi.fn();
    window.addEventListener("wenvara:theme", heard, { once: true });
    flipTheme();
    expect(localStorage.getItem("wenvara.theme")).toBe(next);
    expect(document.documentElement.getAttribute("data-theme")).toBe(next);
    expect(heard).toHaveBeenCalled();
  });
});
