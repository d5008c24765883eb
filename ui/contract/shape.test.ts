import { describe, expect, it } from "vitest";
import { shapeDifferences } from "./shape";

describe("shapeDifferences", () => {
  it.each<[string, unknown, unknown, string[]]>([
    ["equal shapes with other values", { a: "x", n: 1, l: [{ b: true }] }, { a: "y", n: 2, l: [] }, []],
    ["a type that differs", { a: "x" }, { a: 1 }, ["$.a: the fake gives number where the native side gives string"]],
    ["a key only the fake writes", { a: "x" }, { a: "x", name: "y" }, ["$.name: only the fake writes this key"]],
    ["a key the fake leaves out", { slug: "x" }, {}, ["$.slug: the native side always writes this key; the fake leaves it out"]],
    ["null against a value", { a: null, b: "x" }, { a: "x", b: null }, []],
    ["a null native key the fake leaves out", { label: null }, {}, ["$.label: the native side always writes this key; the fake leaves it out"]],
    ["a nested element that differs", { l: [{ b: true }, { b: false }] }, { l: [{ b: "yes" }] }, ["$.l[].b: the fake gives string where the native side gives boolean"]],
    ["a key some native elements leave out", [{ a: 1, x: 1 }, { a: 2 }], [{ a: 3 }], []],
    ["an array against a record", { l: [] }, { l: {} }, ["$.l: the fake gives object where the native side gives array"]],
  ])("%s", (_, native, fake, problems) => {
    expect(shapeDifferences([native], [fake], "$")).toEqual(problems);
  });

  it("lets a key the native side writes only when set be absent on either side, and nowhere else", () => {
    const optional = new Set(["pinned", "usages.env"]);
    expect(shapeDifferences([{ a: 1, pinned: true }], [{ a: 1 }], "$", optional)).toEqual([]);
    expect(shapeDifferences([{ a: 1 }], [{ a: 1, pinned: true }], "$", optional)).toEqual([]);
    expect(shapeDifferences([{ a: 1 }], [{ a: 1, pinned: 1 }], "$", optional)).toEqual([]);
    expect(shapeDifferences([{ usages: [{ url: "u" }] }], [{ usages: [{ url: "u", env: "dev" }] }], "$", optional)).toEqual([]);
    expect(shapeDifferences([{ env: null }], [{}], "$", optional)).toEqual(["$.env: the native side always writes this key; the fake leaves it out"]);
  });
});
