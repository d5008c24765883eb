import { describe, expect, it } from "vitest";
import { countdownSeconds, duplicateName, minutesSeconds, otpHalves, tickDelay } from "./detailModel";

describe("countdownSeconds", () => {
  it.each([
    [15_000, 0, 15],
    [15_000, 1, 15],
    [15_000, 14_001, 1],
    [15_000, 15_000, 0],
    [15_000, 20_000, 0],
  ])("expiry %i at %i shows %i", (expiresAt, now, seconds) => {
    expect(countdownSeconds(expiresAt, now)).toBe(seconds);
  });
});

describe("tickDelay", () => {
  it.each([
    [1_000, 1000],
    [1_001, 999],
    [1_999, 1],
  ])("at %i waits %i", (now, delay) => {
    expect(tickDelay(now)).toBe(delay);
  });
});

describe("duplicateName", () => {
  it.each<[string[], string]>([
    [[], "API_KEY_COPY"],
    [["API_KEY_COPY"], "API_KEY_COPY2"],
    [["API_KEY_COPY", "API_KEY_COPY2"], "API_KEY_COPY3"],
    [["API_KEY_COPY2"], "API_KEY_COPY"],
  ])("with %j takes %s", (existing, expected) => {
    expect(duplicateName("API_KEY", existing)).toBe(expected);
  });

  it("falls back to the time once every numbered copy is taken", () => {
    const taken = ["API_KEY_COPY", ...Array.from({ length: 998 }, (_, i) => `API_KEY_COPY${i + 2}`)];
    expect(duplicateName("API_KEY", taken, 1234)).toBe("API_KEY_COPY_1234");
  });
});

describe("otpHalves and minutesSeconds", () => {
  it.each<[string, [string, string]]>([
    ["123456", ["123", "456"]],
    ["1234567", ["1234", "567"]],
    ["", ["", ""]],
  ])("splits %s", (code, halves) => {
    expect(otpHalves(code)).toEqual(halves);
  });

  it.each([
    [0, "0:00"],
    [59.9, "0:59"],
    [125, "2:05"],
  ])("writes %d s as %s", (seconds, text) => {
    expect(minutesSeconds(seconds)).toBe(text);
  });
});
