// Where the focus goes when it is lost with a step of a multi-step card (the button that led on,
// disabled while it works, then gone with its step): to the step that follows.
import { firstFocusable, type FocusTarget } from "./focusKeeper";

/** The control a step is entered at, given the name of the step that went before it; its first by default. */
export type StepEntry = (now: Element, before: string | null) => Element | null | undefined;

/**
 * The focus plan of a card whose steps stand, one at a time, as the first child of the element
 * matched by `steps`: a focus lost inside it goes to the entry of the step shown next. A step is
 * told by its element and, where a step's element stays for the next one (React keeps a `div` in
 * the same place), by the name its `mark` attribute gives it.
 */
export function stepFocusPlan(
  steps: string,
  { mark = "data-step", entry = (now) => firstFocusable(now) }: { mark?: string; entry?: StepEntry } = {},
): (focused: Element) => FocusTarget[] {
  return (focused) => {
    const holder = focused.closest(steps);
    const before = holder?.firstElementChild ?? null;
    const beforeName = before?.getAttribute(mark) ?? null;
    return [
      () => {
        const now = holder?.firstElementChild ?? null;
        if (now === null || (now === before && now.getAttribute(mark) === beforeName)) return null;
        return entry(now, beforeName);
      },
    ];
  };
}
