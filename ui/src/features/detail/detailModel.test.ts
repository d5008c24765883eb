import { describe, expect, it } from "vitest";
import { duplicateName, minutesSeconds, otpHalves } from "./detailModel";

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
