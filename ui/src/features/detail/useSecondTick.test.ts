import { act, renderHook } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { useSecondTick } from "./useSecondTick";

const T = 1_700_000_000_000;

describe("useSecondTick", () => {
  beforeEach(() => {
    vi.useFakeTimers({ now: T });
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it("counts from the moment given, not from when it was first drawn", () => {
    const { result, rerender } = renderHook(({ since }) => useSecondTick(since), { initialProps: { since: null as number | null } });
    vi.setSystemTime(T + 2_300);
    rerender({ since: T + 2_300 });
    expect(result.current).toBe(T + 2_300);
  });

  it("moves on each whole second while counting, and stands still once stopped", () => {
    const { result, rerender } = renderHook(({ since }) => useSecondTick(since), { initialProps: { since: T as number | null } });
    act(() => {
      vi.advanceTimersByTime(1_000);
    });
    expect(result.current).toBe(T + 1_000);
    rerender({ since: null });
    act(() => {
      vi.advanceTimersByTime(5_000);
    });
    expect(result.current).toBe(T + 1_000);
  });
});
