import { render } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { kindBadgeStyles, rotationBadgeText } from "../lib/kindBadges";
import { KindIcon } from "./KindIcon";

function tile(node: React.ReactElement): HTMLElement {
  return render(node).container.firstElementChild as HTMLElement;
}

describe("KindIcon", () => {
  it("draws an unknown kind with the generic colours and icon", () => {
    const unknown = tile(<KindIcon kind="quantum_key" size={22} />);
    const generic = tile(<KindIcon kind="generic" size={22} />);
    expect(unknown.getAttribute("style")).toBe(generic.getAttribute("style"));
    expect(unknown.innerHTML).toBe(generic.innerHTML);
    expect(unknown.style.background).toBe(kindBadgeStyles.generic.background);
  });

  it("sizes the tile and its icon, and is hidden from assistive technology without a title", () => {
    const icon = tile(<KindIcon kind="database" />);
    expect(icon.className).toBe("kind-icon-tile");
    expect(icon.style.width).toBe("28px");
    expect(icon.getAttribute("aria-hidden")).toBe("true");
    expect(icon.querySelector("svg")?.getAttribute("width")).toBe("15"); // 28 * 0.52 = 14.56
    expect(icon.style.color).toBe("rgb(110, 231, 183)");
  });

  it("carries a title as tooltip and accessible label", () => {
    const icon = tile(<KindIcon kind="wifi" title="Wi-Fi" />);
    expect(icon.getAttribute("title")).toBe("Wi-Fi");
    expect(icon.getAttribute("aria-label")).toBe("Wi-Fi");
    expect(icon.hasAttribute("aria-hidden")).toBe(false);
  });
});

describe("rotationBadgeText", () => {
  it.each([
    [-3, "plural", "secrets.badge.rotation.overdue", 3],
    [0, "t", "secrets.badge.rotation.today", undefined],
    [1, "plural", "secrets.badge.rotation.due", 1],
    [45, "plural", "secrets.badge.rotation.due", 45],
  ])("%d days", (days, fn, key, count) => {
    const t = vi.fn((k: string) => `t:${k}`);
    const plural = vi.fn((k: string, n: number) => `p:${k}:${n}`);
    const text = rotationBadgeText(days, t, plural);
    expect(text).toBe(fn === "t" ? `t:${key}` : `p:${key}:${count}`);
  });
});
