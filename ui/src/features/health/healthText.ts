// The health page's generated texts: fix labels, row texts and the visit line.
import type { Translate } from "../../i18n/translate";
import { relativeTime } from "../../lib/dates";
import { templateFor } from "../../lib/templates";
import type { Finding } from "../../lib/types";
import { visitDelta, type VisitRecord } from "./healthScore";

function text(value: unknown): string {
  return typeof value === "string" ? value : "";
}

/** The title of a kind as the kind picker shows it. */
export function kindTitle(kind: unknown, t: Translate): string {
  return t(templateFor(text(kind)).titleKey);
}

/** A repair's identity while it runs: the secret, a colon and the detector. */
export function findingKey(finding: Finding): string {
  return `${finding.secret}:${finding.detector}`;
}

export function fixLabel(fix: Finding["fix"], t: Translate): string {
  switch (fix.fix) {
    case "extract_identity":
      return t("vaultHealth.fix.extract");
    case "merge_into":
      return t("vaultHealth.fix.merge", { target: text(fix.target) });
    case "redact_purpose":
      return t("vaultHealth.fix.redact");
    case "retype":
      return t("vaultHealth.fix.retype", { kind: kindTitle(fix.to, t) });
    case "collect_field":
      return t("vaultHealth.fix.collect", { field: text(fix.field) });
    default:
      return fix.fix;
  }
}

/** The confirmation's body, one paragraph per entry. */
export function repairPreviewLines(finding: Finding, t: Translate): string[] {
  const { fix, secret: name } = finding;
  const purposeLine = () => {
    const after = text(fix.purpose_after);
    return after === "" ? t("vaultHealth.confirm.purposeCleared") : t("vaultHealth.confirm.purposeAfter", { text: after });
  };
  switch (fix.fix) {
    case "extract_identity": {
      const lines = [t("vaultHealth.confirm.extract", { name, field: text(fix.field) })];
      if (text(fix.retype_to) !== "") lines.push(t("vaultHealth.confirm.extractRetype", { kind: kindTitle(fix.retype_to, t) }));
      lines.push(purposeLine());
      return lines;
    }
    case "redact_purpose":
      return [t("vaultHealth.confirm.redact", { name }), purposeLine()];
    case "merge_into":
      return [t("vaultHealth.confirm.merge", { name, target: text(fix.target), field: text(fix.field) })];
    case "retype":
      return [t("vaultHealth.confirm.retype", { name, kind: kindTitle(fix.to, t) })];
    default:
      return [];
  }
}

export function rotationRowText(days: number | undefined, t: Translate): string {
  const d = days ?? 0;
  if (d < 0) return t("vaultHealth.rotation.overdueBy", { days: -d });
  if (d === 0) return t("vaultHealth.rotation.today");
  return t("vaultHealth.rotation.dueIn", { days: d });
}

export function expiringRowText(days: number, t: Translate): string {
  if (days < 0) return t("model.health.expiring.expiredAgo", { days: -days });
  if (days === 0) return t("model.health.expiring.today");
  return t("model.health.expiring.inDays", { days });
}

export function visitLine(
  previous: VisitRecord | null,
  current: VisitRecord,
  t: Translate,
  locale: string,
  now: number = Date.now(),
): string {
  if (previous === null) return t("vaultHealth.visit.first");
  const at = new Date(previous.at);
  const when = Number.isNaN(at.getTime()) ? String(previous.at) : relativeTime(at.toISOString(), locale, now);
  const { resolved, added, scoreDelta } = visitDelta(previous, current);
  if (resolved === 0 && added === 0 && scoreDelta === 0) return t("vaultHealth.visit.same", { when });
  const delta = scoreDelta > 0 ? `+${scoreDelta}` : String(scoreDelta);
  return t("vaultHealth.visit.diff", { when, delta, resolved, added });
}
