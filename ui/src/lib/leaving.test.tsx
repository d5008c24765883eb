import { act, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { LeaveQuestion } from "../components/LeaveQuestion";
import { I18nProvider } from "../i18n";
import { holdLeaving, leaveWhenFree, type LeaveRequest } from "./leaving";
import { useLeaveHold } from "./useLeaveHold";
import { useSaveOnLeave } from "./useSaveOnLeave";

const releases: (() => void)[] = [];
afterEach(() => {
  for (const release of releases.splice(0)) release();
});

/** Holds the ways out, keeping each request it is handed for the test to answer. */
function holder() {
  const asked: LeaveRequest[] = [];
  releases.push(holdLeaving((request) => asked.push(request)));
  return asked;
}

describe("a way out while two editors hold", () => {
  // Each editor answers in turn; the way out goes only once both let it, and stays when either keeps it.
  it.each([
    ["both let it go", "proceed", "proceed", true],
    ["the first keeps it", "stay", null, false],
    ["the second keeps it", "proceed", "stay", false],
  ] as const)("%s", (_, first, second, goes) => {
    const [a, b] = [holder(), holder()];
    const proceed = vi.fn();
    const stay = vi.fn();
    leaveWhenFree(proceed, stay);
    expect(a).toHaveLength(1);
    expect(b).toHaveLength(0);
    a[0]?.[first]?.();
    expect(b).toHaveLength(second === null ? 0 : 1);
    if (second !== null) b[0]?.[second]?.();
    expect(proceed).toHaveBeenCalledTimes(goes ? 1 : 0);
    expect(stay).toHaveBeenCalledTimes(goes ? 0 : 1);
  });
});

function Editor({ label }: { label: string }) {
  const hold = useLeaveHold(true, () => undefined);
  return (
    <section aria-label={label}>
      <LeaveQuestion hold={hold} />
    </section>
  );
}

describe("two editors with changes at once", () => {
  it("ask one after the other, and the way out waits for the second's Discard", () => {
    render(
      <I18nProvider>
        <Editor label="fields" />
        <Editor label="inventory" />
      </I18nProvider>,
    );
    const proceed = vi.fn();
    act(() => leaveWhenFree(proceed));
    const discardIn = (label: string) => fireEvent.click(screen.getByRole("region", { name: label }).querySelector(".btn-danger") as Element);
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    act(() => discardIn("fields"));
    expect(proceed).not.toHaveBeenCalled();
    expect(screen.getAllByRole("alert")).toHaveLength(1);
    act(() => discardIn("inventory"));
    expect(proceed).toHaveBeenCalledTimes(1);
  });
});

function SavingEditor({ save }: { save: () => Promise<boolean> }) {
  useSaveOnLeave(true, save);
  return null;
}

describe("an editor that saves when left", () => {
  // A save refused (the vault locked meanwhile) answers false: the way out is off, the text stays.
  it.each([
    ["made", true],
    ["refused", false],
  ])("lets a way out go only when its save was %s", async (_, made) => {
    render(<SavingEditor save={() => Promise.resolve(made)} />);
    const proceed = vi.fn();
    const stay = vi.fn();
    await act(async () => {
      leaveWhenFree(proceed, stay);
      await Promise.resolve();
    });
    expect(proceed).toHaveBeenCalledTimes(made ? 1 : 0);
    expect(stay).toHaveBeenCalledTimes(made ? 0 : 1);
  });
});
