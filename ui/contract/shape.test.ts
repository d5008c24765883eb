import { describe, expect, it } from "vitest";
import { shapeDifferences, under } from "./shape";

describe("shapeDifferences", () => {
  it.each<[string, unknown, unknown, string[]]>([
    ["equal shapes with other values", { a: "x", n: 1, l: [{ b: true }] }, { a: "y", n: 2, l: [{ b: false }, { b: true }] }, []],
    ["a type that differs", { a: "x" }, { a: 1 }, ["$.a: the fake gives number where the native side gives string"]],
    ["a key only the fake writes", { a: "x" }, { a: "x", name: "y" }, ["$.name: only the fake writes this key"]],
    ["a key the fake leaves out", { slug: "x" }, {}, ["$.slug: the native side always writes this key; the fake leaves it out"]],
    ["null on both sides", { a: null, l: [] }, { a: null, l: [] }, []],
    ["a native null against a value", { at: null }, { at: 5 }, ["$.at: the native side gives no value to compare with the fake's number"]],
    ["a value against a fake null", { at: "x" }, { at: null }, ["$.at: the fake gives null where the native side always gives string"]],
    ["a whole answer the fake gives as null", { name: "x" }, null, ["$: the fake gives null where the native side always gives object"]],
    [
      "a record deep in a list the fake gives as null",
      { findings: [{ fix: { fix: "retype" } }] },
      { findings: [{ fix: { fix: "retype" } }, { fix: null }] },
      ["$.findings[].fix: the fake gives null where the native side always gives object"],
    ],
    ["a list element the fake gives as null", { l: ["a"] }, { l: ["b", null] }, ["$.l[]: the fake gives null where the native side always gives string"]],
    ["a null beside a type that differs", { l: ["a"] }, { l: [1, null] }, ["$.l[]: the fake gives null where the native side always gives string", "$.l[]: the fake gives number where the native side gives string"]],
    ["native samples with and without null", [{ a: null }, { a: "x" }], [{ a: "y" }], []],
    ["a fake null where native samples give null too", { l: [{ a: null }, { a: "x" }] }, { l: [{ a: null }] }, []],
    [
      "elements only the fake has",
      { findings: [] },
      { findings: [{ id: 1 }] },
      ["$.findings[]: the native side gives no value to compare with the fake's object"],
    ],
    ["elements only the native side has", { entries: [{ n: 1 }] }, { entries: [] }, []],
    ["a null native key the fake leaves out", { label: null }, {}, ["$.label: the native side always writes this key; the fake leaves it out"]],
    ["a nested element that differs", { l: [{ b: true }, { b: false }] }, { l: [{ b: "yes" }] }, ["$.l[].b: the fake gives string where the native side gives boolean"]],
    ["a key some native elements leave out", [{ a: 1, x: 1 }, { a: 2 }], [{ a: 3 }], []],
    ["an array against a record", { l: [] }, { l: {} }, ["$.l: the fake gives object where the native side gives array"]],
  ])("%s", (_, native, fake, problems) => {
    expect(shapeDifferences([native], [fake], "$")).toEqual(problems);
  });

  it("lets a key the native side writes only when set be absent on either side, at its own place only", () => {
    const optional = new Set(["$.pinned", "$.usages[].env"]);
    const differences = (native: unknown, fake: unknown) => shapeDifferences([native], [fake], "$", { optional });
    expect(differences({ a: 1, pinned: true }, { a: 1 })).toEqual([]);
    expect(differences({ a: 1 }, { a: 1, pinned: true })).toEqual([]);
    expect(differences({ usages: [{ url: "u" }] }, { usages: [{ url: "u", env: "dev" }] })).toEqual([]);
    expect(differences({ a: 1, pinned: false }, { a: 1, pinned: null })).toEqual(["$.pinned: the native side leaves this key out when empty; the fake writes it empty"]);
    // The same name elsewhere is not optional.
    expect(differences({ env: "dev" }, {})).toEqual(["$.env: the native side always writes this key; the fake leaves it out"]);
    expect(differences({ fields: [{ name: "a", label: "b" }] }, { fields: [{ name: "a" }], pinned: true })).toEqual([
      "$.fields[].label: the native side always writes this key; the fake leaves it out",
    ]);
  });

  it("compares nothing at or below an unfilled place", () => {
    const unfilled = new Set(["$.findings[]"]);
    expect(shapeDifferences([{ findings: [] }], [{ findings: [{ id: 1 }] }], "$", { unfilled })).toEqual([]);
    expect(shapeDifferences([{ findings: [], other: null }], [{ findings: [], other: 1 }], "$", { unfilled })).toEqual([
      "$.other: the native side gives no value to compare with the fake's number",
    ]);
  });

  it("lets the fake give null at a place listed as nullable, and only there", () => {
    const nullable = new Set(["$.l[].due"]);
    const native = { l: [{ due: "2030-01-01", at: "x" }] };
    expect(shapeDifferences([native], [{ l: [{ due: null, at: "y" }] }], "$", { nullable })).toEqual([]);
    expect(shapeDifferences([native], [{ l: [{ due: "2031-01-01", at: null }] }], "$", { nullable })).toEqual([
      "$.l[].at: the fake gives null where the native side always gives string",
    ]);
  });

  it("compares the values of a record keyed by data, not its keys", () => {
    const maps = new Set(["$.pwned"]);
    expect(shapeDifferences([{ pwned: { a: 1, b: 2 } }], [{ pwned: { c: 3 } }], "$", { maps })).toEqual([]);
    expect(shapeDifferences([{ pwned: { a: 1 } }], [{ pwned: { c: "3" } }], "$", { maps })).toEqual([
      "$.pwned{}: the fake gives string where the native side gives number",
    ]);
    expect(shapeDifferences([{ pwned: {} }], [{ pwned: { c: 3 } }], "$", { maps })).toEqual([
      "$.pwned{}: the native side gives no value to compare with the fake's number",
    ]);
  });

  it("writes record-relative places under an answer's place", () => {
    expect(under("list_secrets[]", ["pinned", "fields[].label"])).toEqual(["list_secrets[].pinned", "list_secrets[].fields[].label"]);
    expect(under("rotation_due", ["[].pinned"])).toEqual(["rotation_due[].pinned"]);
  });
});
