// What the health page lists, computed from metadata and the daemon's reports only: no value is
// ever read here.
import { compileQuery, matchesCompiled, parseQuery } from "../../lib/query";
import { templateFor } from "../../lib/templates";
import type { Finding, SecretMeta, StrengthEntry, StrengthReport } from "../../lib/types";

const DAY_MS = 86_400_000;
export const ROTATION_WINDOW_DAYS = 14;
export const EXPIRY_WINDOW_DAYS = 30;

export const findingDisplayOrder = [
  "identity_in_purpose",
  "orphan_pair",
  "kind_mismatch",
  "pii_in_purpose",
  "template_gap",
] as const;

/** The query-language presets behind four of the sections. */
export const healthSectionQueries = {
  production: "is:prod -is:protected",
  unused: "is:unused",
  orphans: "is:orphan",
  untagged: "is:untagged",
} as const;

const compiledSectionQueries = {
  production: compileQuery(parseQuery(healthSectionQueries.production)),
  unused: compileQuery(parseQuery(healthSectionQueries.unused)),
  orphans: compileQuery(parseQuery(healthSectionQueries.orphans)),
  untagged: compileQuery(parseQuery(healthSectionQueries.untagged)),
};

export interface HealthInputs {
  secrets: readonly SecretMeta[];
  findings: readonly Finding[];
  rotation: readonly SecretMeta[];
  /** Every member name over all spaces; null when the vault has no space. */
  spaceMembership: ReadonlySet<string> | null;
  strength: StrengthReport | null;
  /** Breach counts by secret name; null when breach checking is off or nothing was checked. */
  breached: Readonly<Record<string, number>> | null;
  now?: number;
}

export interface ExpiringSecret {
  secret: SecretMeta;
  /** Days from now, truncated toward zero; negative once expired. */
  days: number;
}

export interface ReuseGroup {
  group: string;
  entries: StrengthEntry[];
}

export interface BreachedSecret {
  secret: SecretMeta;
  count: number;
}

export interface HealthModel {
  total: number;
  strengthChecked: number | null;
  findingsByDetector: Map<string, Finding[]>;
  highFindings: number;
  lowFindings: number;
  overdue: SecretMeta[];
  dueSoon: SecretMeta[];
  expiring: ExpiringSecret[];
  production: SecretMeta[];
  unused: SecretMeta[];
  orphans: SecretMeta[];
  untagged: SecretMeta[];
  twofa: SecretMeta[];
  weak: StrengthEntry[];
  reused: ReuseGroup[];
  breached: BreachedSecret[];
  /** False when the weak and reused lists are empty only for want of a report. */
  strengthAvailable: boolean;
}

const byName = (a: string, b: string) => a.localeCompare(b);

function isOtpKind(kind: string): boolean {
  return kind === "totp" || kind === "otp";
}

const loginTakesOtp = templateFor("login").fields.some((f) => isOtpKind(f.kind) || f.slug === "otp");

function lacksSecondFactor(secret: SecretMeta): boolean {
  if (secret.kind !== "login" || !loginTakesOtp) return false;
  return !(secret.fields ?? []).some((f) => isOtpKind(f.kind) || f.name === "otp" || f.name === "totp");
}

function expiringOf(secrets: readonly SecretMeta[], now: number): ExpiringSecret[] {
  const out: ExpiringSecret[] = [];
  for (const secret of secrets) {
    if (secret.deleted_at !== null || !secret.expires_at) continue;
    const at = Date.parse(secret.expires_at);
    if (Number.isNaN(at) || at - now > EXPIRY_WINDOW_DAYS * DAY_MS) continue;
    // `+ 0` keeps a truncated -0.5 day from reading as "-0".
    out.push({ secret, days: Math.trunc((at - now) / DAY_MS) + 0 });
  }
  return out.sort((a, b) => a.days - b.days || byName(a.secret.name, b.secret.name));
}

function reuseGroupsOf(entries: readonly StrengthEntry[]): ReuseGroup[] {
  const groups = new Map<string, StrengthEntry[]>();
  for (const entry of entries) {
    const id = entry.reuse_group;
    if (id === null || id === undefined || id === "") continue;
    const list = groups.get(id);
    if (list) list.push(entry);
    else groups.set(id, [entry]);
  }
  return [...groups]
    .filter(([, list]) => list.length > 1)
    .map(([group, list]) => ({ group, entries: list.sort((a, b) => byName(a.name, b.name)) }))
    .sort((a, b) => b.entries.length - a.entries.length || a.group.localeCompare(b.group));
}

export function buildHealthModel(inputs: HealthInputs): HealthModel {
  const now = inputs.now ?? Date.now();
  const { secrets, strength } = inputs;

  const findingsByDetector = new Map<string, Finding[]>(findingDisplayOrder.map((d) => [d, []]));
  let highFindings = 0;
  for (const finding of inputs.findings) {
    if (finding.confidence === "high") highFindings++;
    const list = findingsByDetector.get(finding.detector);
    if (list) list.push(finding);
    else findingsByDetector.set(finding.detector, [finding]);
  }

  const overdue: SecretMeta[] = [];
  const dueSoon: SecretMeta[] = [];
  for (const entry of inputs.rotation) {
    const days = entry.rotation?.days_remaining;
    if ((days ?? 0) < 0) overdue.push(entry);
    else if (typeof days === "number" && days <= ROTATION_WINDOW_DAYS) dueSoon.push(entry);
  }

  const production: SecretMeta[] = [];
  const unused: SecretMeta[] = [];
  const orphans: SecretMeta[] = [];
  const untagged: SecretMeta[] = [];
  const twofa: SecretMeta[] = [];
  const q = compiledSectionQueries;
  for (const secret of secrets) {
    if (matchesCompiled(secret, q.production, now)) production.push(secret);
    if (matchesCompiled(secret, q.unused, now)) unused.push(secret);
    if (!inputs.spaceMembership?.has(secret.name) && matchesCompiled(secret, q.orphans, now)) orphans.push(secret);
    if (matchesCompiled(secret, q.untagged, now)) untagged.push(secret);
    if (lacksSecondFactor(secret)) twofa.push(secret);
  }

  const weak = (strength?.entries ?? [])
    .filter((e) => e.bucket === "weak")
    .sort((a, b) => a.entropy_bits - b.entropy_bits || byName(a.name, b.name));

  const breachMap = inputs.breached;
  const breached: BreachedSecret[] = [];
  if (breachMap) {
    for (const secret of secrets) {
      const count = Object.hasOwn(breachMap, secret.name) ? (breachMap[secret.name] ?? 0) : 0;
      if (count > 0) breached.push({ secret, count });
    }
    breached.sort((a, b) => b.count - a.count || byName(a.secret.name, b.secret.name));
  }

  return {
    total: secrets.length,
    strengthChecked: strength ? strength.checked : null,
    findingsByDetector,
    highFindings,
    lowFindings: inputs.findings.length - highFindings,
    overdue,
    dueSoon,
    expiring: expiringOf(secrets, now),
    production,
    unused,
    orphans,
    untagged,
    twofa,
    weak,
    reused: strength ? reuseGroupsOf(strength.entries) : [],
    breached,
    strengthAvailable: strength !== null,
  };
}
