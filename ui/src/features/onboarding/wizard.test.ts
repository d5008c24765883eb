import { describe, expect, it } from "vitest";
import { firstSecretError, generatePassphrase, isShortPassphrase, passphraseStepError } from "./wizard";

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
});

describe("passphrase step", () => {
  it.each<[string, Parameters<typeof passphraseStepError>[0], string | null]>([
    ["generated, not confirmed saved", { generate: true, savedConfirmed: false, typed: "", confirm: "" }, "onboarding.pass.confirmSaved"],
    ["generated and saved", { generate: true, savedConfirmed: true, typed: "", confirm: "" }, null],
    ["typed and empty", { generate: false, savedConfirmed: true, typed: "", confirm: "" }, "onboarding.pass.empty"],
    ["typed and different", { generate: false, savedConfirmed: false, typed: "abc", confirm: "abd" }, "onboarding.pass.mismatch"],
    ["typed, short and matching", { generate: false, savedConfirmed: false, typed: "elevenchars", confirm: "elevenchars" }, null],
  ])("%s", (_, input, error) => {
    expect(passphraseStepError(input)).toBe(error);
  });

  it.each<[string, boolean]>([
    ["", false],
    ["a", true],
    ["elevenchars", true],
    ["twelve chars", false],
  ])("%j is short: %s", (typed, short) => {
    expect(isShortPassphrase(typed)).toBe(short);
  });
});

describe("first secret", () => {
  it.each<[string, string, string | null]>([
    ["", "v", "onboarding.secret.nameError"],
    ["GITHUB TOKEN", "v", "onboarding.secret.nameError"],
    ["TAB\tNAME", "v", "onboarding.secret.nameError"],
    ["GITHUB_TOKEN", "", "onboarding.secret.valueError"],
    ["GITHUB_TOKEN", " ", null],
  ])("%j with value %j", (name, value, error) => {
    expect(firstSecretError(name, value)).toBe(error);
  });
});
