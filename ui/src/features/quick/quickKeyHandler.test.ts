import { describe, expect, it, vi } from "vitest";
import { secret } from "../../test/secretFixture";
import { quickKeyHandler, type QuickKeyEvent } from "./quickKeyHandler";

const twoFields = secret("API", {
  fields: [
    { name: "user", kind: "text", label: null, order: 0 },
    { name: "host", kind: "text", label: null, order: 1 },
  ],
});

function key(k: string, extra: Partial<QuickKeyEvent> = {}): QuickKeyEvent {
  return { key: k, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...extra };
}

describe("quickKeyHandler", () => {
  it.each<[string, QuickKeyEvent, boolean, string]>([
    ["ArrowDown moves on", key("ArrowDown"), true, "move 1"],
    ["ArrowUp moves back", key("ArrowUp"), true, "move -1"],
    ["Enter copies the primary value", key("Enter"), true, "copy API -"],
    ["Shift+Enter copies nothing", key("Enter", { shiftKey: true }), true, ""],
    ["Alt+Enter copies nothing", key("Enter", { altKey: true }), true, ""],
    ["Mod+Enter opens", key("Enter", { ctrlKey: true }), true, "open API"],
    ["Mod+2 copies the second field", key("2", { ctrlKey: true, code: "Digit2" }), true, "copy API host"],
    ["Mod+3 past the fields copies nothing", key("3", { ctrlKey: true, code: "Digit3" }), true, ""],
    ["a digit without the modifier is typing", key("2", { code: "Digit2" }), false, ""],
    ["a composing key is the input method's", key("Enter", { isComposing: true }), false, ""],
    ["other keys are left alone", key("a"), false, ""],
  ])("%s", (_, event, handled, effect) => {
    const done: string[] = [];
    const search = { move: (d: number) => done.push(`move ${d}`), current: twoFields };
    const actions = {
      copy: (s: { name: string }, f: { name: string } | null) => done.push(`copy ${s.name} ${f?.name ?? "-"}`),
      open: (s: { name: string }) => done.push(`open ${s.name}`),
    };
    expect(quickKeyHandler(event, search, actions)).toBe(handled);
    expect(done.join(",")).toBe(effect);
  });

  it("takes Enter even with nothing selected", () => {
    const actions = { copy: vi.fn(), open: vi.fn() };
    expect(quickKeyHandler(key("Enter"), { move: vi.fn(), current: null }, actions)).toBe(true);
    expect(actions.copy).not.toHaveBeenCalled();
  });
});
