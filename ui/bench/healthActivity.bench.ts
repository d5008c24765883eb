// The activity page's merge of a polled first page and the health page's model, each against the
// least work the same data needs: serialising the entries once, and the four section queries.
import { it } from "vitest";
import { mergeAuditPages } from "../src/features/activity/auditModel";
import { buildHealthModel, healthSectionQueries } from "../src/features/health/healthModel";
import { healthCounts, healthScore } from "../src/features/health/healthScore";
import { matchesQuery, parseQuery } from "../src/lib/query";
import type { AuditEntry, Finding, StrengthEntry } from "../src/lib/types";
import { fixtureSecrets } from "./fixtureSecrets";

const rounds = 100;
const now = Date.parse("2025-06-01T00:00:00Z");

function medianMs(run: () => number): number {
  for (let i = 0; i < 10; i++) run();
  const times: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

function auditEntry(i: number): AuditEntry {
  return {
    ts: new Date(Date.UTC(2025, 5, 1) - i * 1000).toISOString(),
    tool: ["resolve", "reveal", "list", "unlock"][i % 4] ?? "list",
    secret_name: i % 5 === 0 ? null : `SECRET_${i % 700}`,
    destination: i % 3 === 0 ? { kind: "env" } : null,
    actor: i % 2 ? "agent:claude" : "ui",
    outcome: i % 17 === 0 ? "denied" : "ok",
    peer_pid: i % 2 ? 1000 + (i % 50) : null,
    peer_exe_path: i % 2 ? "/usr/bin/node" : null,
    peer_exe_sha256: null,
  };
}

it("mergeAuditPages: 10,000 held and 100 fresh entries", () => {
  const held = Array.from({ length: 10_000 }, (_, i) => auditEntry(i));
  // Three new entries on top of the newest 97 held ones.
  const fresh = [...Array.from({ length: 3 }, (_, i) => auditEntry(-1 - i)), ...held.slice(0, 97)];
  let sink = 0;
  const merge = medianMs(() => {
    const merged = mergeAuditPages(fresh, held);
    sink += merged.length;
    return merged.length;
  });
  const serialise = medianMs(() => {
    let length = 0;
    for (const entry of fresh) length += JSON.stringify(entry).length;
    for (const entry of held) length += JSON.stringify(entry).length;
    sink += length;
    return length;
  });
  console.log(
    [
      `held: ${held.length}, fresh: ${fresh.length}, rounds: ${rounds} (median per run)`,
      `mergeAuditPages: ${merge.toFixed(3)} ms`,
      `serialising every entry once: ${serialise.toFixed(3)} ms`,
      `ratio: ${(merge / serialise).toFixed(2)}x (target <= 3x)`,
      `(checksum ${sink})`,
    ].join("\n"),
  );
});

it("buildHealthModel: 10,000 secrets and 5,000 findings", () => {
  const secrets = fixtureSecrets(10_000);
  const detectors = ["identity_in_purpose", "orphan_pair", "kind_mismatch", "pii_in_purpose", "template_gap"] as const;
  const findings: Finding[] = Array.from({ length: 5_000 }, (_, i) => ({
    secret: secrets[i * 2]?.name ?? "",
    detector: detectors[i % detectors.length] ?? "template_gap",
    confidence: i % 3 ? "high" : "low",
    detail: "",
    fix: { fix: "retype", to: "login" },
  }));
  const entries: StrengthEntry[] = secrets
    .filter((_, i) => i % 2 === 0)
    .map((s, i) => ({
      name: s.name,
      bucket: i % 7 === 0 ? "weak" : "strong",
      entropy_bits: 20 + (i % 90),
      length: 8 + (i % 30),
      reuse_group: i % 13 === 0 ? `shared-${i % 40}` : null,
    }));
  const rotation = secrets.filter((s) => s.rotation !== null);
  const spaceMembership = new Set(secrets.filter((_, i) => i % 9 === 0).map((s) => s.name));
  const breached = Object.fromEntries(secrets.filter((_, i) => i % 101 === 0).map((s, i) => [s.name, 1 + (i % 4)]));
  const queries = Object.values(healthSectionQueries).map((text) => parseQuery(text));
  let sink = 0;

  const model = medianMs(() => {
    const built = buildHealthModel({
      secrets,
      findings,
      rotation,
      spaceMembership,
      strength: { checked: entries.length, entries },
      breached,
      now,
    });
    const score = healthScore(healthCounts(built), built.total);
    sink += score + built.production.length;
    return score;
  });
  const sectionQueries = medianMs(() => {
    let hits = 0;
    for (const query of queries) hits += secrets.filter((s) => matchesQuery(s, query, now)).length;
    sink += hits;
    return hits;
  });
  console.log(
    [
      `secrets: ${secrets.length}, findings: ${findings.length}, rounds: ${rounds} (median per run)`,
      `buildHealthModel with counts and score: ${model.toFixed(3)} ms`,
      `the four section queries: ${sectionQueries.toFixed(3)} ms`,
      `ratio: ${(model / sectionQueries).toFixed(2)}x (target <= 3x)`,
      `(checksum ${sink})`,
    ].join("\n"),
  );
});
