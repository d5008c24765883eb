import { describe, expect, it } from "vitest";
import { translate } from "../../i18n";
import { formatChord } from "./formatChord";
import {
  configuredModeText,
  restashFallbackReason,
  unlockCapabilityText,
  unlockOutcomeText,
  unlockSummary,
  type Capability,
  type UnlockStatus,
} from "./security/unlockText";
import { tabFromHash } from "./tabs";

const t = (key: string, values?: Readonly<Record<string, unknown>>) => translate("en", key, values);

describe("tabFromHash", () => {
  it.each([
    ["#security", "security"],
    ["#devices", "devices"],
    ["#about", "about"],
    ["#contacts", "contacts"],
    ["", null],
    ["#", null],
    ["#Security", null],
    ["#nowhere", null],
    ["security", null],
  ])("%j → %j", (hash, tab) => {
    expect(tabFromHash(hash)).toBe(tab);
  });
});

describe("unlockSummary", () => {
  const base: UnlockStatus = {
    os: "linux",
    configured_mode: "keychain",
    configured_biometric: null,
    keystore_entry_present: true,
    biometric_available: false,
  };
  const touch: Capability = { available: true, kind: "biometrics", reason: null };
  const passcode: Capability = { available: true, kind: "passcode", reason: null };
  const mac = { os: "macos" };
  it.each<[string, Partial<UnlockStatus>, Capability | null, string, string]>([
    ["passphrase only whatever the store holds", { configured_mode: "no_keychain" }, touch, "passphraseOnly", "warning"],
    ["passphrase only, entry missing", { configured_mode: "no_keychain", keystore_entry_present: false }, null, "passphraseOnly", "warning"],
    ["configured but missing", { keystore_entry_present: false }, touch, "entryMissing", "bad"],
    ["touch on macOS", { ...mac }, touch, "touchId", "good"],
    ["system password on macOS", { ...mac }, passcode, "passcode", "good"],
    ["touch capability off macOS", {}, touch, "noLocalAuth", "warning"],
    ["passcode capability off macOS", {}, passcode, "noLocalAuth", "warning"],
    ["unavailable capability on macOS", { ...mac }, { ...touch, available: false }, "noLocalAuth", "warning"],
    ["unknown mode, entry present", { configured_mode: "unknown" }, null, "noLocalAuth", "warning"],
    ["unknown mode, no entry", { configured_mode: "unknown", keystore_entry_present: false }, null, "noEntry", "warning"],
    ["unknown mode, no probe", { configured_mode: "unknown", keystore_entry_present: null }, null, "unknown", "warning"],
    ["keychain mode, no probe", { keystore_entry_present: null }, touch, "unknown", "warning"],
  ])("%s", (_, patch, capability, key, tone) => {
    expect(unlockSummary({ ...base, ...patch }, capability)).toEqual({
      key: `settings.security.unlock.summary.${key}`,
      tone,
    });
  });
});

describe("unlock texts", () => {
  it.each<[Capability | null, string]>([
    [null, "Probing…"],
    [{ available: false, kind: "none", reason: null }, "Not available — passphrase only"],
    [{ available: false, kind: "none", reason: "no polkit agent" }, "no polkit agent"],
    [{ available: true, kind: "biometrics", reason: null }, "Yes (Touch ID prompt at unlock)"],
    [{ available: true, kind: "passcode", reason: "ignored" }, "System password (Touch ID not enrolled)"],
    [{ available: true, kind: "none", reason: null }, "Available"],
  ])("capability %j", (capability, text) => {
    expect(unlockCapabilityText(capability, t)).toBe(text);
  });

  it.each([
    ["keychain", "OS keychain"],
    ["no_keychain", "Passphrase only"],
    ["unknown", "Not recorded (no install marker)"],
    ["", "Not recorded (no install marker)"],
  ])("mode %j", (mode, text) => {
    expect(configuredModeText(mode, t)).toBe(text);
  });

  it.each([
    ["biometric", "Stored under a biometric ACL."],
    ["device_only", "Stored device-only (no biometric prompt)."],
    ["secret_service", "Stored via the secret-service keystore."],
    ["file_vault", "Stored in the file-backed vault."],
    ["dpapi", "Stored under DPAPI for this user."],
    ["no_keychain", "Keystore entry removed; passphrase will be requested each session."],
    ["toString", "Outcome: toString."],
    ["quantum", "Outcome: quantum."],
  ])("outcome %j", (outcome, text) => {
    expect(unlockOutcomeText(outcome, t)).toBe(text);
  });

  it.each<[unknown, string]>([
    [{ code: "bad_passphrase", kind: "daemon", message: "x" }, "Stored passphrase doesn't match the vault — type the current one."],
    [{ code: "not_found", kind: "keystore", message: "x" }, "No stored passphrase yet — type the current one."],
    [{ code: "io", kind: "keystore", message: "secret service gone" }, "keystore: secret service gone"],
    ["bridge closed", "bridge closed"],
  ])("fallback reason %j", (error, text) => {
    expect(restashFallbackReason(error)).toBe(text);
  });
});

describe("formatChord", () => {
  it.each([
    ["CmdOrCtrl+Shift+Space", "Linux x86_64", "Ctrl+Shift+Space"],
    ["CmdOrCtrl+Alt+Space", "Win32", "Ctrl+Alt+Space"],
    ["CmdOrCtrl+Shift+Space", "MacIntel", "⌘⇧Space"],
    ["CmdOrCtrl+Alt+K", "macintosh", "⌘⌥K"],
    ["CmdOrCtrl+Shift", "Linux", "Ctrl+Shift"],
    ["F12", "Linux", "F12"],
    ["Meta+Space", "Linux", "Meta+Space"],
    ["Strg+Umschalt+Leertaste", "MacIntel", "Strg+Umschalt+Leertaste"],
    ["Press Super+Shift+Space", "Linux", "Press Super+Shift+Space"],
  ])("%j on %j", (chord, platform, text) => {
    expect(formatChord(chord, platform)).toBe(text);
  });
});
