import { fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { comboSuggestions } from "../lib/comboSuggestions";
import { ComboInput } from "./ComboInput";

describe("comboSuggestions", () => {
  const pool = ["  payments-team ", "Platform", "PAYMENTS-TEAM", "", "ops/pay", "acme.payroll", "pay", "billing_pay", "zpay"];
  it.each([
    ["pay", ["payments-team", "ops/pay", "acme.payroll", "billing_pay"]],
    ["  PAY ", ["payments-team", "ops/pay", "acme.payroll", "billing_pay"]],
    ["", ["payments-team", "Platform", "ops/pay", "acme.payroll", "pay", "billing_pay", "zpay"]],
    ["team", ["payments-team"]],
    ["x", []],
  ])("for %j", (typed, expected) => {
    expect(comboSuggestions(typed, pool)).toEqual(expected);
  });

  it("stops at max", () => {
    expect(comboSuggestions("", ["a", "b", "c", "d"], 2)).toEqual(["a", "b"]);
  });
});

function Harness({ suggestions }: { suggestions: string[] }) {
  const [value, setValue] = useState("");
  return (
    <div>
      <ComboInput value={value} onChange={setValue} suggestions={suggestions} ariaLabel="Owner" />
      <button>outside</button>
    </div>
  );
}

describe("ComboInput", () => {
  const suggestions = ["alpha", "beta", "gamma"];
  const input = () => screen.getByRole("combobox", { name: "Owner" });
  const options = () => screen.queryAllByRole("option").map((o) => o.textContent);
  const active = () => input().getAttribute("aria-activedescendant");

  it("opens on focus and narrows as the user types", () => {
    render(<Harness suggestions={suggestions} />);
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.focus(input());
    expect(options()).toEqual(suggestions);
    expect(input().getAttribute("aria-expanded")).toBe("true");
    fireEvent.change(input(), { target: { value: "ga" } });
    expect(options()).toEqual(["gamma"]);
  });

  it("moves the highlight with the arrows within bounds, jumps with Home and End, picks with Enter", () => {
    render(<Harness suggestions={suggestions} />);
    fireEvent.keyDown(input(), { key: "ArrowDown" });
    const ids = screen.getAllByRole("option").map((o) => o.id);
    expect(active()).toBe(ids[0]);
    fireEvent.keyDown(input(), { key: "ArrowUp" });
    expect(active()).toBe(ids[0]);
    fireEvent.keyDown(input(), { key: "End" });
    fireEvent.keyDown(input(), { key: "ArrowDown" });
    expect(active()).toBe(ids[2]);
    fireEvent.keyDown(input(), { key: "Home" });
    fireEvent.keyDown(input(), { key: "ArrowDown" });
    expect(screen.getAllByRole("option")[1]?.getAttribute("aria-selected")).toBe("true");
    fireEvent.keyDown(input(), { key: "Enter" });
    expect(input()).toHaveProperty("value", "beta");
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("clears the highlight when typing and leaves Enter alone without one", () => {
    render(<Harness suggestions={suggestions} />);
    fireEvent.keyDown(input(), { key: "ArrowDown" });
    fireEvent.change(input(), { target: { value: "a" } });
    expect(active()).toBeNull();
    const enter = fireEvent.keyDown(input(), { key: "Enter" });
    expect(enter).toBe(true); // not prevented: a surrounding form may submit
    expect(input()).toHaveProperty("value", "a");
  });

  it("closes on Escape without letting it reach a surrounding dialog, and on a press outside", () => {
    render(<Harness suggestions={suggestions} />);
    fireEvent.focus(input());
    const escape = fireEvent.keyDown(input(), { key: "Escape" });
    expect(escape).toBe(false);
    expect(screen.queryByRole("listbox")).toBeNull();
    fireEvent.keyDown(input(), { key: "ArrowDown" });
    fireEvent.mouseDown(screen.getAllByRole("option")[0] as HTMLElement);
    expect(screen.queryByRole("listbox")).not.toBeNull();
    fireEvent.mouseDown(screen.getByText("outside"));
    expect(screen.queryByRole("listbox")).toBeNull();
  });

  it("picks a suggestion by click", () => {
    render(<Harness suggestions={suggestions} />);
    fireEvent.focus(input());
    fireEvent.click(screen.getByText("gamma"));
    expect(input()).toHaveProperty("value", "gamma");
    expect(screen.queryByRole("listbox")).toBeNull();
  });
});
