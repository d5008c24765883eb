import { describe, expect, it } from "vitest";
import { copyStateFrom, countdownSeconds, liveRefreshAt, msUntil, revealHideAt, revealStateFrom, tickDelay, type RevealState } from "./revealTiming";
import type { RevealResult } from "./types";

// A whole second, so that reply times in seconds convert exactly.
const T = Date.parse("2026-03-10T12:00:00Z");
const at = (ms: number) => T + ms;

describe("revealHideAt", () => {
  it.each<[string, Pick<RevealState, "totpExpiresAt" | "otpLiveUntil">, number]>([
    ["a plain value", {}, at(15_000)],
    ["a code without a live window, even one expiring later", { totpExpiresAt: at(20_000) }, at(15_000)],
    ["a live window without the code's expiry", { otpLiveUntil: at(42_000) }, at(15_000)],
    ["a live code expiring well within 15 s", { totpExpiresAt: at(10_000), otpLiveUntil: at(42_000) }, at(15_000)],
    ["a live code whose grace ends exactly at 15 s", { totpExpiresAt: at(14_200), otpLiveUntil: at(42_000) }, at(15_000)],
    ["a live code whose grace ends 1 ms after 15 s", { totpExpiresAt: at(14_201), otpLiveUntil: at(42_000) }, at(15_001)],
    ["a live code expiring after 15 s", { totpExpiresAt: at(20_000), otpLiveUntil: at(42_000) }, at(20_800)],
    ["a live window that ends right now", { totpExpiresAt: at(20_000), otpLiveUntil: at(0) }, at(15_000)],
    ["a live window with 1 ms left", { totpExpiresAt: at(20_000), otpLiveUntil: at(1) }, at(20_800)],
  ])("%s", (_, live, hideAt) => {
    expect(revealHideAt(live, T)).toBe(hideAt);
  });
});

describe("revealStateFrom", () => {
  const reply = (parts: Partial<RevealResult>): RevealResult => ({
    value: null,
    clipboard_change_count: null,
    totp_period: null,
    totp_expires_at: null,
    otp_live_until: null,
    ...parts,
  });

  it.each<[string, string | undefined, RevealResult, RevealState]>([
    ["a plain value with nothing shown", undefined, reply({}), { name: "API_KEY", value: "", shownAt: T, expiresAt: at(15_000) }],
    [
      "a live code, times in ms",
      "totp",
      reply({ value: "123456", totp_period: 30, totp_expires_at: T / 1000 + 20, otp_live_until: T / 1000 + 42 }),
      { name: "API_KEY", field: "totp", value: "123456", shownAt: T, totpPeriod: 30, totpExpiresAt: at(20_000), otpLiveUntil: at(42_000), expiresAt: at(20_800) },
    ],
    [
      "a live window without a code expiry, which is dropped",
      "totp",
      reply({ value: "123456", otp_live_until: T / 1000 + 42 }),
      { name: "API_KEY", field: "totp", value: "123456", shownAt: T, expiresAt: at(15_000) },
    ],
  ])("%s", (_, field, result, state) => {
    expect(revealStateFrom("API_KEY", field, result, T)).toStrictEqual(state);
  });
});

describe("liveRefreshAt", () => {
  const expiry = at(10_000);
  it.each<[string, Pick<RevealState, "totpExpiresAt" | "otpLiveUntil">, number | null]>([
    ["no live window", { totpExpiresAt: expiry }, null],
    ["no code expiry", { otpLiveUntil: at(60_000) }, null],
    ["plenty of window left", { totpExpiresAt: expiry, otpLiveUntil: at(60_000) }, expiry + 400],
    ["exactly 1.5 s left after the refresh", { totpExpiresAt: expiry, otpLiveUntil: expiry + 400 + 1_500 }, expiry + 400],
    ["1 ms short of 1.5 s", { totpExpiresAt: expiry, otpLiveUntil: expiry + 400 + 1_499 }, null],
    ["a window that ended before the code", { totpExpiresAt: expiry, otpLiveUntil: at(5_000) }, null],
  ])("%s", (_, live, refreshAt) => {
    expect(liveRefreshAt(live)).toBe(refreshAt);
  });
});

describe("copyStateFrom", () => {
  it.each<[string | undefined, object]>([
    [undefined, { name: "API_KEY", expiresAt: at(20_000) }],
    ["username", { name: "API_KEY", field: "username", expiresAt: at(20_000) }],
  ])("field %s is marked for 20 s", (field, state) => {
    expect(copyStateFrom("API_KEY", field, T)).toStrictEqual(state);
  });
});

describe("msUntil", () => {
  it.each([
    [at(10), T, 10],
    [T, T, 0],
    [T, at(5), 0],
  ])("until %i at %i waits %i", (target, now, delay) => {
    expect(msUntil(target, now)).toBe(delay);
  });
});

describe("countdownSeconds", () => {
  it.each([
    [15_000, 0, 15],
    [15_000, 1, 15],
    [15_000, 13_999, 2],
    [15_000, 14_000, 1],
    [15_000, 14_001, 1],
    [15_000, 14_999, 1],
    [15_000, 15_000, 0],
    [15_000, 20_000, 0],
  ])("expiry %i at %i shows %i", (expiresAt, now, seconds) => {
    expect(countdownSeconds(expiresAt, now)).toBe(seconds);
  });
});

describe("tickDelay", () => {
  it.each([
    [0, 1000],
    [1_000, 1000],
    [1_001, 999],
    [1_999, 1],
    [at(250), 750],
    [-1, 1],
    [-1_000, 1000],
  ])("at %i waits %i", (now, delay) => {
    expect(tickDelay(now)).toBe(delay);
  });
});
