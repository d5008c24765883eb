import { act, render, screen } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { releaseFocus, useFocusCover, useFocusPlan } from "./focusKeeper";

const release = () =>
  act(async () => {
    releaseFocus((element) => element instanceof HTMLInputElement);
    await Promise.resolve();
  });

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
          <button type="button">Unlock</button>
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
    await release();
    expect(document.activeElement).toBe(document.body);
    await change({ covered: false, rows: ["a", "b"] });
    expect(focusedId()).toBe("b");
  });

  it.each([
    ["released once", async (): Promise<void> => undefined, 1],
    // The unlock form and the cover each release the field.
    ["released twice", async (): Promise<void> => undefined, 2],
    ["after a Tab about the cover", async () => screen.getByText("Unlock").focus(), 1],
    [
      "after the window let the field go and gave it back",
      async () => {
        const field = screen.getByLabelText("Passphrase");
        // A window losing the focus keeps its element focused, and gives it the focus back.
        field.dispatchEvent(new FocusEvent("focusout", { bubbles: true, relatedTarget: null }));
        field.dispatchEvent(new FocusEvent("focusin", { bubbles: true, relatedTarget: null }));
      },
      1,
    ],
  ] as const)("gives the focus back to the control it had before the cover, %s", async (_, move, releases) => {
    const change = renderPage("gone");
    screen.getByText("b").focus();
    await change({ covered: true });
    // The cover's form takes the focus from the control it covers, as its field's autofocus does.
    screen.getByLabelText("Passphrase").focus();
    await act(move);
    screen.getByLabelText("Passphrase").focus();
    for (let i = 0; i < releases; i++) await release();
    await change({ covered: false });
    expect(focusedId()).toBe("b");
  });

  it.each([
    ["its element goes", { rows: ["b"] }],
    ["its element goes under the cover and the cover goes", { covered: true, rows: ["b"] }],
  ])("never moves a focus let go on purpose, even when %s", async (_, gone) => {
    const change = renderPage("b");
    screen.getByText("a").focus();
    await act(async () => {
      screen.getByText("a").blur();
      await Promise.resolve();
    });
    await change(gone);
    await change({ covered: false });
    expect(document.activeElement).toBe(document.body);
  });

  it("waits, with nowhere to go, for a change that can give the focus a place instead of searching at every change", async () => {
    let lookups = 0;
    function Rows({ rows, place }: { rows: string[]; place: boolean }) {
      const planRef = useFocusPlan<HTMLDivElement>(() => [
        () => {
          lookups++;
          return document.getElementById("place");
        },
      ]);
      return (
        <div ref={planRef}>
          {rows.map((row) => (
            <button key={row} type="button" id={row}>
              {row}
            </button>
          ))}
          {place && (
            <button type="button" id="place">
              place
            </button>
          )}
        </div>
      );
    }
    const rows = Array.from({ length: 12 }, (_, i) => `row-${i}`);
    const { rerender } = render(<Rows rows={rows} place={false} />);
    screen.getByText("row-0").focus();
    await act(async () => rerender(<Rows rows={rows.slice(1)} place={false} />));
    expect(document.activeElement).toBe(document.body);

    const tried = lookups;
    for (let left = 2; left < rows.length; left++) await act(async () => rerender(<Rows rows={rows.slice(left)} place={false} />));
    expect(lookups).toBe(tried);

    await act(async () => rerender(<Rows rows={[]} place />));
    expect(focusedId()).toBe("place");
  });
});
