import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { releaseFocus, useFocusCover, useFocusPlan } from "./focusKeeper";

/** A list whose rows go, a plan that sends a lost focus to the place named `target`, and a cover. */
function Page({ rows, covered, target }: { rows: string[]; covered: boolean; target: string }) {
  const planRef = useFocusPlan<HTMLDivElement>(() => [() => document.getElementById(target)]);
  const coverRef = useFocusCover<HTMLDivElement>();
  return (
    <>
      <div ref={planRef} inert={covered}>
        {rows.map((row) => (
          <button key={row} type="button" id={row}>
            {row}
          </button>
        ))}
        <button type="button" id="disabled" disabled>
          disabled
        </button>
        <dialog id="closed">
          <button type="button" id="in-closed-dialog">
            in a closed dialog
          </button>
        </dialog>
      </div>
      {covered && (
        <div ref={coverRef}>
          <input type="password" aria-label="Passphrase" />
        </div>
      )}
    </>
  );
}

function renderPage(target: string) {
  let state = { rows: ["a", "b"], covered: false };
  const { rerender } = render(<Page {...state} target={target} />);
  return (change: Partial<typeof state>) =>
    act(() => {
      state = { ...state, ...change };
      rerender(<Page {...state} target={target} />);
    });
}

const focusedId = () => document.activeElement?.id ?? "";

describe("the focus keeper", () => {
  it.each([
    ["a row that stays", "b", "b"],
    ["a row gone too", "gone", ""],
    ["a disabled control", "disabled", ""],
    ["a control in a closed dialog", "in-closed-dialog", ""],
  ])("sends the focus lost with its element to %s only when that can take it", async (_, target, expected) => {
    const change = renderPage(target);
    screen.getByText("a").focus();
    await change({ rows: ["b"] });
    expect(focusedId()).toBe(expected);
  });

  it("leaves a focus let go on purpose where it went", async () => {
    const change = renderPage("b");
    screen.getByText("a").focus();
    await act(async () => {
      screen.getByText("a").blur();
      await Promise.resolve();
    });
    await change({ rows: ["a", "b", "c"] });
    expect(document.activeElement).toBe(document.body);
  });

  it("gives a focus lost under the cover to the cover, and back to its place once released", async () => {
    const change = renderPage("b");
    screen.getByText("b").focus();
    await change({ covered: true, rows: ["a"] });
    expect(document.activeElement).toBe(screen.getByLabelText("Passphrase"));

    // Released while still covered: nothing takes it until the cover goes.
    await act(async () => {
      releaseFocus((element) => element instanceof HTMLInputElement);
      await Promise.resolve();
    });
    expect(document.activeElement).toBe(document.body);
    await change({ covered: false, rows: ["a", "b"] });
    expect(focusedId()).toBe("b");
  });
});
