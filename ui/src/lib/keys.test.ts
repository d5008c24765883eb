import { afterEach, describe, expect, it, vi } from "vitest";
import { chipIndexForKey, isModKey, modKeyHint } from "./keys";
import { secretErrorText } from "./secretErrorText";

const key = (code: string, mods: Partial<{ metaKey: boolean; ctrlKey: boolean; altKey: boolean }>) => ({
  code,
  metaKey: false,
  ctrlKey: false,
  altKey: false,
  ...mods,
});

afterEach(() => vi.unstubAllGlobals());

describe("key helpers", () => {
  it.each([
    ["Ctrl+1 elsewhere", "X11; Linux x86_64", key("Digit1", { ctrlKey: true }), 0],
    ["Ctrl+9", "X11; Linux x86_64", key("Digit9", { ctrlKey: true }), 8],
    ["Ctrl+0 is no chip", "X11; Linux x86_64", key("Digit0", { ctrlKey: true }), null],
    ["Alt turns it off", "X11; Linux x86_64", key("Digit2", { ctrlKey: true, altKey: true }), null],
    ["Meta is not the modifier here", "X11; Linux x86_64", key("Digit2", { metaKey: true }), null],
    ["numpad digits are not chips", "X11; Linux x86_64", key("Numpad2", { ctrlKey: true }), null],
    ["Command on a Mac", "Macintosh; Intel Mac OS X", key("Digit3", { metaKey: true }), 2],
    ["Ctrl on a Mac is not", "Macintosh; Intel Mac OS X", key("Digit3", { ctrlKey: true }), null],
  ])("%s", (_, userAgent, event, index) => {
    vi.stubGlobal("navigator", { userAgent });
    expect(chipIndexForKey(event)).toBe(index);
  });

  it("writes the modifier by platform", () => {
    vi.stubGlobal("navigator", { userAgent: "Mozilla/5.0 (iPad; CPU OS 17_0)" });
    expect(modKeyHint()).toBe("⌘");
    expect(isModKey(key("KeyK", { metaKey: true }))).toBe(true);
    vi.stubGlobal("navigator", { userAgent: "Mozilla/5.0 (X11; Linux x86_64)" });
    expect(modKeyHint()).toBe("Ctrl+");
  });
});

describe("secretErrorText", () => {
  it.each([
    [{ code: "biometrics_denied", kind: "biometrics", message: "the prompt was dismissed" }, "Touch ID cancelled."],
    [{ code: "not_found", kind: "daemon", message: "no such secret" }, "not_found: no such secret"],
    ["Command x not found", "Command x not found"],
  ])("%j", (error, text) => {
    expect(secretErrorText(error)).toBe(text);
  });
});
