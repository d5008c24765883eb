// The first-run wizard's rules: the checks before each step.
import type { SecretKind } from "../../lib/types";

export type WizardStep = "welcome" | "passphrase" | "unlock" | "first-secret" | "committing" | "done";

export const SHORT_PASSPHRASE = 12;

/** The catalogue key of what stops the passphrase step, or null when it may be left. */
export function passphraseStepError(input: {
  generate: boolean;
  savedConfirmed: boolean;
  typed: string;
  confirm: string;
}): string | null {
  if (input.generate) return input.savedConfirmed ? null : "onboarding.pass.confirmSaved";
  if (input.typed === "") return "onboarding.pass.empty";
  if (input.typed !== input.confirm) return "onboarding.pass.mismatch";
  return null;
}

/** A typed passphrase short enough to warn about (it still passes). */
export function isShortPassphrase(typed: string): boolean {
  return typed.length > 0 && typed.length < SHORT_PASSPHRASE;
}

/** The catalogue key of what is wrong with the first secret, or null. */
export function firstSecretError(name: string, value: string): string | null {
  if (name === "" || /\s/.test(name)) return "onboarding.secret.nameError";
  if (value === "") return "onboarding.secret.valueError";
  return null;
}

/** A failed commit as the first-secret step shows it. */
export function commitErrorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  try {
    return JSON.stringify(error) ?? String(error);
  } catch {
    return String(error);
  }
}

export const FIRST_SECRET_KINDS: readonly { kind: SecretKind; labelKey: string }[] = [
  { kind: "token", labelKey: "onboarding.secret.kind.token" },
  { kind: "api_key", labelKey: "onboarding.secret.kind.apiKey" },
  { kind: "password", labelKey: "onboarding.secret.kind.password" },
  { kind: "ssh_key", labelKey: "onboarding.secret.kind.sshKey" },
  { kind: "cert", labelKey: "onboarding.secret.kind.cert" },
  { kind: "generic", labelKey: "onboarding.secret.kind.generic" },
  { kind: "login", labelKey: "secrets.add.kind.login" },
  { kind: "database", labelKey: "secrets.add.kind.database" },
  { kind: "cloud", labelKey: "secrets.add.kind.cloud" },
  { kind: "env", labelKey: "secrets.add.kind.env" },
  { kind: "credit_card", labelKey: "secrets.add.kind.credit_card" },
  { kind: "identity", labelKey: "secrets.add.kind.identity" },
  { kind: "wifi", labelKey: "secrets.add.kind.wifi" },
  { kind: "secure_note", labelKey: "secrets.add.kind.secure_note" },
];
