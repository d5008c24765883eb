// A control waiting on its own action (a Save, a Load more, a step of a flow) stays focusable: a
// disabled one drops the focus it holds to the page's body, and a keyboard user starts again from
// the top with nothing said. It says it is busy instead, ignores presses and changes until the
// action is done, and Tab moves on from it as from any control. A button's and a form's props go
// beside their own handler, which they hold back while busy; a field's take its handler.
import type { ChangeEvent, SyntheticEvent } from "react";

type Flag = "true" | undefined;

const flag = (on: boolean): Flag => (on ? "true" : undefined);

/** Stops an event before the control's own handler hears it, and cancels what it would do. */
function swallow(event: SyntheticEvent): void {
  event.preventDefault();
  event.stopPropagation();
}

const holdWhile = (busy: boolean) => (busy ? swallow : undefined);

export interface BusyButtonProps {
  disabled: boolean;
  "aria-disabled": Flag;
  "aria-busy": Flag;
  onClickCapture: ((event: SyntheticEvent) => void) | undefined;
}

/**
 * The props of a button busy while its work runs. Busy, its clicks (Enter and Space click a
 * button) are stopped and cancelled, which also keeps a submit button's form from being sent,
 * Enter in one of its fields included. `unavailable` (nothing to send yet) disables it while it
 * is not busy: it holds no wait then, and a disabled control is out of the Tab order.
 */
export function busyButton(busy: boolean, unavailable = false): BusyButtonProps {
  return {
    disabled: unavailable && !busy,
    "aria-disabled": flag(busy),
    "aria-busy": flag(busy),
    onClickCapture: holdWhile(busy),
  };
}

type Field = HTMLInputElement | HTMLSelectElement | HTMLTextAreaElement;

export interface BusyFieldProps<T extends Field> {
  readOnly: true | undefined;
  "aria-disabled": Flag;
  onChange: (event: ChangeEvent<T>) => void;
}

/**
 * The props of a field (a text input, a select, a checkbox or radio) unavailable while its form's
 * work runs: read-only, its changes ignored (a controlled field then shows its value again). The
 * field's own handler goes through here: a change reaches every handler of the field it happens
 * on, a stopped one too.
 */
export function busyField<T extends Field>(busy: boolean, change: (event: ChangeEvent<T>) => void): BusyFieldProps<T> {
  return {
    readOnly: busy ? true : undefined,
    "aria-disabled": flag(busy),
    onChange: (event) => {
      if (!busy) change(event);
    },
  };
}

/**
 * The props of a form whose submission is its busy work: submitted again while busy (Enter in one
 * of its fields when no busy button stops it), it does nothing. The form itself says nothing: a
 * busy region would keep its fields' changes from assistive technology.
 */
export function busyForm(busy: boolean): { onSubmitCapture: ((event: SyntheticEvent) => void) | undefined } {
  return { onSubmitCapture: holdWhile(busy) };
}
