import { describe, expect, it } from "vitest";
import { firstSecretError, isShortPassphrase, passphraseStepError } from "./wizard";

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
