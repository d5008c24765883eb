import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { busyButton, busyField, busyForm } from "./busyButton";

/** A form whose every control waits while `busy`, reporting what reached its handlers. */
function Form({ busy, unavailable = false, heard }: { busy: boolean; unavailable?: boolean; heard: (what: string) => void }) {
  const [text, setText] = useState("typed");
  const [choice, setChoice] = useState("a");
  const [on, setOn] = useState(false);
  return (
    <form
      {...busyForm(busy)}
      onSubmit={(event) => {
        event.preventDefault();
        heard("submit");
      }}
    >
      <input aria-label="text" value={text} {...busyField(busy, (event) => {
          heard("change");
          setText(event.target.value);
        })}
      />
      <select aria-label="choice" value={choice} {...busyField(busy, (event) => {
          heard("change");
          setChoice(event.target.value);
        })}
      >
        <option value="a">a</option>
        <option value="b">b</option>
      </select>
      <input type="checkbox" aria-label="switch" checked={on} {...busyField(busy, (event) => {
          heard("change");
          setOn(event.target.checked);
        })}
      />
      <button type="button" {...busyButton(busy, unavailable)} onClick={() => heard("press")}>
        Load more
      </button>
      <button type="submit" {...busyButton(busy, unavailable)}>
        Save
      </button>
    </form>
  );
}

const CONTROLS = ["text", "choice", "switch", "Load more", "Save"] as const;
const byName = (name: (typeof CONTROLS)[number]) =>
  name === "Load more" || name === "Save" ? screen.getByRole("button", { name }) : screen.getByLabelText(name);

function act() {
  fireEvent.change(screen.getByLabelText("text"), { target: { value: "changed" } });
  fireEvent.change(screen.getByLabelText("choice"), { target: { value: "b" } });
  fireEvent.click(screen.getByLabelText("switch"));
  fireEvent.click(screen.getByRole("button", { name: "Load more" }));
  fireEvent.click(screen.getByRole("button", { name: "Save" }));
  fireEvent.submit(screen.getByRole("button", { name: "Save" }).closest("form") as HTMLFormElement);
}

describe("busy controls", () => {
  it("keep the focus, say they are busy and ignore presses, changes and submits while busy", () => {
    const heard = vi.fn();
    render(<Form busy heard={heard} />);
    for (const name of CONTROLS) {
      const control = byName(name);
      control.focus();
      expect(document.activeElement, name).toBe(control);
      expect(control.getAttribute("aria-disabled"), name).toBe("true");
      expect(control.matches(":disabled"), name).toBe(false);
    }
    expect(screen.getByRole("button", { name: "Save" }).getAttribute("aria-busy")).toBe("true");
    act();
    expect(heard).not.toHaveBeenCalled();
    // Typing does not reach a read-only field; a choice goes back to the one shown.
    expect(screen.getByLabelText<HTMLInputElement>("text").readOnly).toBe(true);
    expect(screen.getByLabelText<HTMLSelectElement>("choice").value).toBe("a");
    expect(screen.getByLabelText<HTMLInputElement>("switch").checked).toBe(false);
  });

  it("act and say nothing once free", () => {
    const heard = vi.fn();
    render(<Form busy={false} heard={heard} />);
    for (const name of CONTROLS) expect(byName(name).hasAttribute("aria-disabled"), name).toBe(false);
    act();
    expect(heard.mock.calls.map(([what]) => what)).toEqual(["change", "change", "change", "press", "submit", "submit"]);
    expect(screen.getByLabelText<HTMLInputElement>("text").value).toBe("changed");
    expect(screen.getByLabelText<HTMLSelectElement>("choice").value).toBe("b");
    expect(screen.getByLabelText<HTMLInputElement>("switch").checked).toBe(true);
  });

  it.each([
    { busy: false, disabled: true },
    { busy: true, disabled: false },
  ])("unavailable and busy $busy: disabled $disabled", ({ busy, disabled }) => {
    render(<Form busy={busy} unavailable heard={vi.fn()} />);
    expect(screen.getByRole("button", { name: "Load more" }).matches(":disabled")).toBe(disabled);
  });
});
