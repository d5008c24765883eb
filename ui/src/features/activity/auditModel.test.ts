import { describe, expect, it } from "vitest";
import type { AuditEntry } from "../../lib/types";
import {
  appendAuditPage,
  baseName,
  defaultExportName,
  exportFormatFor,
  filterAudit,
  mergeAuditPages,
  outcomeCounts,
  toolColors,
  type OutcomeFilter,
} from "./auditModel";

function entry(n: number, extra: Partial<AuditEntry> = {}): AuditEntry {
  return {
    ts: new Date(Date.UTC(2026, 2, 10) - n * 1000).toISOString(),
    tool: "resolve",
    secret_name: `s${n}`,
    destination: null,
    actor: "agent:claude",
    outcome: "ok",
    peer_pid: null,
    peer_exe_path: null,
    peer_exe_sha256: null,
    ...extra,
  };
}

/** A log newest first: entry 0 is the newest. */
const log = (from: number, count: number) => Array.from({ length: count }, (_, i) => entry(from + i));

describe("mergeAuditPages", () => {
  it("keeps 250 loaded entries below a first page that brought 3 new ones", () => {
    const held = log(0, 250);
    const fresh = [...log(-3, 3), ...log(0, 97)];
    const merged = mergeAuditPages(fresh, held);
    expect(merged).toHaveLength(253);
    expect(merged.slice(0, 100)).toEqual(fresh);
    expect(merged.slice(100)).toEqual(log(97, 153));
  });

  it("cancels equal entries pairwise, not all at once", () => {
    const same = entry(1);
    const merged = mergeAuditPages([same], [same, same, entry(2)]);
    expect(merged).toEqual([same, same, entry(2)]);
  });
});

describe("appendAuditPage", () => {
  it("drops the entries an older page repeats after new ones shifted the offsets", () => {
    const held = log(0, 100);
    // Two entries arrived since: offset 100 now starts two entries earlier.
    const page = log(98, 100);
    const next = appendAuditPage(held, page);
    expect(next).toEqual(log(0, 198));
  });

  it("keeps a repeated entry the held log holds fewer times", () => {
    const same = entry(5);
    expect(appendAuditPage([same], [same, same])).toEqual([same, same]);
  });
});

describe("filtering", () => {
  const entries = [
    entry(1, { outcome: "ok", tool: "reveal", secret_name: "Stripe/Live" }),
    entry(2, { outcome: "denied", secret_name: null, actor: "ui" }),
    entry(3, { outcome: "error", tool: "unlock", secret_name: null }),
    entry(4, { outcome: "ok", secret_name: "github" }),
  ];

  it.each<[OutcomeFilter, string, number[]]>([
    ["all", "", [1, 2, 3, 4]],
    ["ok", "", [1, 4]],
    ["denied", "", [2]],
    ["other", "", [3]],
    ["all", "  STRIPE ", [1]],
    ["all", "unlock", [3]],
    ["all", "ui", [2]],
    ["all", "error", [3]],
    ["ok", "github", [4]],
    ["denied", "github", []],
  ])("outcome %s with search %j", (outcome, search, expected) => {
    const kept = filterAudit(entries, outcome, search).map((e) => entries.indexOf(e) + 1);
    expect(kept).toEqual(expected);
  });

  it("counts chips over every held entry", () => {
    expect(outcomeCounts(entries)).toEqual({ all: 4, ok: 2, denied: 1, other: 1 });
  });

  it("colours unknown tools neutrally, also names of inherited members", () => {
    expect(toolColors("rotate")).toEqual({ background: "#ffb45422", foreground: "#ffb454" });
    expect(toolColors("constructor")).toEqual({ background: "#7b87a622", foreground: "#b9c1d6" });
  });
});

describe("export naming", () => {
  it.each<[string, "csv" | "json"]>([
    ["/home/dev/log.json", "json"],
    ["C:\\Users\\dev\\LOG.JSON", "json"],
    ["/home/dev/log.Json", "json"],
    ["/home/dev/log.csv", "csv"],
    ["/home/dev/log.txt", "csv"],
    ["/home/dev/json", "csv"],
  ])("%s is written as %s", (path, format) => {
    expect(exportFormatFor(path)).toBe(format);
  });

  it.each<[string, string]>([
    ["/home/dev/out/log.csv", "log.csv"],
    ["C:\\Users\\dev\\log.json", "log.json"],
    ["mixed/dir\\log.csv", "log.csv"],
    ["log.csv", "log.csv"],
  ])("names %s after %s", (path, name) => {
    expect(baseName(path)).toBe(name);
  });

  it("dates the default name in UTC", () => {
    expect(defaultExportName(Date.parse("2026-03-10T23:30:00-05:00"))).toBe("wenvara-activity-2026-03-11.csv");
  });
});
