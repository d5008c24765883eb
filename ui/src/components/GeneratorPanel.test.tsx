import { fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { GeneratorPanel } from "./GeneratorPanel";

describe("GeneratorPanel", () => {
  it("starts from the default options and switches a class with the rest kept", () => {
    const onChange = vi.fn();
    const { container } = render(<GeneratorPanel options={{ length: 30 }} onChange={onChange} />);
    expect(screen.getByRole("slider")).toHaveProperty("value", "30");
    expect(screen.getByRole("switch", { name: "A-Z" }).getAttribute("aria-checked")).toBe("true");
    expect(screen.getByRole("switch", { name: "Symbols" }).getAttribute("aria-checked")).toBe("false");
    expect(container.querySelector("[data-tier]")?.getAttribute("data-tier")).toBe("excellent");
    fireEvent.click(screen.getByRole("switch", { name: "A-Z" }));
    expect(onChange).toHaveBeenCalledWith({ length: 30, uppercase: false });
  });

  it("estimates over 36 characters when every class is off", () => {
    render(
      <GeneratorPanel
        options={{ lowercase: false, uppercase: false, digits: false, symbols: false, length: 8 }}
        onChange={() => undefined}
      />,
    );
    // 8 * log2(36) = 41 bits
    expect(document.querySelector("[data-tier]")?.getAttribute("data-tier")).toBe("weak");
  });

  it("shows the word slider for a passphrase and switches the style", () => {
    const onChange = vi.fn();
    render(<GeneratorPanel options={{ style: "passphrase", words: 5 }} onChange={onChange} />);
    const slider = screen.getByRole("slider");
    expect(slider.getAttribute("min")).toBe("4");
    expect(slider.getAttribute("max")).toBe("8");
    expect(screen.queryByRole("switch")).toBeNull();
    fireEvent.change(slider, { target: { value: "7" } });
    expect(onChange).toHaveBeenLastCalledWith({ style: "passphrase", words: 7 });
    fireEvent.click(screen.getByRole("radio", { name: "Characters" }));
    expect(onChange).toHaveBeenLastCalledWith({ style: "chars", words: 5 });
  });
});
