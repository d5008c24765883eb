// The texts of the unlock method card and the repair flow, chosen from the native answers.
import { isUiIpcError, errorText } from "../../../lib/errors";
import type { Translate } from "../../../i18n";

export interface UnlockStatus {
  os: string;
  configured_mode: string;
  configured_biometric: boolean | null;
  keystore_entry_present: boolean | null;
  biometric_available: boolean;
}

export interface Capability {
  available: boolean;
  kind: string;
  reason: string | null;
}

export const NO_CAPABILITY: Capability = { available: false, kind: "none", reason: null };

export type SummaryTone = "good" | "warning" | "bad";

/** The summary line: the first rule that holds gives its catalogue key and tone. */
export function unlockSummary(status: UnlockStatus, capability: Capability | null): { key: string; tone: SummaryTone } {
  const macos = status.os === "macos";
  const available = macos && capability !== null && capability.available;
  const touch = available && capability.kind === "biometrics";
  const systemPassword = available && capability.kind === "passcode";
  const base = "settings.security.unlock.summary.";
  if (status.configured_mode !== "unknown" && status.configured_mode !== "keychain") {
    return { key: `${base}passphraseOnly`, tone: "warning" };
  }
  if (status.configured_mode !== "unknown" && status.keystore_entry_present === false) {
    return { key: `${base}entryMissing`, tone: "bad" };
  }
  if (status.keystore_entry_present === true && touch) return { key: `${base}touchId`, tone: "good" };
  if (status.keystore_entry_present === true && systemPassword) return { key: `${base}passcode`, tone: "good" };
  if (status.keystore_entry_present === true) return { key: `${base}noLocalAuth`, tone: "warning" };
  if (status.keystore_entry_present === false) return { key: `${base}noEntry`, tone: "warning" };
  return { key: `${base}unknown`, tone: "warning" };
}

export function unlockCapabilityText(capability: Capability | null, t: Translate): string {
  const base = "settings.security.unlock.kind.";
  if (capability === null) return t(`${base}probing`);
  if (!capability.available) return capability.reason ?? t(`${base}notAvailable`);
  if (capability.kind === "biometrics") return t(`${base}biometrics`);
  if (capability.kind === "passcode") return t(`${base}passcode`);
  return t(`${base}available`);
}

export function configuredModeText(mode: string, t: Translate): string {
  if (mode === "keychain") return t("settings.security.unlock.mode.keychain");
  if (mode === "no_keychain") return t("settings.security.unlock.mode.passphraseOnly");
  return t("settings.security.unlock.mode.notRecorded");
}

const OUTCOME_KEYS: Record<string, string> = {
  biometric: "biometric",
  device_only: "deviceOnly",
  secret_service: "secretService",
  file_vault: "fileVault",
  dpapi: "dpapi",
  no_keychain: "noKeychain",
};

export function unlockOutcomeText(outcome: string, t: Translate): string {
  const key = Object.hasOwn(OUTCOME_KEYS, outcome) ? OUTCOME_KEYS[outcome] : undefined;
  return key ? t(`settings.security.outcome.${key}`) : t("settings.security.outcome.other", { outcome });
}

/** Why the automatic repair fell back to the dialog; for the console only. */
export function restashFallbackReason(error: unknown): string {
  if (isUiIpcError(error)) {
    if (error.code === "bad_passphrase") return "Stored passphrase doesn't match the vault — type the current one.";
    if (error.code === "not_found") return "No stored passphrase yet — type the current one.";
    return `${error.kind}: ${error.message}`;
  }
  return errorText(error);
}
