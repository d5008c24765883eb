import { describe, expect, it } from "vitest";
import { generatePassphrase } from "./passphrase";

describe("generatePassphrase", () => {
  it("is 32 URL-safe characters without padding", () => {
    for (let i = 0; i < 20; i++) expect(generatePassphrase()).toMatch(/^[A-Za-z0-9_-]{32}$/);
  });

  it("uses the URL-safe alphabet for the bytes that need it", () => {
    // 0xfb 0xff ... encodes to "+/" in the standard alphabet.
    const fixed = () => new Uint8Array(24).fill(0xfb).map((b, i) => (i % 3 === 1 ? 0xff : b));
    const text = generatePassphrase(fixed);
    expect(text).toHaveLength(32);
    expect(text).not.toMatch(/[+/=]/);
    expect(text).toContain("-");
    expect(text).toContain("_");
  });

  it("wipes the random bytes it drew", () => {
    let drawn: Uint8Array | null = null;
    generatePassphrase((bytes) => {
      drawn = crypto.getRandomValues(bytes);
      return drawn;
    });
    expect(Array.from(drawn ?? [1])).toEqual(new Array(24).fill(0));
  });
});
