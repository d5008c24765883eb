import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LANGUAGE_STORAGE_KEY, detectLocale, readLanguagePref, resolveLocale } from "./language";

afterEach(() => {
  vi.restoreAllMocks();
  localStorage.clear();
});

describe("detectLocale", () => {
  it.each([
    ["es", "es"],
    ["es-ES", "es"],
    ["es-419", "es"],
    ["es-PR", "es"],
    ["ES", "es"],
    ["eu", "en"],
    ["en-GB", "en"],
    ["fr-FR", "en"],
    ["", "en"],
    [undefined, "en"],
    [null, "en"],
  ])("%j gives %s", (tag, expected) => {
    expect(detectLocale(tag)).toBe(expected);
  });

  it("reads the browser's language tag by default", () => {
    vi.spyOn(navigator, "language", "get").mockReturnValue("es-MX");
    expect(detectLocale()).toBe("es");
  });
});

describe("readLanguagePref", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["en", "en"],
    ["es", "es"],
    ["system", "system"],
    ["fr", "system"],
    ["ES", "system"],
    ["", "system"],
  ])("stored %j reads as %s", (stored, expected) => {
    localStorage.setItem(LANGUAGE_STORAGE_KEY, stored);
    expect(readLanguagePref()).toBe(expected);
  });

  it("reads a missing key as system", () => {
    expect(readLanguagePref()).toBe("system");
  });

  it("reads unusable storage as system", () => {
    vi.spyOn(Storage.prototype, "getItem").mockImplementation(() => {
      throw new DOMException("denied", "SecurityError");
    });
    expect(readLanguagePref()).toBe("system");
  });
});

describe("resolveLocale", () => {
  it("follows the browser only for system", () => {
    vi.spyOn(navigator, "language", "get").mockReturnValue("es-ES");
    expect(resolveLocale("system")).toBe("es");
    expect(resolveLocale("en")).toBe("en");
  });
});
