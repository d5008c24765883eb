import { describe, expect, it } from "vitest";
import { secret } from "../../../test/secretFixture";
import type { SecretMeta, SpaceWithMembers } from "../../../lib/types";
import {
  baseFilter,
  clientSpaceKey,
  criteriaOf,
  facetCounts,
  filterSecrets,
  groupSecrets,
  railEntries,
  smartViewCounts,
  validSpaces,
} from "./derive";
import { defaultSecretsView, emptyFacets, type SecretsView, type SortOrder } from "./viewState";

const now = Date.parse("2026-03-10T12:00:00Z");
const rotation = (days: number) => ({ interval_days: 30, next_due_at: "", last_rotated_at: "", days_remaining: days });
const stored = (id: string, name: string, members: string[], include: string[] = []): SpaceWithMembers => ({
  space: { id, name, icon: "box", color: "neutral", order: 0, anchor: { kind: "manual" }, include, confidential: false, slug: "s", created_at: "2026-01-05T09:00:00Z" },
  members,
});

const list: SecretMeta[] = [
  secret("a", { env: "prod", tags: ["ci"], inventory: { client: " Acme  Corp ", provider: "stripe", project_ids: ["P1"] }, last_used_at: "2026-03-09T00:00:00Z" }),
  secret("b", { env: "dev", tags: [], inventory: { client: "acme corp", provider: "github" }, rotation: rotation(-2), last_used_at: "2026-03-01T00:00:00Z" }),
  secret("c", { kind: "password", tags: ["ci", "web"], never_reveal: true, last_used_at: "2026-03-05T00:00:00Z" }),
  secret("d", { kind: "password", env: "prod", tier: "paid", tags: ["web"], inventory: { client: "Ñu" } }),
];

function view(patch: Partial<SecretsView> = {}): SecretsView {
  return { ...defaultSecretsView(), ...patch };
}
const names = (secrets: SecretMeta[]) => secrets.map((s) => s.name);

describe("clientSpaceKey", () => {
  it.each<[SecretMeta["inventory"], string]>([
    [undefined, "personal"],
    [{ client: "   " }, "personal"],
    [{ client: " Acme  Corp\tEU " }, "client:acme-corp-eu"],
    [{ client: "Ñu" }, "client:ñu"],
  ])("%j → %s", (inventory, key) => {
    expect(clientSpaceKey(secret("x", inventory ? { inventory } : {}))).toBe(key);
  });
});

describe("rail entries", () => {
  it("derives all, personal and one entry per client key, first text as label, sorted ignoring accents", () => {
    expect(railEntries(list, [])).toEqual([
      { id: "all", label: "all", count: 4 },
      { id: "personal", label: "personal", count: 1 },
      { id: "client:acme-corp", label: "Acme  Corp", count: 2 },
      { id: "client:ñu", label: "Ñu", count: 1 },
    ]);
  });

  it("lists the stored spaces in their order instead, counted by members", () => {
    expect(railEntries(list, [stored("s2", "Zed", ["a"]), stored("s1", "Alpha", ["a", "c"])])).toEqual([
      { id: "all", label: "all", count: 4 },
      { id: "space:s2", label: "Zed", count: 1 },
      { id: "space:s1", label: "Alpha", count: 2 },
    ]);
  });

  it("keeps a selected stored space only while the stored spaces are unknown", () => {
    expect(validSpaces(list, [], "space:gone", false).has("space:gone")).toBe(true);
    expect(validSpaces(list, [], "space:gone", true).has("space:gone")).toBe(false);
    expect([...validSpaces(list, [stored("s1", "A", [])], "all", true)].sort()).toEqual(
      ["all", "client:acme-corp", "client:ñu", "personal", "space:s1"].sort(),
    );
  });
});

describe("visibility", () => {
  it.each<[string, Partial<SecretsView>, ReadonlySet<string> | null, string[]]>([
    ["all passes everything", {}, null, ["a", "b", "c", "d"]],
    ["a client space", { space: "client:acme-corp" }, null, ["a", "b"]],
    ["personal", { space: "personal" }, null, ["c"]],
    ["a stored space passes its members", { space: "space:s1" }, new Set(["a", "d"]), ["a", "d"]],
    ["a stored space that is not loaded passes none", { space: "space:s1" }, new Set(), []],
    ["a project id, trimmed and ignoring case", { projectId: " p1 " }, null, ["a"]],
    ["a smart view", { smartView: "rotation_overdue" }, null, ["b"]],
    ["the query language", { query: "kind:password -is:protected" }, null, ["d"]],
    ["facets: any value in a category, categories combined", { facetFilters: { ...emptyFacets(), env: new Set(["prod", "dev"]), tags: new Set(["web"]) } }, null, ["d"]],
    ["a facet selection fails secrets without a value", { facetFilters: { ...emptyFacets(), tier: new Set(["paid"]) } }, null, ["d"]],
    ["provider compares the stored text", { facetFilters: { ...emptyFacets(), provider: new Set(["stripe"]) } }, null, ["a"]],
  ])("%s", (_, patch, members, expected) => {
    expect(names(filterSecrets(list, criteriaOf(view(patch), members, now)))).toEqual(expected);
  });
});

describe("counts", () => {
  it("counts facet values over the list filtered by everything but their own category", () => {
    const c = criteriaOf(view({ facetFilters: { ...emptyFacets(), env: new Set(["prod"]), tags: new Set(["ci"]) } }), null, now);
    const counts = facetCounts(baseFilter(list, c), c);
    // env ignores its own selection but keeps the tag filter: a (prod), b has no ci tag, c has no env.
    expect(Object.fromEntries(counts.env)).toEqual({ prod: 1 });
    // tags ignore the tag selection and keep env=prod: a and d.
    expect(Object.fromEntries(counts.tags)).toEqual({ ci: 1, web: 1 });
    expect(Object.fromEntries(counts.kind)).toEqual({ api_key: 1 });
  });

  it("counts smart views over everything but the smart view; a null rotation is never overdue", () => {
    const c = criteriaOf(view({ smartView: "protected", space: "client:acme-corp" }), null, now);
    expect(smartViewCounts(baseFilter(list, c), c)).toEqual({
      rotation_overdue: 1,
      production: 1,
      protected: 0,
      unused_90d: 0,
      untagged: 1,
    });
  });
});

describe("grouping and sorting", () => {
  const rotating = [
    secret("r1", { rotation: rotation(5) }),
    secret("none1"),
    secret("r2", { rotation: rotation(-3) }),
    secret("r3", { rotation: rotation(40) }),
  ];
  it.each<[SortOrder, string[]]>([
    [{ col: "rotation", dir: "asc" }, ["r2", "r1", "r3", "none1"]],
    [{ col: "rotation", dir: "desc" }, ["r3", "r1", "r2", "none1"]],
  ])("rotation %j puts secrets without a schedule last", (sort, expected) => {
    expect(names(groupSecrets(rotating, "none", sort)[0]?.secrets ?? [])).toEqual(expected);
  });

  it.each<[SortOrder, string[]]>([
    [{ col: "name", dir: "asc" }, ["alpha", "Éclair", "zulu"]],
    [{ col: "name", dir: "desc" }, ["zulu", "Éclair", "alpha"]],
    [{ col: "lastUsed", dir: "desc" }, ["zulu", "alpha", "Éclair"]],
  ])("%j ignores case and accents and puts missing values last", (sort, expected) => {
    const secrets = [
      secret("zulu", { last_used_at: "2026-02-01T00:00:00Z" }),
      secret("Éclair", { last_used_at: "" }),
      secret("alpha", { last_used_at: "2026-01-01T00:00:00Z" }),
    ];
    expect(names(groupSecrets(secrets, "none", sort)[0]?.secrets ?? [])).toEqual(expected);
  });

  it("orders groups by label with the group without a value last", () => {
    const secrets = [
      secret("1", { scope: " /app " }),
      secret("2", { inventory: { project: "Billing" }, scope: "/x" }),
      secret("3"),
      secret("4", { inventory: { project: "  " } }),
    ];
    expect(groupSecrets(secrets, "project", { col: "name", dir: "asc" }).map((g) => [g.key, g.label, names(g.secrets)])).toEqual([
      ["/app", "/app", ["1"]],
      ["Billing", "Billing", ["2"]],
      ["", null, ["3", "4"]],
    ]);
  });

  it("has no group at all with nothing visible", () => {
    expect(groupSecrets([], "none", { col: "name", dir: "asc" })).toEqual([]);
  });
});
