// Where the focus goes as the setup moves from step to step.
import { canTakeFocus, type FocusTarget } from "../../lib/focusKeeper";

/** The control of a step that takes the focus when the step shows: its first field, else its primary button. */
function stepControl(card: Element): HTMLElement | null {
  for (const field of card.querySelectorAll("input, select, textarea")) {
    if (field instanceof HTMLInputElement && field.type === "radio" && !field.checked) continue;
    if (canTakeFocus(field)) return field;
  }
  const primary = card.querySelector(".btn-primary");
  return canTakeFocus(primary) ? primary : null;
}

/** A focus lost with its step (a step button pressed) goes to the step shown next. */
export function stepFocusPlan(focused: Element): FocusTarget[] {
  const card = focused.closest("[data-step]");
  const steps = card?.parentElement;
  if (!steps) return [];
  return [
    () => {
      const now = steps.querySelector(":scope > [data-step]");
      return now !== null && now !== card ? stepControl(now) : null;
    },
  ];
}
