import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { SkeletonRows } from "./SkeletonRows";

describe("SkeletonRows", () => {
  it("draws three hidden bars by default, each 7 % narrower in a cycle of three", () => {
    const { container } = render(<SkeletonRows />);
    expect(container.firstElementChild?.getAttribute("aria-hidden")).toBe("true");
    const widths = [...container.querySelectorAll<HTMLElement>("[data-skeleton-row]")].map((e) => e.style.width);
    expect(widths).toEqual(["100%", "93%", "86%"]);
  });

  it("takes a row count and a class", () => {
    const { container } = render(<SkeletonRows rows={4} className="mt-4" />);
    expect(container.firstElementChild?.className).toContain("mt-4");
    const widths = [...container.querySelectorAll<HTMLElement>("[data-skeleton-row]")].map((e) => e.style.width);
    expect(widths).toEqual(["100%", "93%", "86%", "100%"]);
  });
});
