import { describe, expect, it } from "vitest";
import { secret } from "../../../test/secretFixture";
import { grantTimeText, isAllowedPathText, relatedSecrets, rotationDays, timelineSegments } from "./governanceModel";

describe("isAllowedPathText", () => {
  it.each<[string, boolean]>([
    ["/srv/app", true],
    ["  ~/code/app ", true],
    ["~", true],
    ["C:/work", true],
    ["C:\\work", true],
    ["work/src", false],
    ["./src", false],
    ["C:work", false],
    ["", false],
  ])("%j → %s", (text, ok) => {
    expect(isAllowedPathText(text)).toBe(ok);
  });
});

describe("grantTimeText", () => {
  it.each<[number, string]>([
    [3725, "1h 2m"],
    [3600, "1h 0m"],
    [245, "4m 5s"],
    [60, "1m 0s"],
    [59.9, "59s"],
    [0, "0s"],
    [-5, "0s"],
  ])("%d s reads %s", (seconds, text) => {
    expect(grantTimeText(seconds)).toBe(text);
  });
});

describe("rotationDays", () => {
  it.each<[string, number | null]>([
    ["30", 30],
    ["30.9", 30],
    ["1", 1],
    ["3650", 3650],
    ["0", null],
    ["3651", null],
    ["0.5", null],
    ["abc", null],
    ["Infinity", null],
    ["  ", null],
  ])("%j → %s", (text, days) => {
    expect(rotationDays(text)).toBe(days);
  });
});

describe("timelineSegments", () => {
  it.each<[string, Record<string, number>, [string, number][]]>([
    ["nothing", {}, []],
    ["one denied in 1,000 stays visible", { ok: 999, denied: 1 }, [["ok", 100], ["denied", 2]]],
    ["shares rounded", { ok: 2, denied: 1 }, [["ok", 67], ["denied", 33]]],
    ["ok, denied, error in order, zeros left out", { error: 1, ok: 1 }, [["ok", 50], ["error", 50]]],
  ])("%s", (_, bucket, expected) => {
    expect(timelineSegments(bucket).map((s) => [s.outcome, s.width])).toEqual(expected);
  });
});

describe("relatedSecrets", () => {
  const inv = (client: string | null, project: string | null, provider: string | null) => ({ inventory: { client, project, provider } });
  const me = secret("ME", inv(" Acme ", "shop", "stripe"));

  it("shares the client first, then the project, then the provider, skipping itself", () => {
    const all = [
      me,
      secret("A", inv("Other", "shop", "stripe")),
      secret("B", inv("Acme", null, null)),
      secret("C", inv(null, null, "stripe")),
      secret("D", inv(null, null, "aws")),
    ];
    expect(relatedSecrets(me, all).map((r) => [r.secret.name, r.shared])).toEqual([
      ["A", "shop"],
      ["B", "Acme"],
      ["C", "stripe"],
    ]);
  });

  it("stops after 8 and ignores blank keys", () => {
    const all = Array.from({ length: 12 }, (_, i) => secret(`S${i}`, inv("Acme", null, null)));
    expect(relatedSecrets(me, all)).toHaveLength(8);
    expect(relatedSecrets(secret("BLANK", inv(" ", null, null)), [secret("X", inv(" ", null, null))])).toEqual([]);
  });
});
