import { describe, expect, it } from "vitest";
import { initialSecretsView, parseSessionRecord, serializeSessionRecord, viewSearch } from "./urlState";
import { defaultSecretsView } from "./viewState";

describe("query parameters", () => {
  it.each<[string, Record<string, unknown>]>([
    ["space=client:", { space: "all" }],
    ["space=space:", { space: "all" }],
    ["space=elsewhere", { space: "all" }],
    ["space=space:s1", { space: "space:s1" }],
    ["space=personal", { space: "personal" }],
    ["group=foo", { groupBy: "kind" }],
    ["group=provider", { groupBy: "provider" }],
    ["project=%20%20", { projectId: null }],
    ["project=%20p1%20", { projectId: "p1" }],
    ["view=production", { smartView: "production" }],
    ["view=everything", { smartView: null }],
    ["q=tag%3Aprod", { query: "tag:prod" }],
    ["sel=db%2Fmain", { activeName: "db/main" }],
  ])("?%s", (search, expected) => {
    expect(initialSecretsView(new URLSearchParams(search), null)).toMatchObject(expected);
  });

  it("writes only what differs from the defaults, in a fixed order", () => {
    expect(viewSearch(defaultSecretsView())).toBe("");
    expect(viewSearch({ ...defaultSecretsView(), query: "   " })).toBe("");
    const search = viewSearch({
      ...defaultSecretsView(),
      activeName: "db/main",
      query: "is:prod",
      smartView: "untagged",
      projectId: "p1",
      groupBy: "none",
      space: "space:s1",
    });
    expect(search).toBe("?space=space%3As1&group=none&project=p1&view=untagged&q=is%3Aprod&sel=db%2Fmain");
    expect(initialSecretsView(new URLSearchParams(search), null)).toMatchObject({
      space: "space:s1",
      groupBy: "none",
      projectId: "p1",
      smartView: "untagged",
      query: "is:prod",
      activeName: "db/main",
    });
  });
});

describe("session record", () => {
  it.each([null, "", "{", "[]", "42", "null", '"text"'])("%j counts as absent", (raw) => {
    expect(parseSessionRecord(raw)).toBeNull();
  });

  it("drops what is not text and repairs unknown sort values", () => {
    const record = parseSessionRecord(
      JSON.stringify({ facetFilters: { env: ["prod", 3, null], tags: "ci" }, sort: { col: "size", dir: "up" }, collapsedGroups: ["k", {}] }),
    );
    expect(record && [...record.facetFilters.env]).toEqual(["prod"]);
    expect(record && [...record.facetFilters.tags]).toEqual([]);
    expect(record?.sort).toEqual({ col: "name", dir: "asc" });
    expect(record && [...record.collapsedGroups]).toEqual(["k"]);
  });

  it("round-trips facets, sort and folded groups, and the parameters still win", () => {
    const view = defaultSecretsView();
    view.facetFilters = { ...view.facetFilters, kind: new Set(["login"]) };
    view.sort = { col: "rotation", dir: "desc" };
    view.collapsedGroups = new Set(["", "api_key"]);
    const restored = initialSecretsView(new URLSearchParams("group=client"), parseSessionRecord(serializeSessionRecord(view)));
    expect([...restored.facetFilters.kind]).toEqual(["login"]);
    expect(restored.sort).toEqual({ col: "rotation", dir: "desc" });
    expect([...restored.collapsedGroups]).toEqual(["", "api_key"]);
    expect(restored.groupBy).toBe("client");
  });
});
