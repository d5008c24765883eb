// Completeness scan with its repairs, the strength report and the breach check.
import type { BreachReport, BreachSnapshot, Finding, HealthScan, StrengthReport } from "../types";
import { unread } from "./answerShape";
import * as a from "./answers";
import { call, orNull } from "./call";

export function secretHealthScan(): Promise<HealthScan> {
  return call("secret_health_scan", a.healthScan);
}

/** Applies one finding exactly as the scan returned it; resolves to the number of repair steps sent. */
export function secretHealthApply(args: { finding: Finding }): Promise<unknown> {
  return call("secret_health_apply", unread, { finding: args.finding });
}

export function secretStrengthReport(): Promise<StrengthReport> {
  return call("secret_strength_report", a.strengthReport);
}

/** `names` null checks every secret. */
export function breachCheck(args: { names?: string[] | null } = {}): Promise<BreachReport> {
  return call("breach_check", a.breachReport, { names: orNull(args.names) });
}

/** The last breach check, or null when none was recorded (the native side then gives no time). */
export async function breachLast(): Promise<BreachSnapshot | null> {
  const last = await call<{ checked_at: string | null; pwned: Record<string, number> } | null>("breach_last", a.breachSnapshot);
  return last === null || last.checked_at === null ? null : { checked_at: last.checked_at, pwned: last.pwned };
}
