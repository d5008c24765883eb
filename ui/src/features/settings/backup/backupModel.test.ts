import { describe, expect, it } from "vitest";
import { generatePassphrase } from "../../../lib/passphrase";
import { defaultBackupName, exportMissing, importMissing, passphraseStrength, rotateMissing } from "./backupModel";

describe("passphraseStrength", () => {
  it.each([
    ["", 0, "tooShort", "bad"],
    ["abcdefg", 0, "tooShort", "bad"],
    ["aB3", 1, "weak", "bad"],
    ["abcdefgh", 1, "weak", "bad"],
    ["abcdefghijklmn", 2, "ok", "warn"],
    ["abcdef12345!@#", 3, "strong", "good"],
    ["abcdefghijklmnopqrst", 3, "strong", "good"],
    ["abcdefghijklmnopqr1!", 4, "excellent", "good"],
  ])("%j scores %i", (value, score, label, tone) => {
    expect(passphraseStrength(value)).toEqual({ score, label, tone });
  });
});

describe("missing items", () => {
  it.each<[string, [string, string, string], string[]]>([
    ["nothing given", ["", "", ""], ["settings.backup.missing.dest", "settings.backup.missing.pass"]],
    ["7 characters", ["/b", "1234567", "1234567"], ["settings.backup.missing.pass"]],
    ["8 characters, empty confirmation", ["/b", "12345678", ""], ["settings.backup.missing.confirm"]],
    ["differing confirmation", ["/b", "12345678", "12345679"], ["settings.backup.missing.confirm"]],
    ["ready", ["/b", "12345678", "12345678"], []],
  ])("export: %s", (_, [dest, pass, confirm], expected) => {
    expect(exportMissing(dest, pass, confirm)).toEqual(expected);
  });

  it("a generated passphrase in both fields leaves only the destination", () => {
    const generated = generatePassphrase();
    expect(exportMissing("", generated, generated)).toEqual(["settings.backup.missing.dest"]);
    expect(rotateMissing(generated, generated)).toEqual([]);
  });

  it.each<[string, [string, string], string[]]>([
    ["nothing given", ["", ""], ["settings.backup.missing.src", "settings.backup.missing.importPass"]],
    ["any non-empty passphrase", ["/b", "x"], []],
  ])("restore: %s", (_, [src, pass], expected) => {
    expect(importMissing(src, pass)).toEqual(expected);
  });

  it.each<[string, [string, string], string[]]>([
    ["too short", ["short", "short"], ["settings.backup.missing.newPass"]],
    ["unconfirmed", ["long enough", "long enougH"], ["settings.backup.missing.confirm"]],
  ])("rotation: %s", (_, [pass, confirm], expected) => {
    expect(rotateMissing(pass, confirm)).toEqual(expected);
  });
});

describe("defaultBackupName", () => {
  it("uses the local date with zero padding", () => {
    expect(defaultBackupName(new Date(2026, 0, 5, 23, 59))).toBe("wenvara-20260105.wvbackup");
  });
});
