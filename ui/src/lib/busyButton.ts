/**
 * The props of a button unavailable while its work runs: marked unavailable and deaf to presses
 * instead of disabled, which would drop the focus it holds to the page.
 */
export function busyButton(busy: boolean, press: () => void): { "aria-disabled": "true" | undefined; onClick: () => void } {
  return {
    "aria-disabled": busy ? "true" : undefined,
    onClick: () => {
      if (!busy) press();
    },
  };
}
