// Rules of the backup, restore and rotation cards: passphrase strength, what is still missing
// before each action may run, the default backup file name and the failure text.
import type { Translate } from "../../../i18n";
import { errorText, isLockedError } from "../../../lib/errors";

export const MIN_PASSPHRASE = 8;

export type StrengthLabel = "tooShort" | "weak" | "ok" | "strong" | "excellent";
export type StrengthTone = "bad" | "warn" | "good";

export interface PassphraseStrength {
  score: 0 | 1 | 2 | 3 | 4;
  label: StrengthLabel;
  tone: StrengthTone;
}

const LABELS: readonly StrengthLabel[] = ["tooShort", "weak", "ok", "strong", "excellent"];
const TONES: readonly StrengthTone[] = ["bad", "bad", "warn", "good", "good"];

/** Advice only: length steps at 8, 14 and 20, and one more for three kinds of characters. */
export function passphraseStrength(value: string): PassphraseStrength {
  let score = 0;
  if (value.length >= 8) score++;
  if (value.length >= 14) score++;
  if (value.length >= 20) score++;
  const classes = [/[a-z]/, /[A-Z]/, /[0-9]/, /[^a-zA-Z0-9]/].filter((re) => re.test(value)).length;
  if (classes >= 3) score = Math.min(4, score + 1);
  const s = score as PassphraseStrength["score"];
  return { score: s, label: LABELS[s] as StrengthLabel, tone: TONES[s] as StrengthTone };
}

/** Catalogue keys of what stops the export, in display order. */
export function exportMissing(dest: string, passphrase: string, confirm: string): string[] {
  const missing: string[] = [];
  if (dest === "") missing.push("settings.backup.missing.dest");
  missing.push(...newPassphraseMissing(passphrase, confirm, "settings.backup.missing.pass"));
  return missing;
}

/** Catalogue keys of what stops the restore. */
export function importMissing(src: string, passphrase: string): string[] {
  const missing: string[] = [];
  if (src === "") missing.push("settings.backup.missing.src");
  if (passphrase === "") missing.push("settings.backup.missing.importPass");
  return missing;
}

/** Catalogue keys of what stops the rotation. */
export function rotateMissing(passphrase: string, confirm: string): string[] {
  return newPassphraseMissing(passphrase, confirm, "settings.backup.missing.newPass");
}

function newPassphraseMissing(passphrase: string, confirm: string, tooShortKey: string): string[] {
  if (passphrase.length < MIN_PASSPHRASE) return [tooShortKey];
  if (passphrase !== confirm) return ["settings.backup.missing.confirm"];
  return [];
}

/** "wenvara-" + the local date as YYYYMMDD + ".wvbackup". */
export function defaultBackupName(now: Date = new Date()): string {
  const pad = (n: number) => String(n).padStart(2, "0");
  return `wenvara-${now.getFullYear()}${pad(now.getMonth() + 1)}${pad(now.getDate())}.wvbackup`;
}

export const BACKUP_EXTENSIONS = ["wvbackup", "json"];

export type BackupPolicy = "fail" | "skip" | "overwrite";
export const BACKUP_POLICIES: readonly BackupPolicy[] = ["fail", "skip", "overwrite"];

/** The text of a failed backup, restore or rotation. */
export function backupErrorText(error: unknown, t: Translate): string {
  return isLockedError(error) ? t("settings.backup.lockedError") : errorText(error);
}
