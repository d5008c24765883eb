import { act, fireEvent, render, screen } from "@testing-library/react";
import { useState } from "react";
import { describe, expect, it, vi } from "vitest";
import { LockCoverProvider } from "../lock/LockCoverProvider";
import { ConfirmDialog, ModalDialog, SheetDialog } from ".";


/** An opener button and a dialog that only closes when its owner says so. */
function Harness({ onClose, sheet = false }: { onClose: () => void; sheet?: boolean }) {
  const [open, setOpen] = useState(false);
  const Dialog = sheet ? SheetDialog : ModalDialog;
  return (
    <>
      <button onClick={() => setOpen(true)}>open</button>
      <button onClick={() => setOpen(false)}>owner closes</button>
      <Dialog open={open} titleId="t" onClose={onClose}>
        <h2 id="t">Title</h2>
        <p>content</p>
        <input aria-label="inner" />
      </Dialog>
    </>
  );
}

function dialog(): HTMLDialogElement {
  return document.querySelector("dialog") as HTMLDialogElement;
}

describe.each([
  ["ModalDialog", false, "modal-dialog"],
  ["SheetDialog", true, "sheet-dialog"],
])("%s", (_, sheet, className) => {
  it("turns Escape into one onClose, stays open until told, then gives the focus back", () => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} sheet={sheet} />);
    const opener = screen.getByText("open");
    opener.focus();
    fireEvent.click(opener);
    expect(dialog().open).toBe(true);
    expect(dialog().className).toBe(className);
    expect(dialog().getAttribute("aria-labelledby")).toBe("t");
    expect(dialog().hasAttribute("data-destructive")).toBe(false);

    screen.getByLabelText("inner").focus();
    const cancel = new Event("cancel", { cancelable: true });
    act(() => {
      dialog().dispatchEvent(cancel);
    });
    expect(cancel.defaultPrevented).toBe(true);
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(dialog().open).toBe(true);

    fireEvent.click(screen.getByText("owner closes", { selector: "button" }));
    expect(dialog().open).toBe(false);
    expect(document.activeElement).toBe(opener);
  });

  it("takes the focus off its content when it closes with no opener to go back to", () => {
    render(<Harness onClose={vi.fn()} sheet={sheet} />);
    fireEvent.click(screen.getByText("open"));
    const inner = screen.getByLabelText("inner");
    inner.focus();
    fireEvent.click(screen.getByText("owner closes", { selector: "button" }));
    expect(dialog().open).toBe(false);
    expect(document.activeElement).not.toBe(inner);
  });

  it("closes on a press on the backdrop, never on its content", () => {
    const onClose = vi.fn();
    render(<Harness onClose={onClose} sheet={sheet} />);
    fireEvent.click(screen.getByText("open"));
    fireEvent.mouseDown(screen.getByText("content"));
    fireEvent.mouseDown(screen.getByLabelText("inner"));
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.mouseDown(dialog());
    expect(onClose).toHaveBeenCalledTimes(1);
  });
});

describe("dialog unmounted while open", () => {
  it("returns the focus to its opener", () => {
    function Owner() {
      const [open, setOpen] = useState(false);
      return (
        <>
          <button onClick={() => setOpen(true)}>add</button>
          {open && (
            <SheetDialog open titleId="s" onClose={() => setOpen(false)}>
              <button onClick={() => setOpen(false)}>done</button>
            </SheetDialog>
          )}
        </>
      );
    }
    render(<Owner />);
    const opener = screen.getByText("add");
    opener.focus();
    fireEvent.click(opener);
    screen.getByText("done").focus();
    fireEvent.click(screen.getByText("done"));
    expect(document.querySelector("dialog")).toBeNull();
    expect(document.activeElement).toBe(opener);
  });
});

describe("ConfirmDialog", () => {
  function confirm(destructive: boolean) {
    const onConfirm = vi.fn();
    const onCancel = vi.fn();
    render(
      <ConfirmDialog
        open
        title="Delete STRIPE_KEY?"
        body="It moves to the trash."
        confirmLabel="Delete"
        destructive={destructive}
        onConfirm={onConfirm}
        onCancel={onCancel}
      />,
    );
    return { onConfirm, onCancel };
  }

  it("opens a destructive confirmation on Cancel, marked destructive", () => {
    const { onConfirm, onCancel } = confirm(true);
    expect(document.activeElement).toBe(screen.getByRole("button", { name: "Cancel" }));
    expect(dialog().hasAttribute("data-destructive")).toBe(true);
    expect(screen.getByRole("button", { name: "Delete" }).className).toContain("btn-danger");
    fireEvent.click(screen.getByRole("button", { name: "Cancel" }));
    expect(onCancel).toHaveBeenCalledTimes(1);
    expect(onConfirm).not.toHaveBeenCalled();
  });

  it("opens a plain confirmation on its confirm button, labelled by its title", () => {
    const { onConfirm, onCancel } = confirm(false);
    const ok = screen.getByRole("button", { name: "Delete" });
    expect(document.activeElement).toBe(ok);
    expect(ok.className).toContain("btn-primary");
    expect(document.getElementById(dialog().getAttribute("aria-labelledby") ?? "")?.textContent).toBe(
      "Delete STRIPE_KEY?",
    );
    fireEvent.click(ok);
    expect(onConfirm).toHaveBeenCalledTimes(1);
    fireEvent.mouseDown(dialog());
    expect(onCancel).toHaveBeenCalledTimes(1);
  });
});

describe("a confirmation whose opener can not take the focus back", () => {
  /** A card whose button asks first; confirming disables the button or takes it away. */
  function Card({ outcome }: { outcome: "disabled" | "removed" }) {
    const [asking, setAsking] = useState(false);
    const [done, setDone] = useState(false);
    return (
      <>
        <button>elsewhere</button>
        <section aria-label="Card" className="card">
          <button>first of the card</button>
          {!(done && outcome === "removed") && (
            <button disabled={done} onClick={() => setAsking(true)}>
              act
            </button>
          )}
          <ConfirmDialog
            open={asking}
            title="Act?"
            body="It acts."
            confirmLabel="Go"
            onCancel={() => setAsking(false)}
            onConfirm={() => {
              setAsking(false);
              setDone(true);
            }}
          />
        </section>
      </>
    );
  }

  it.each(["disabled", "removed"] as const)("gives the focus to its card's first control when the opener was %s", (outcome) => {
    render(<Card outcome={outcome} />);
    const opener = screen.getByText("act");
    opener.focus();
    fireEvent.click(opener);
    fireEvent.click(screen.getByRole("button", { name: "Go" }));
    expect(dialog().open).toBe(false);
    expect(document.activeElement).toBe(screen.getByText("first of the card"));
  });
});

describe("a dialog under the lock cover", () => {
  /** Two stacked dialogs (a sheet, a question opened above it) under a cover the test raises. */
  function Page({ covered, sheet, question }: { covered: boolean; sheet: boolean; question: boolean }) {
    return (
      <LockCoverProvider covered={covered} held={false}>
        <SheetDialog open={sheet} titleId="s" onClose={vi.fn()}>
          <input aria-label="name" />
        </SheetDialog>
        <ModalDialog open={question} titleId="q" onClose={vi.fn()}>
          <button>keep</button>
          <button>discard</button>
        </ModalDialog>
      </LockCoverProvider>
    );
  }
  const dialogs = () => [...document.querySelectorAll("dialog")];

  it("leaves the top layer keeping what was typed, and comes back in its place with its focus", () => {
    const shown: string[] = [];
    const showModal = vi.spyOn(HTMLDialogElement.prototype, "showModal").mockImplementation(function (this: HTMLDialogElement) {
      shown.push(this.className);
      this.setAttribute("open", "");
    });
    const { rerender } = render(<Page covered={false} sheet question={false} />);
    const name = screen.getByLabelText<HTMLInputElement>("name");
    name.focus();
    fireEvent.change(name, { target: { value: "typed" } });
    rerender(<Page covered={false} sheet question />);
    screen.getByText("discard").focus();

    rerender(<Page covered sheet question />);
    expect(dialogs().map((d) => d.open)).toEqual([false, false]);
    expect(document.activeElement).toBe(document.body);

    shown.length = 0;
    rerender(<Page covered={false} sheet question />);
    // The sheet first, the question above it, as they were opened.
    expect(shown).toEqual(["sheet-dialog", "modal-dialog"]);
    expect(document.activeElement).toBe(screen.getByText("discard"));
    expect(name.value).toBe("typed");
    showModal.mockRestore();
  });

  it("gives the caret back where it was in the field that had the focus", () => {
    // WebKit puts the caret at the start of a field focused by script.
    const focus = HTMLElement.prototype.focus;
    const moved = vi.spyOn(HTMLElement.prototype, "focus").mockImplementation(function (this: HTMLElement, options?: FocusOptions) {
      focus.call(this, options);
      if (this instanceof HTMLInputElement) this.setSelectionRange(0, 0);
    });
    const { rerender } = render(<Page covered={false} sheet question={false} />);
    const name = screen.getByLabelText<HTMLInputElement>("name");
    fireEvent.change(name, { target: { value: "typed" } });
    name.focus();
    name.setSelectionRange(2, 4);
    rerender(<Page covered sheet question={false} />);
    rerender(<Page covered={false} sheet question={false} />);
    expect(document.activeElement).toBe(name);
    expect([name.selectionStart, name.selectionEnd]).toEqual([2, 4]);
    moved.mockRestore();
  });

  it.each([
    ["opened while covered shows once the cover goes", { before: false, during: true, after: true }, true],
    ["closed while covered shows no more", { before: true, during: false, after: false }, false],
  ])("a dialog %s", (_, open, shownAfter) => {
    const { rerender } = render(<Page covered={false} sheet={open.before} question={false} />);
    rerender(<Page covered sheet={open.during} question={false} />);
    expect(dialogs()[0]?.open).toBe(false);
    rerender(<Page covered={false} sheet={open.after} question={false} />);
    expect(dialogs()[0]?.open).toBe(shownAfter);
    if (shownAfter) expect(document.activeElement).toBe(screen.getByLabelText("name"));
  });
});
