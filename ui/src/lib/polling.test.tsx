import { act, render, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { resetVisibility, setVisibility } from "../test/visibility";
import { useState, type ReactNode } from "react";
import { createRunSequence, keepIfSame, PollsHeldContext, sameJson, usePolling, useSequencedPolling } from "./polling";

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
});

function poll(callback: () => unknown, interval = 1000, enabled = true) {
  return renderHook(({ cb, ms, on }) => usePolling(cb, ms, on), {
    initialProps: { cb: callback, ms: interval, on: enabled },
  });
}

describe("usePolling", () => {
  it("runs at once and then every interval", () => {
    const callback = vi.fn();
    poll(callback);
    expect(callback).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(3000);
    expect(callback).toHaveBeenCalledTimes(4);
  });

  it("starts at once when mounted hidden and keeps its interval until a visibility change", () => {
    setVisibility("hidden");
    const callback = vi.fn();
    poll(callback);
    expect(callback).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(2000);
    expect(callback).toHaveBeenCalledTimes(3);
  });

  it("stops while hidden and runs at once when shown again", () => {
    const callback = vi.fn();
    poll(callback);
    act(() => setVisibility("hidden"));
    vi.advanceTimersByTime(5000);
    expect(callback).toHaveBeenCalledTimes(1);
    act(() => setVisibility("visible"));
    expect(callback).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(1000);
    expect(callback).toHaveBeenCalledTimes(3);
  });

  it("calls nothing extra on focus while its timer runs", () => {
    const callback = vi.fn();
    poll(callback);
    window.dispatchEvent(new Event("focus"));
    expect(callback).toHaveBeenCalledTimes(1);
  });

  it("calls the newest callback without restarting the timer", () => {
    const first = vi.fn();
    const second = vi.fn();
    const hook = poll(first);
    vi.advanceTimersByTime(600);
    hook.rerender({ cb: second, ms: 1000, on: true });
    vi.advanceTimersByTime(400);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).toHaveBeenCalledTimes(1);
  });

  it("restarts on a new interval and stops when disabled or unmounted", () => {
    const callback = vi.fn();
    const hook = poll(callback);
    hook.rerender({ cb: callback, ms: 500, on: true });
    expect(callback).toHaveBeenCalledTimes(2);
    hook.rerender({ cb: callback, ms: 500, on: false });
    vi.advanceTimersByTime(5000);
    expect(callback).toHaveBeenCalledTimes(2);
    act(() => setVisibility("visible"));
    expect(callback).toHaveBeenCalledTimes(2);
    hook.rerender({ cb: callback, ms: 500, on: true });
    expect(callback).toHaveBeenCalledTimes(3);
    hook.unmount();
    vi.advanceTimersByTime(5000);
    expect(callback).toHaveBeenCalledTimes(3);
  });

  it("sends nothing while held, not even when shown again, and runs at once when the hold lifts", () => {
    const callback = vi.fn();
    let held = false;
    const wrapper = ({ children }: { children: ReactNode }) => <PollsHeldContext value={held}>{children}</PollsHeldContext>;
    const hook = renderHook(() => usePolling(callback, 1000), { wrapper });
    expect(callback).toHaveBeenCalledTimes(1);
    held = true;
    hook.rerender();
    vi.advanceTimersByTime(5000);
    act(() => setVisibility("visible"));
    window.dispatchEvent(new Event("focus"));
    expect(callback).toHaveBeenCalledTimes(1);
    held = false;
    hook.rerender();
    expect(callback).toHaveBeenCalledTimes(2);
    vi.advanceTimersByTime(1000);
    expect(callback).toHaveBeenCalledTimes(3);
  });
});

describe("run numbers", () => {
  it("drop a reply older than the last one applied", () => {
    const runs = createRunSequence();
    const first = runs.next();
    const second = runs.next();
    expect(runs.accept(second)).toBe(true);
    expect(runs.accept(first)).toBe(false);
    expect(runs.accept(runs.next())).toBe(true);
  });

  it("keep the newer reply when an older poll finishes last", async () => {
    const resolvers: ((value: string) => void)[] = [];
    const applied: string[] = [];
    renderHook(() =>
      useSequencedPolling(
        () => new Promise<string>((resolve) => resolvers.push(resolve)),
        (value) => applied.push(value),
        1000,
      ),
    );
    vi.advanceTimersByTime(1000);
    expect(resolvers).toHaveLength(2);
    await act(async () => {
      resolvers[1]?.("locked");
      resolvers[0]?.("unlocked");
    });
    expect(applied).toEqual(["locked"]);
  });

  it("report a failure only when it is the newest outcome", async () => {
    const settle: { ok: (v: string) => void; fail: (e: unknown) => void }[] = [];
    const applied: string[] = [];
    const errors: unknown[] = [];
    renderHook(() =>
      useSequencedPolling(
        () => new Promise<string>((ok, fail) => settle.push({ ok, fail })),
        (value) => applied.push(value),
        1000,
        true,
        (error) => errors.push(error),
      ),
    );
    vi.advanceTimersByTime(1000);
    await act(async () => {
      settle[1]?.ok("fresh");
      settle[0]?.fail("late failure");
    });
    expect(applied).toEqual(["fresh"]);
    expect(errors).toEqual([]);
  });

  it("hands an unchanged reply over as the object it applied before, so nothing below renders again", async () => {
    const replies = [
      [{ id: "a", tags: ["x"] }],
      [{ tags: ["x"], id: "a" }],
      [{ id: "a", tags: ["y"] }],
    ];
    type Rows = { id: string; tags: string[] }[];
    const seen: Rows[] = [];
    function Rows({ rows }: { rows: Rows }) {
      seen.push(rows);
      return null;
    }
    function Screen() {
      const [rows, setRows] = useState<Rows>([]);
      useSequencedPolling(() => Promise.resolve(replies.shift() ?? []), setRows, 1000);
      return <Rows rows={rows} />;
    }
    render(<Screen />);
    await act(async () => {});
    expect(seen.at(-1)).toEqual([{ id: "a", tags: ["x"] }]);
    const rendered = seen.length;
    await act(async () => {
      vi.advanceTimersByTime(1000);
    });
    expect(seen).toHaveLength(rendered);
    await act(async () => {
      vi.advanceTimersByTime(1000);
    });
    expect(seen).toHaveLength(rendered + 1);
    expect(seen.at(-1)).toEqual([{ id: "a", tags: ["y"] }]);
  });
});

describe("sameJson", () => {
  const error = new Error("one");
  it.each([
    ["equal primitives", 1, 1, true],
    ["NaN", NaN, NaN, true],
    ["different primitives", "a", "b", false],
    ["null against an object", null, {}, false],
    ["nested records in another key order", { a: 1, b: { c: [1, { d: null }] } }, { b: { c: [1, { d: null }] }, a: 1 }, true],
    ["a differing nested value", { a: { b: [1, 2] } }, { a: { b: [1, 3] } }, false],
    ["a missing key against an undefined one", { a: undefined }, { b: undefined }, false],
    ["an extra key", { a: 1 }, { a: 1, b: 2 }, false],
    ["arrays of another length", [1, 2], [1, 2, 3], false],
    ["an array against a record", [], {}, false],
    ["two errors with other messages", error, new Error("two"), false],
    ["the same error", error, error, true],
  ])("%s", (_name, a, b, expected) => {
    expect(sameJson(a, b)).toBe(expected);
    expect(sameJson(b, a)).toBe(expected);
  });

  it("keepIfSame returns the previous object only when equal", () => {
    const previous = { a: [1] };
    expect(keepIfSame(previous, { a: [1] })).toBe(previous);
    const changed = { a: [2] };
    expect(keepIfSame(previous, changed)).toBe(changed);
  });
});
