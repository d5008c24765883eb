import { describe, expect, it } from "vitest";
import { translate } from "../../i18n/translate";
import type { Finding } from "../../lib/types";
import {
  healthCategories,
  healthPenalty,
  healthScore,
  LAST_VISIT_KEY,
  readLastVisit,
  saveLastVisit,
  visitDelta,
  type HealthCounts,
  type VisitRecord,
} from "./healthScore";
import { fixLabel, repairPreviewLines, rotationRowText, visitLine } from "./healthText";

const t = (key: string, values?: Record<string, unknown>) => translate("en", key, values);
const NOW = Date.parse("2026-03-10T12:00:00Z");

function counts(extra: Partial<HealthCounts> = {}): HealthCounts {
  const zero = Object.fromEntries(healthCategories.map((c) => [c, 0])) as HealthCounts;
  return { ...zero, ...extra };
}

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const data = new Map(Object.entries(initial));
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (k) => data.get(k) ?? null,
    key: (i) => [...data.keys()][i] ?? null,
    removeItem: (k) => void data.delete(k),
    setItem: (k, v) => void data.set(k, v),
  };
}

describe("healthScore", () => {
  it.each<[string, Partial<HealthCounts>, number, number, number]>([
    ["an empty vault", { production: 3 }, 0, 0, 100],
    ["ten unprotected production secrets of ten", { production: 10 }, 10, 13, 87],
    ["five of ten", { production: 5 }, 10, 6.5, 94],
    ["a count above the total costs the weight once", { highFindings: 40 }, 10, 18, 82],
    ["every category in full", Object.fromEntries(healthCategories.map((c) => [c, 5])), 5, 100, 0],
  ])("%s", (_, extra, total, penalty, score) => {
    expect(healthPenalty(counts(extra), total)).toBeCloseTo(penalty, 10);
    expect(healthScore(counts(extra), total)).toBe(score);
  });
});

describe("last visit record", () => {
  const good = { at: NOW, score: 80, counts: counts({ weak: 2 }) };

  it.each<[string, string | null, VisitRecord | null]>([
    ["absent", null, null],
    ["not JSON", "{oops", null],
    ["a JSON text that is no object", "42", null],
    ["`at` not a number", JSON.stringify({ ...good, at: "yesterday" }), null],
    ["`score` missing", JSON.stringify({ at: NOW, counts: good.counts }), null],
    ["`counts` missing", JSON.stringify({ at: NOW, score: 80 }), null],
    [
      "odd counts read as 0",
      JSON.stringify({ at: NOW, score: 80, counts: { weak: 2, overdue: "3", unused: null } }),
      { at: NOW, score: 80, counts: counts({ weak: 2 }) },
    ],
  ])("reads %s", (_, stored, expected) => {
    const store = memoryStorage(stored === null ? {} : { [LAST_VISIT_KEY]: stored });
    expect(readLastVisit(store)).toEqual(expected);
  });

  it("reads a failing storage as a first visit", () => {
    const store = memoryStorage();
    store.getItem = () => {
      throw new Error("denied");
    };
    expect(readLastVisit(store)).toBeNull();
  });

  it("saves exactly the twelve categories in their order and ignores a storage failure", () => {
    const store = memoryStorage();
    const shuffled = { ...counts({ untagged: 1 }), extra: 9 } as HealthCounts;
    saveLastVisit({ at: NOW, score: 70, counts: shuffled }, store);
    const saved = JSON.parse(store.getItem(LAST_VISIT_KEY) ?? "") as VisitRecord;
    expect(Object.keys(saved)).toEqual(["at", "score", "counts"]);
    expect(Object.keys(saved.counts)).toEqual([
      "highFindings", "overdue", "production", "weak", "reused", "breached",
      "twofa", "lowFindings", "dueSoon", "unused", "orphans", "untagged",
    ]);
    store.setItem = () => {
      throw new Error("full");
    };
    expect(() => saveLastVisit(good, store)).not.toThrow();
  });
});

describe("visit line", () => {
  const previous: VisitRecord = { at: NOW - 2 * 86_400_000, score: 80, counts: counts({ weak: 3, overdue: 1 }) };

  it("sums resolved and new over the categories", () => {
    const current = { at: NOW, score: 84, counts: counts({ weak: 1, overdue: 2, untagged: 4 }) };
    expect(visitDelta(previous, current)).toEqual({ resolved: 2, added: 5, scoreDelta: 4 });
  });

  it.each<[string, VisitRecord | null, VisitRecord, string]>([
    ["a first visit", null, previous, "First visit — next time this line tells you what changed."],
    ["no change", previous, { ...previous, at: NOW }, "No change since your last visit (2 days ago)."],
    [
      "a better score",
      previous,
      { at: NOW, score: 86, counts: counts({ overdue: 1 }) },
      "Since your last visit (2 days ago): score +6, 3 resolved, 0 new.",
    ],
    [
      "a worse score",
      previous,
      { at: NOW, score: 75, counts: counts({ weak: 3, overdue: 1, breached: 2 }) },
      "Since your last visit (2 days ago): score -5, 0 resolved, 2 new.",
    ],
  ])("reads for %s", (_, prev, current, expected) => {
    expect(visitLine(prev, current, t, "en", NOW)).toBe(expected);
  });
});

describe("fix texts", () => {
  const finding = (fix: Finding["fix"]): Finding => ({
    secret: "aws/key",
    detector: "identity_in_purpose",
    confidence: "high",
    detail: "",
    fix,
  });

  it.each<[Finding["fix"], string]>([
    [{ fix: "extract_identity", field: "username" }, "Move to field"],
    [{ fix: "merge_into", target: "aws/prod", field: "access_key_id" }, "Merge into aws/prod"],
    [{ fix: "redact_purpose" }, "Remove from purpose"],
    [{ fix: "retype", to: "cloud" }, "Retype as Cloud credentials"],
    [{ fix: "collect_field", field: "username" }, "Add username"],
  ])("labels %j", (fix, label) => {
    expect(fixLabel(fix, t)).toBe(label);
  });

  it.each<[Finding["fix"], string[]]>([
    [
      { fix: "extract_identity", field: "username", purpose_after: "CI deploys", retype_to: "login" },
      [
        "The email in the purpose of aws/key becomes its “username” field, and the purpose is rewritten.",
        "It is then retyped as Login.",
        "Purpose afterwards: “CI deploys”",
      ],
    ],
    [
      { fix: "redact_purpose", purpose_after: null },
      [
        "The email is removed from the purpose of aws/key. It is not stored anywhere else — make sure it is a copy of the identity field.",
        "The purpose is left empty.",
      ],
    ],
  ])("previews %j", (fix, lines) => {
    expect(repairPreviewLines(finding(fix), t)).toEqual(lines);
  });

  it.each<[number | undefined, string]>([
    [-3, "3 d overdue"],
    [undefined, "due today"],
    [0, "due today"],
    [5, "in 5 d"],
  ])("rotation row for %s days", (days, text) => {
    expect(rotationRowText(days, t)).toBe(text);
  });
});
