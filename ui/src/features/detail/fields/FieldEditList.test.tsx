import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it } from "vitest";
import { I18nProvider } from "../../../i18n";
import type { FieldDraft } from "../fieldPlan";
import { FieldEditList } from "./FieldEditList";

const draft = (name: string, startIndex: number): FieldDraft => ({
  original: name,
  slug: name,
  label: "",
  kind: "text",
  removed: false,
  startKind: "text",
  startLabel: "",
  startIndex,
});

function Editor() {
  const [drafts, setDrafts] = useState([draft("first", 0), draft("second", 1)]);
  return <FieldEditList secretName="app/key" drafts={drafts} onChange={setDrafts} busy={false} />;
}

const row = (name: string) => document.querySelector(`[data-draft="${name}"]`) as HTMLElement;
const inRow = (name: string, label: string) => row(name).querySelector(`[aria-label="${label}"]`) as HTMLElement;

describe("FieldEditList after a grip moved by keys", () => {
  it("gives the moved grip the focus once; typing and removing keep theirs", () => {
    render(
      <I18nProvider>
        <Editor />
      </I18nProvider>,
    );
    const grip = row("first").querySelector(".field-grip") as HTMLElement;
    act(() => grip.focus());
    fireEvent.keyDown(grip, { key: "ArrowDown" });
    expect([...document.querySelectorAll("[data-draft]")].map((e) => e.getAttribute("data-draft"))).toEqual(["second", "first"]);
    expect(document.activeElement).toBe(row("first").querySelector(".field-grip"));

    const label = inRow("second", "Label") as HTMLInputElement;
    act(() => label.focus());
    fireEvent.change(label, { target: { value: "a" } });
    fireEvent.change(label, { target: { value: "ab" } });
    expect(label.value).toBe("ab");
    expect(document.activeElement).toBe(label);

    const remove = screen.getAllByRole("button", { name: "Remove field" })[0] as HTMLElement;
    act(() => remove.focus());
    fireEvent.click(remove);
    expect(document.activeElement).toBe(remove);
  });
});
