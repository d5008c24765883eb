import { describe, expect, it } from "vitest";
import { defaultSecretsView, secretsViewReducer, type SecretsView, type SecretsViewAction } from "./viewState";

const base: SecretsView = {
  ...defaultSecretsView(),
  space: "space:s1",
  activeName: "a",
  selected: new Set(["a", "b"]),
};

describe("secretsViewReducer", () => {
  it.each<[string, SecretsViewAction]>([
    ["setSpace", { type: "setSpace", space: "space:s1" }],
    ["setGroupBy", { type: "setGroupBy", axis: "kind" }],
    ["setProject", { type: "setProject", projectId: null }],
    ["setSmartView", { type: "setSmartView", view: null }],
    ["setActive", { type: "setActive", name: "a" }],
    ["clearSelection on nothing selected", { type: "clearSelection" }],
    ["pruneMissing with everything present", { type: "pruneMissing", present: new Set(["a", "b"]), spaces: new Set(["space:s1"]) }],
  ])("%s without a change keeps the same state object", (label, action) => {
    const state = label.startsWith("clearSelection") ? { ...base, selected: new Set<string>() } : base;
    expect(secretsViewReducer(state, action)).toBe(state);
  });

  it("prunes a missing active secret, missing selections and an unknown space", () => {
    const next = secretsViewReducer(base, { type: "pruneMissing", present: new Set(["b"]), spaces: new Set(["all"]) });
    expect(next.activeName).toBeNull();
    expect([...next.selected]).toEqual(["b"]);
    expect(next.space).toBe("all");
  });

  it.each<[SecretsView["sort"], string, SecretsView["sort"]]>([
    [{ col: "name", dir: "asc" }, "name", { col: "name", dir: "desc" }],
    [{ col: "name", dir: "desc" }, "name", { col: "name", dir: "asc" }],
    [{ col: "name", dir: "desc" }, "rotation", { col: "rotation", dir: "asc" }],
  ])("setSort from %j with %s", (sort, col, expected) => {
    expect(secretsViewReducer({ ...base, sort }, { type: "setSort", col: col as SecretsView["sort"]["col"] }).sort).toEqual(expected);
  });

  it("empties the selection when leaving select mode, keeps it when entering", () => {
    const entered = secretsViewReducer({ ...base, selectMode: false }, { type: "toggleSelectMode" });
    expect(entered.selectMode).toBe(true);
    expect(entered.selected.size).toBe(2);
    const left = secretsViewReducer(entered, { type: "toggleSelectMode" });
    expect(left.selectMode).toBe(false);
    expect(left.selected.size).toBe(0);
  });

  it("clears the query with the facets", () => {
    const filtered = secretsViewReducer({ ...base, query: "is:prod" }, { type: "toggleFacet", cat: "env", value: "prod" });
    expect([...filtered.facetFilters.env]).toEqual(["prod"]);
    const cleared = secretsViewReducer(filtered, { type: "clearFacets" });
    expect(cleared.facetFilters.env.size).toBe(0);
    expect(cleared.query).toBe("");
  });
});
