import { act, render, screen } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installFocusKeeper, settleFocus, useFocusPlan } from "./focusKeeper";

interface State {
  /** The buttons of the middle group, in order. */
  rows: string[];
  /** Buttons shown disabled. */
  disabled: string[];
  /** Whether the middle group is hidden. */
  hidden: boolean;
  /** Where the middle group's plan sends a lost focus, if anywhere. */
  planned?: string;
}

const start: State = { rows: ["a", "b", "c"], disabled: [], hidden: false };

function Group({ state }: { state: State }) {
  const planRef = useFocusPlan<HTMLDivElement>(() => (state.planned === undefined ? [] : [() => document.getElementById(state.planned ?? "")]));
  return (
    <div ref={planRef} hidden={state.hidden}>
      <div>
        {state.rows.map((row) => (
          <button key={row} type="button" id={row} disabled={state.disabled.includes(row)}>
            {row}
          </button>
        ))}
      </div>
    </div>
  );
}

/** A screen: a heading that only a script focuses, a control before the group, the group, one after. */
function Screen({ state }: { state: State }) {
  return (
    <main data-screen="Screen">
      <h1 tabIndex={-1}>Title</h1>
      <button type="button" id="before">
        before
      </button>
      <Group state={state} />
      <p>text</p>
      <button type="button" id="after">
        after
      </button>
    </main>
  );
}

function renderScreen(initial: Partial<State> = {}) {
  let state = { ...start, ...initial };
  const { rerender } = render(<Screen state={state} />);
  return (change: Partial<State>) =>
    act(async () => {
      state = { ...state, ...change };
      rerender(<Screen state={state} />);
      await Promise.resolve();
    });
}

const focusedId = () => (document.activeElement === document.body ? "the body" : (document.activeElement?.id ?? ""));

describe("a focus no plan places", () => {
  let stop: () => void;
  beforeEach(() => {
    stop = installFocusKeeper();
  });
  afterEach(() => stop());

  it.each<[string, string, Partial<State>, Partial<State>, string]>([
    ["a middle control removed", "b", {}, { rows: ["a", "c"] }, "c"],
    ["the last control removed", "c", {}, { rows: ["a", "b"] }, "after"],
    ["every control of its group removed", "b", {}, { rows: [] }, "after"],
    ["a control disabled by another's change", "b", {}, { disabled: ["b"] }, "c"],
    ["its group hidden", "b", {}, { hidden: true }, "after"],
    ["a plan naming a place", "b", { planned: "before" }, { rows: ["a", "c"] }, "before"],
    ["a plan naming a place gone too", "b", { planned: "gone" }, { rows: ["a", "c"] }, "c"],
  ])("goes to the nearest control that stays in reading order: %s", async (_, focused, initial, change, expected) => {
    const update = renderScreen(initial);
    document.getElementById(focused)?.focus();
    await update(change);
    expect(focusedId()).toBe(expected);
  });

  it("goes to the control before when none follows in its screen", async () => {
    const update = renderScreen();
    screen.getByText("after").focus();
    const after = screen.getByText("after");
    await act(async () => {
      after.remove();
      await Promise.resolve();
    });
    await update({});
    expect(focusedId()).toBe("c");
  });

  it("holds the place of a control disabled by its own press until it is back", async () => {
    const update = renderScreen();
    const b = screen.getByText("b");
    b.focus();
    b.click();
    await update({ disabled: ["b"] });
    // Not given to a neighbour: Chromium drops it on the body, jsdom leaves it on the disabled control.
    expect(["the body", "b"]).toContain(focusedId());
    expect(document.activeElement).not.toBe(screen.getByText("c"));
    await update({ disabled: [] });
    expect(focusedId()).toBe("b");
  });

  it("gives the place of a control disabled by its own press to its neighbour once it goes", async () => {
    const update = renderScreen();
    const b = screen.getByText("b");
    b.focus();
    b.click();
    await update({ disabled: ["b"] });
    await update({ rows: ["a", "c"], disabled: [] });
    expect(focusedId()).toBe("c");
  });

  // Chromium blurs a control that can take the focus no more as it next draws, or as it is removed:
  // the blur asks the keeper for a place before the change that removed it is delivered.
  it.each<[string, (b: HTMLElement) => void]>([
    ["disabled", (b) => b.setAttribute("disabled", "")],
    ["hidden", (b) => (b.hidden = true)],
    ["made inert", (b) => (b.inert = true)],
  ])("gives a pressed control %s, then removed and its place asked at once, to its neighbour", async (_, unfit) => {
    renderScreen();
    const b = screen.getByText("b");
    b.focus();
    b.click();
    await act(async () => {
      unfit(b);
      await Promise.resolve();
    });
    await act(async () => {
      b.remove();
      settleFocus();
      await Promise.resolve();
    });
    expect(focusedId()).toBe("c");
  });
});
