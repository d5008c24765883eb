// Vault access: status, unlock and lock, first run, unlock methods, reveal and the clipboard.
import type { BiometricsCapability, Capabilities, RevealResult, SecretKind, UnlockMethodStatus, VaultStatus } from "../types";
import { nullable, num, record, unread } from "./answerShape";
import * as a from "./answers";
import { call, orNull } from "./call";

export type UnlockMethod = "biometric" | "keystore" | "interactive";

export function vaultStatus(): Promise<VaultStatus> {
  return call("vault_status", a.vaultStatus);
}

/** `passphrase` null unlocks with the stored passphrase. */
export function vaultUnlock(args: { passphrase: string | null; useTouchid: boolean }): Promise<null> {
  return call("vault_unlock", unread, { passphrase: args.passphrase, useTouchid: args.useTouchid });
}

export function vaultLock(): Promise<null> {
  return call("vault_lock", unread);
}

export function biometricsCapability(): Promise<BiometricsCapability> {
  return call("biometrics_capability", a.biometricsCapability);
}

export function capabilities(): Promise<Capabilities> {
  return call("capabilities", a.capabilities);
}

export interface FirstSecret {
  name: string;
  kind: SecretKind;
  value: string;
  purpose?: string;
}

export interface FirstRunResult {
  vault_initialized: boolean;
  unlock_outcome: string;
  first_secret_added: boolean;
  hooks_registered: boolean;
  mcp_registered: boolean;
}

export function firstRunCommit(args: {
  passphrase: string;
  unlockMethod: UnlockMethod;
  firstSecret?: FirstSecret | null;
}): Promise<FirstRunResult> {
  return call("first_run_commit", a.firstRunResult, {
    passphrase: args.passphrase,
    unlockMethod: args.unlockMethod,
    firstSecret: orNull(args.firstSecret),
  });
}

export function unlockMethodStatus(): Promise<UnlockMethodStatus> {
  return call("unlock_method_status", a.unlockMethodStatus);
}

export function restashKeychain(args: { passphrase: string; unlockMethod: UnlockMethod }): Promise<{ unlock_outcome: string }> {
  return call("restash_keychain", a.unlockOutcome, { passphrase: args.passphrase, unlockMethod: args.unlockMethod });
}

export function tryAutoRestash(args: { unlockMethod: UnlockMethod }): Promise<{ unlock_outcome: string }> {
  return call("try_auto_restash", a.unlockOutcome, { unlockMethod: args.unlockMethod });
}

export function rotatePassphrase(args: { newPassphrase: string; reason: string }): Promise<null> {
  return call("rotate_passphrase", unread, { newPassphrase: args.newPassphrase, reason: args.reason });
}

export function revealSecret(args: {
  name: string;
  reason: string;
  copyToClipboard: boolean;
  acknowledgedScreenCapture?: boolean;
  field?: string | null;
  liveOnly?: boolean;
}): Promise<RevealResult> {
  return call("reveal_secret", a.revealResult, {
    name: args.name,
    reason: args.reason,
    copyToClipboard: args.copyToClipboard,
    acknowledgedScreenCapture: args.acknowledgedScreenCapture ?? false,
    field: orNull(args.field),
    liveOnly: args.liveOnly ?? false,
  });
}

export function otpLiveStop(): Promise<null> {
  return call("otp_live_stop", unread);
}

export function clearClipboardIfOurs(args: { expectedChangeCount: number }): Promise<null> {
  return call("clear_clipboard_if_ours", unread, { expectedChangeCount: args.expectedChangeCount });
}

/**
 * Puts a text that is not a vault value (a generated passphrase) on the clipboard with the same
 * bookkeeping and automatic clearing as a copied value.
 */
export function copySensitiveText(args: { text: string }): Promise<{ clipboard_change_count: number | null }> {
  return call("copy_sensitive_text", record({ clipboard_change_count: nullable(num) }), { text: args.text });
}
