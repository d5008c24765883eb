import { describe, expect, it } from "vitest";
import { secret } from "../../test/secretFixture";
import { matchesQuery, parseQuery, rankQuickResults } from ".";

const now = Date.parse("2025-06-01T12:00:00Z");
const dayMs = 86_400_000;

describe("parseQuery", () => {
  it.each([
    ["a lone dash is a text term", "-", [{ t: "text", term: "-", negated: false }]],
    ["an unknown flag stays text", "is:foo", [{ t: "text", term: "is:foo", negated: false }]],
    ["an empty field value stays text", "tag:", [{ t: "text", term: "tag:", negated: false }]],
    ["a leading colon stays text", ":abc", [{ t: "text", term: ":abc", negated: false }]],
    ["an unknown key stays text", "foo:bar", [{ t: "text", term: "foo:bar", negated: false }]],
    ["a negated text term", "-stripe", [{ t: "text", term: "stripe", negated: true }]],
    ["keys and flags ignore case, values keep it", "TAG:Ci IS:Prod", [
      { t: "field", field: "tag", value: "Ci", negated: false },
      { t: "flag", flag: "prod", negated: false },
    ]],
    ["a value keeps later colons", "name:a:b", [{ t: "field", field: "name", value: "a:b", negated: false }]],
    ["a negated flag", "-is:protected", [{ t: "flag", flag: "protected", negated: true }]],
    ["quotes keep spaces in one token", 'name:"my key" x', [
      { t: "field", field: "name", value: "my key", negated: false },
      { t: "text", term: "x", negated: false },
    ]],
    ["an unclosed quote runs to the end", '"a b  c', [{ t: "text", term: "a b  c", negated: false }]],
    ["blank text gives no clause", '  "" \t ', []],
  ])("%s", (_, text, clauses) => {
    expect(parseQuery(text)).toEqual(clauses);
  });
});

describe("matchesQuery", () => {
  const stripe = secret("stripe_key", {
    tags: ["billing", "ci"],
    purpose: "Charges customers",
    inventory: { provider: "stripe", client: "Acme", project: "shop", owner: "payments", usages: [{ platform: "vercel", env: "Production" }] },
    fields: [{ name: "publishable", kind: "text", label: null, order: 0 }],
    last_used_at: new Date(now - 90 * dayMs).toISOString(),
    rotation: { interval_days: 90, next_due_at: "", last_rotated_at: "", days_remaining: 3 },
  });
  const upper = secret("STRIPE_KEY", { never_reveal: true, env: "dev" });
  const other = secret("STRIPE_KEY_2", { kind: "token", tags: ["ops"], tier: "paid" });
  // A record with only a name and an unknown kind: matching must not stumble over missing members.
  const bare = { name: "bare", kind: "mystery" } as typeof stripe;
  const all = [stripe, upper, other, bare];

  it.each([
    ["name:STRIPE_KEY", ["stripe_key", "STRIPE_KEY"]],
    ["tag:billing tag:ops", ["stripe_key", "STRIPE_KEY_2"]],
    ["tag:ci env:dev", []],
    ["tag:CI kind:API_KEY", ["stripe_key"]],
    ["-is:protected", ["stripe_key", "STRIPE_KEY_2", "bare"]],
    ["is:prod", ["stripe_key"]],
    ["is:deployed", ["stripe_key"]],
    ["is:rotating", ["stripe_key"]],
    ["is:orphan", ["STRIPE_KEY", "STRIPE_KEY_2", "bare"]],
    ["is:untagged", ["STRIPE_KEY", "bare"]],
    ["is:unused", ["STRIPE_KEY", "STRIPE_KEY_2", "bare"]],
    ["provider:STRIPE client:acme owner:Payments project:shop", ["stripe_key"]],
    ["tier:paid", ["STRIPE_KEY_2"]],
    ["customers publish", ["stripe_key"]],
    ["stripe -key_2", ["stripe_key", "STRIPE_KEY"]],
    ["mystery", ["bare"]],
    ["is:foo", []],
    ['"key stripe"', []],
    ["", ["stripe_key", "STRIPE_KEY", "STRIPE_KEY_2", "bare"]],
  ])("%s", (text, names) => {
    const query = parseQuery(text);
    expect(all.filter((s) => matchesQuery(s, query, now)).map((s) => s.name)).toEqual(names);
  });

  it("counts a secret unused only once more than 90 days have passed", () => {
    const query = parseQuery("is:unused");
    const lastUse = now - 90 * dayMs;
    const s = secret("x", { last_used_at: new Date(lastUse).toISOString() });
    expect(matchesQuery(s, query, lastUse + 90 * dayMs)).toBe(false);
    expect(matchesQuery(s, query, lastUse + 90 * dayMs + 1)).toBe(true);
  });

  it("reads a text term with a colon against the haystack as written", () => {
    const s = secret("svc", { purpose: "see tag: notes and is:foo" });
    expect(matchesQuery(s, parseQuery("tag:"), now)).toBe(true);
    expect(matchesQuery(s, parseQuery("is:foo"), now)).toBe(true);
    expect(matchesQuery(s, parseQuery("-"), now)).toBe(false);
  });
});

describe("rankQuickResults", () => {
  const t = (days: number) => new Date(now - days * dayMs).toISOString();

  it("orders by name fit to the first word, then pin, then last use, then name", () => {
    const list = [
      secret("my_github", { last_used_at: t(1) }),
      secret("githubber", { last_used_at: t(5) }),
      secret("legacygithub"),
      secret("github"),
      secret("ci_github_token", { pinned: true }),
      secret("aws", { purpose: "mirrors github" }),
      secret("github_old", { deleted_at: t(2) }),
    ];
    expect(rankQuickResults(list, "GitHub", 50, now).map((s) => s.name)).toEqual([
      "github",
      "githubber",
      "ci_github_token",
      "my_github",
      "legacygithub",
      "aws",
    ]);
  });

  it("without a text word orders pinned first, then by last use, then by name", () => {
    const list = [
      secret("b", { last_used_at: t(3) }),
      secret("a"),
      secret("c", { last_used_at: "not a date" }),
      secret("d", { last_used_at: t(1) }),
      secret("e", { pinned: true }),
    ];
    expect(rankQuickResults(list, "", 50, now).map((s) => s.name)).toEqual(["e", "d", "b", "a", "c"]);
    expect(rankQuickResults(list, "is:untagged", 2, now).map((s) => s.name)).toEqual(["e", "d"]);
  });

  it("scores against the first positive word only and keeps the limit", () => {
    const list = Array.from({ length: 60 }, (_, i) => secret(`key_${String(i).padStart(2, "0")}`));
    list.push(secret("zeta", { purpose: "key" }));
    const ranked = rankQuickResults(list, "-zzz zeta key", 50, now);
    expect(ranked.map((s) => s.name)).toEqual(["zeta"]);
    expect(rankQuickResults(list, "key", undefined, now)).toHaveLength(50);
  });
});
