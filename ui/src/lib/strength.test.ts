import { describe, expect, it } from "vitest";
import { generatorBits, strengthTier, typedValueBits } from "./strength";

describe("generator estimate", () => {
  it.each([
    ["the starting options (62 characters, 24 long)", {}, 143],
    ["every class off counts 36 characters", { lowercase: false, uppercase: false, digits: false, symbols: false }, 124],
    ["all four classes", { symbols: true, length: 8 }, 50],
    ["digits only", { lowercase: false, uppercase: false, length: 10 }, 33],
    ["passphrase of the starting six words", { style: "passphrase" as const }, 78],
    ["passphrase of four words", { style: "passphrase" as const, words: 4 }, 52],
    ["missing members count as their starting values", { length: undefined, words: undefined }, 143],
  ])("%s", (_, options, bits) => {
    expect(generatorBits(options)).toBe(bits);
  });
});

describe("typed-value estimate", () => {
  it.each([
    ["", 0],
    ["aaaa", 19], // 4 * log2(26)
    ["aA1!", 26], // 4 * log2(95)
    ["日本", 10], // 2 code points from the "other" pool of 33
    ["12345678", 27],
  ])("%j", (value, bits) => {
    expect(typedValueBits(value)).toBe(bits);
  });
});

describe("strength tiers", () => {
  it.each([
    [0, "weak", 25],
    [59, "weak", 25],
    [60, "fair", 55],
    [89, "fair", 55],
    [90, "strong", 80],
    [119, "strong", 80],
    [120, "excellent", 100],
  ])("%d bits is %s", (bits, tier, percent) => {
    expect(strengthTier(bits)).toMatchObject({ tier, percent });
  });
});
