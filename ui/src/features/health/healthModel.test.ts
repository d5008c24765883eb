import { describe, expect, it } from "vitest";
import { translate } from "../../i18n/translate";
import type { Finding, SecretMeta, StrengthEntry } from "../../lib/types";
import { secret } from "../../test/secretFixture";
import { buildHealthModel, type HealthInputs } from "./healthModel";
import { healthCounts } from "./healthScore";
import { expiringRowText } from "./healthText";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const HOUR = 3_600_000;
const t = (key: string, values?: Record<string, unknown>) => translate("en", key, values);

function inputs(extra: Partial<HealthInputs> = {}): HealthInputs {
  return { secrets: [], findings: [], rotation: [], spaceMembership: null, strength: null, breached: null, now: NOW, ...extra };
}

function finding(name: string, detector: string, confidence: "high" | "low" = "high"): Finding {
  return { secret: name, detector: detector as Finding["detector"], confidence, detail: "d", fix: { fix: "retype", to: "login" } };
}

function strength(name: string, extra: Partial<StrengthEntry> = {}): StrengthEntry {
  return { name, bucket: "strong", entropy_bits: 80, length: 20, reuse_group: null, ...extra };
}

const rotating = (name: string, days: number | undefined): SecretMeta =>
  secret(name, {
    rotation: { interval_days: 30, next_due_at: "", last_rotated_at: "", days_remaining: days as number },
  });

const names = (list: readonly { name: string }[]) => list.map((s) => s.name);

describe("buildHealthModel", () => {
  it("groups findings by detector in display order, keeps scan order and counts confidences", () => {
    const model = buildHealthModel(
      inputs({
        findings: [
          finding("b", "template_gap", "low"),
          finding("a", "identity_in_purpose"),
          finding("c", "template_gap"),
          finding("x", "future_detector", "low"),
        ],
      }),
    );
    expect([...model.findingsByDetector.keys()]).toEqual([
      "identity_in_purpose",
      "orphan_pair",
      "kind_mismatch",
      "pii_in_purpose",
      "template_gap",
      "future_detector",
    ]);
    expect(model.findingsByDetector.get("template_gap")?.map((f) => f.secret)).toEqual(["b", "c"]);
    expect([model.highFindings, model.lowFindings]).toEqual([2, 2]);
  });

  it("splits rotation into overdue (a missing value counts as 0) and due soon", () => {
    const model = buildHealthModel(
      inputs({ rotation: [rotating("late", -3), rotating("today", 0), rotating("soon", 14), rotating("later", 15), rotating("none", undefined)] }),
    );
    expect(names(model.overdue)).toEqual(["late"]);
    expect(names(model.dueSoon)).toEqual(["today", "soon"]);
  });

  it.each<[string, number, number | null, string | null]>([
    ["12 hours past is today", -12 * HOUR, 0, "expires today"],
    ["36 hours past is one day ago", -36 * HOUR, -1, "expired 1d ago"],
    ["12 hours ahead is today", 12 * HOUR, 0, "expires today"],
    ["30 days ahead is listed", 30 * 24 * HOUR, 30, "expires in 30d"],
    ["just over 30 days ahead is not", 30 * 24 * HOUR + 1, null, null],
  ])("expiring: %s", (_, offset, days, label) => {
    const model = buildHealthModel(inputs({ secrets: [secret("s", { expires_at: new Date(NOW + offset).toISOString() })] }));
    if (days === null) {
      expect(model.expiring).toEqual([]);
      return;
    }
    expect(model.expiring.map((e) => e.days)).toEqual([days]);
    expect(Object.is(model.expiring[0]?.days, -0)).toBe(false);
    expect(expiringRowText(days, t)).toBe(label);
  });

  it("expiring skips trashed and undated secrets and sorts by days, then name", () => {
    const at = (days: number) => new Date(NOW + days * 24 * HOUR + HOUR).toISOString();
    const model = buildHealthModel(
      inputs({
        secrets: [
          secret("b", { expires_at: at(3) }),
          secret("a", { expires_at: at(3) }),
          secret("c", { expires_at: at(1) }),
          secret("bad", { expires_at: "not a date" }),
          secret("gone", { expires_at: at(1), deleted_at: "2026-03-01T00:00:00Z" }),
        ],
      }),
    );
    expect(model.expiring.map((e) => e.secret.name)).toEqual(["c", "a", "b"]);
  });

  it("lists logins without a second factor only", () => {
    const model = buildHealthModel(
      inputs({
        secrets: [
          secret("bare", { kind: "login" }),
          secret("totp", { kind: "login", fields: [{ name: "code", kind: "totp" }] }),
          secret("named", { kind: "login", fields: [{ name: "otp", kind: "text" }] }),
          secret("named-totp", { kind: "login", fields: [{ name: "totp", kind: "text" }] }),
          secret("user-only", { kind: "login", fields: [{ name: "username", kind: "text" }] }),
          secret("pw", { kind: "password" }),
        ],
      }),
    );
    expect(names(model.twofa)).toEqual(["bare", "user-only"]);
  });

  it.each<[string, Set<string> | null, string[]]>([
    ["without spaces every orphan stays", null, ["lone", "spaced"]],
    ["with spaces their members are left out", new Set(["spaced"]), ["lone"]],
  ])("orphans: %s", (_, spaceMembership, expected) => {
    const model = buildHealthModel(
      inputs({
        spaceMembership,
        secrets: [secret("lone"), secret("spaced"), secret("owned", { inventory: { project: "checkout" } })],
      }),
    );
    expect(names(model.orphans)).toEqual(expected);
  });

  it("sorts weak entries by entropy, groups reuse and counts distinct names", () => {
    const model = buildHealthModel(
      inputs({
        strength: {
          checked: 7,
          entries: [
            strength("w2", { bucket: "weak", entropy_bits: 30 }),
            strength("w1", { bucket: "weak", entropy_bits: 20 }),
            strength("w1", { bucket: "weak", entropy_bits: 20, field: "pin" }),
            strength("r-b", { reuse_group: "shared-2" }),
            strength("r-a", { reuse_group: "shared-2" }),
            strength("r-a", { reuse_group: "shared-2", field: "backup" }),
            strength("pair-1", { reuse_group: "shared-1" }),
            strength("pair-2", { reuse_group: "shared-1" }),
            strength("alone", { reuse_group: "shared-3" }),
            { name: "unshared", bucket: "strong", entropy_bits: 80, length: 20 },
          ],
        },
      }),
    );
    expect(model.weak.map((e) => e.name)).toEqual(["w1", "w1", "w2"]);
    expect(model.reused.map((g) => [g.group, g.entries.map((e) => e.name)])).toEqual([
      ["shared-2", ["r-a", "r-a", "r-b"]],
      ["shared-1", ["pair-1", "pair-2"]],
    ]);
    const counts = healthCounts(model);
    expect([counts.weak, counts.reused]).toEqual([2, 4]);
    expect(model.strengthChecked).toBe(7);
  });

  it("without a strength report has no weak or reused entries and marks it unavailable", () => {
    const model = buildHealthModel(inputs());
    expect([model.weak, model.reused, model.strengthAvailable, model.strengthChecked]).toEqual([[], [], false, null]);
  });

  it.each<[string, Record<string, number> | null, string[]]>([
    ["breach checking off counts nothing", null, []],
    ["breached secrets sort by count, then name", { b: 2, a: 2, c: 9, d: 0, gone: 5 }, ["c", "a", "b"]],
  ])("breached: %s", (_, breached, expected) => {
    const model = buildHealthModel(inputs({ breached, secrets: [secret("a"), secret("b"), secret("c"), secret("d")] }));
    expect(model.breached.map((b) => b.secret.name)).toEqual(expected);
    expect(healthCounts(model).breached).toBe(expected.length);
  });

  it("finds unprotected production, unused and untagged secrets through the query presets", () => {
    const model = buildHealthModel(
      inputs({
        secrets: [
          secret("prod", { env: "prod", tags: ["x"], last_used_at: "2026-03-09T00:00:00Z" }),
          secret("prod-safe", { env: "prod", never_reveal: true, tags: ["x"], last_used_at: "2026-03-09T00:00:00Z" }),
          secret("idle", { tags: ["x"], last_used_at: "2025-01-01T00:00:00Z" }),
        ],
      }),
    );
    expect(names(model.production)).toEqual(["prod"]);
    expect(names(model.unused)).toEqual(["idle"]);
    expect(names(model.untagged)).toEqual([]);
  });
});
