import { act, fireEvent, render, screen } from "@testing-library/react";
import { useCallback, useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import { MemberPicker } from "./MemberPicker";

// Each option reads the translations once as it is drawn: counting the reads counts the options drawn.
const reads = vi.hoisted(() => ({ count: 0 }));
vi.mock("../../../i18n", async (importOriginal) => {
  const real = await importOriginal<typeof import("../../../i18n")>();
  return {
    ...real,
    useTranslate: () => {
      reads.count++;
      return real.useTranslate();
    },
  };
});

const NAMES = Array.from({ length: 3_000 }, (_, i) => `SECRET_${String(i).padStart(4, "0")}`);

function Picker() {
  const [picked, setPicked] = useState<ReadonlySet<string>>(new Set());
  const toggle = useCallback((name: string) => {
    setPicked((now) => {
      const next = new Set(now);
      if (!next.delete(name)) next.add(name);
      return next;
    });
  }, []);
  return <MemberPicker names={NAMES} picked={picked} viaAnchor={new Set()} onToggle={toggle} />;
}

const list = () => screen.getByTestId("space-include-list");
const option = (name: string) => screen.getByRole("checkbox", { name }) as HTMLInputElement;
const drawn = () => list().querySelectorAll("input").length;

describe("the member picker at thousands of secrets", () => {
  it("draws the options near the window, and toggling one draws that one again", () => {
    render(
      <I18nProvider>
        <Picker />
      </I18nProvider>,
    );
    expect(drawn()).toBeLessThan(30);
    reads.count = 0;
    fireEvent.click(option("SECRET_0002"));
    expect(option("SECRET_0002").checked).toBe(true);
    // The picker and the one option.
    expect(reads.count).toBe(2);

    list().scrollTop = 2_990 * 24;
    fireEvent.scroll(list());
    expect(drawn()).toBeLessThan(30);
    fireEvent.click(option("SECRET_2999"));
    expect(option("SECRET_2999").checked).toBe(true);
  });

  it("keeps the focused option and its neighbours drawn when the window scrolls away", () => {
    render(
      <I18nProvider>
        <Picker />
      </I18nProvider>,
    );
    act(() => option("SECRET_0005").focus());
    list().scrollTop = 2_000 * 24;
    fireEvent.scroll(list());
    expect(document.activeElement).toBe(option("SECRET_0005"));
    expect(option("SECRET_0006")).toBeDefined();
    expect(option("SECRET_0004")).toBeDefined();
  });
});
