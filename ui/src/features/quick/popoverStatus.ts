import type { SecretMeta } from "../../lib/types/secret";

export const POPOVER_ERROR_MAX = 80;

/** A failure as the popover's status line shows it: the text, else its message, else its text form. */
export function popoverErrorText(error: unknown): string {
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string") return message;
  }
  return String(error);
}

/** Long status errors are cut to fit the popover's line. */
export function cutStatusError(text: string): string {
  return text.length > POPOVER_ERROR_MAX ? `${text.slice(0, POPOVER_ERROR_MAX)}…` : text;
}

/** Secrets whose rotation is overdue; one without rotation is not. */
export function overdueCount(secrets: readonly SecretMeta[]): number {
  return secrets.filter((s) => (s.rotation?.days_remaining ?? 0) < 0).length;
}
