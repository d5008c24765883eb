import { afterEach, describe, expect, it, vi } from "vitest";
import { installColorScheme } from "../test/media";
import { applyTheme, initTheme, readThemePref, setThemePref, THEME_EVENT, THEME_KEY } from "./theme";

const applied = () => document.documentElement.dataset.theme;

afterEach(() => {
  localStorage.clear();
  delete document.documentElement.dataset.theme;
  vi.unstubAllGlobals();
});

describe("readThemePref", () => {
  it.each<[string | null, string]>([
    ["light", "light"],
    ["dark", "dark"],
    ["system", "system"],
    [null, "system"],
    ["Dark", "system"],
    ["blue", "system"],
  ])("stored %s reads as %s", (stored, expected) => {
    if (stored !== null) localStorage.setItem(THEME_KEY, stored);
    expect(readThemePref()).toBe(expected);
  });
});

describe("applyTheme", () => {
  it.each<[string, boolean | null, string]>([
    ["light", false, "light"],
    ["dark", true, "dark"],
    ["system", true, "light"],
    ["system", false, "dark"],
    ["system", null, "dark"],
  ])("%s with a light system %s applies %s", (pref, light, expected) => {
    installColorScheme(light);
    applyTheme(pref as "light" | "dark" | "system");
    expect(applied()).toBe(expected);
  });
});

describe("setThemePref", () => {
  it("stores, applies and announces the preference", () => {
    installColorScheme(false);
    const heard = vi.fn();
    window.addEventListener(THEME_EVENT, heard);
    setThemePref("light");
    window.removeEventListener(THEME_EVENT, heard);
    expect(localStorage.getItem(THEME_KEY)).toBe("light");
    expect(applied()).toBe("light");
    expect(heard).toHaveBeenCalledOnce();
  });
});

describe("initTheme", () => {
  it("follows the system scheme while the preference is system", () => {
    const media = installColorScheme(false);
    const stop = initTheme();
    expect(applied()).toBe("dark");
    media.set(true);
    expect(applied()).toBe("light");
    stop();
  });

  it("follows a choice made in another window, and only for its own key", () => {
    installColorScheme(false);
    const stop = initTheme();
    localStorage.setItem(THEME_KEY, "light");
    window.dispatchEvent(new StorageEvent("storage", { key: "wenvara.language" }));
    expect(applied()).toBe("dark");
    window.dispatchEvent(new StorageEvent("storage", { key: THEME_KEY }));
    expect(applied()).toBe("light");
    stop();
  });

  it("keeps a stored choice over the system scheme", () => {
    const media = installColorScheme(true);
    localStorage.setItem(THEME_KEY, "dark");
    const stop = initTheme();
    media.set(false);
    media.set(true);
    expect(applied()).toBe("dark");
    stop();
  });
});
