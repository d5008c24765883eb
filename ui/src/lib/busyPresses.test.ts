import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { installBusyPresses } from "./busyPresses";

// A run of presses at one spot, each stamped as the browser stamps a user's.
function press(target: Element, atMs: number, x = 10, y = 10): { moved: boolean; clicked: boolean } {
  const stamp = <T extends Event>(event: T): T => Object.defineProperty(event, "timeStamp", { value: atMs });
  const down = stamp(new MouseEvent("mousedown", { bubbles: true, cancelable: true, clientX: x, clientY: y }));
  target.dispatchEvent(down);
  // The browser's own answer to a press not cancelled: the pressed control takes the focus.
  if (!down.defaultPrevented && target instanceof HTMLElement) target.focus();
  let clicked = false;
  const heard = () => {
    clicked = true;
  };
  target.addEventListener("click", heard);
  target.dispatchEvent(stamp(new MouseEvent("click", { bubbles: true, cancelable: true, clientX: x, clientY: y })));
  target.removeEventListener("click", heard);
  return { moved: !down.defaultPrevented, clicked };
}

function button(text: string): HTMLButtonElement {
  const element = document.createElement("button");
  element.textContent = text;
  document.body.append(element);
  return element;
}

const busy = (element: Element) => element.setAttribute("aria-busy", "true");

let stop: () => void;
beforeEach(() => {
  document.body.replaceChildren();
  stop = installBusyPresses();
});
afterEach(() => stop());

describe("a press going on from the last one", () => {
  it.each([
    // [what, ms after the first press, px away, the focus's control busy, expected held]
    ["soon after, at the same spot, the focus waiting", 150, 0, true, true],
    ["at the end of the double-click time", 500, 0, true, true],
    ["after the double-click time", 501, 0, true, false],
    ["a few px away", 120, 8, true, true],
    ["farther away", 120, 9, true, false],
    ["with nothing waiting", 120, 0, false, false],
  ])("%s", (_, after, away, waiting, held) => {
    const save = button("Save");
    const beside = button("beside");
    press(save, 1_000);
    if (waiting) busy(save);
    const second = press(beside, 1_000 + after, 10 + away, 10);
    expect(second).toEqual({ moved: !held, clicked: !held });
    expect(document.activeElement).toBe(held ? save : beside);
  });

  it("whose control went while busy clicks nothing in its place", () => {
    const first = button("Approve");
    press(first, 1_000);
    busy(first);
    // Its card went with the decision; the next card's button stands where it stood.
    first.remove();
    const next = button("Approve");
    expect(press(next, 1_100)).toEqual({ moved: false, clicked: false });
    // A third press of the run stands for the busy one too.
    expect(press(next, 1_200)).toEqual({ moved: false, clicked: false });
    expect(press(next, 1_800).clicked).toBe(true);
  });

});
