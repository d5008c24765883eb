import { render } from "@testing-library/react";
import { describe, expect, it } from "vitest";
import { ProviderBadge } from "./ProviderBadge";

// The DOM serialises colours its own way; compare against the same colour set on an element.
function css(color: string): string {
  const probe = document.createElement("span");
  probe.style.color = color;
  return probe.style.color;
}

function tile(container: HTMLElement): HTMLElement {
  return container.firstElementChild as HTMLElement;
}

describe("ProviderBadge", () => {
  it("draws a catalogue provider in its hue with rounded sizes and the raw slug as tooltip", () => {
    const badge = tile(render(<ProviderBadge slug=" Google-AI " size={14} />).container);
    expect(badge.getAttribute("title")).toBe(" Google-AI ");
    expect(badge.textContent).toBe("GA");
    expect(badge.style.background).toBe(css("hsl(210 45% 26%)"));
    expect(badge.style.color).toBe(css("hsl(210 80% 82%)"));
    expect(badge.style.width).toBe("14px");
    expect(badge.style.borderRadius).toBe("4px"); // 14 * 0.28 = 3.92
    expect(badge.style.fontSize).toBe("6px"); // 14 * 0.42 = 5.88
  });

  it("hashes the hue of an unknown provider", () => {
    const badge = tile(render(<ProviderBadge slug="ab" />).container);
    const hue = (97 * 31 + 98) % 360;
    expect(badge.style.background).toBe(css(`hsl(${hue} 45% 26%)`));
    expect(badge.textContent).toBe("AB");
    expect(badge.style.width).toBe("18px");
  });

  it.each([[""], ["   "], [null]])("shows a dot in hue 210 for %j", (slug) => {
    const badge = tile(render(<ProviderBadge slug={slug} />).container);
    expect(badge.textContent).toBe("·");
    expect(badge.style.background).toBe(css("hsl(210 45% 26%)"));
  });
});
