import { describe, expect, it } from "vitest";
import { fillPlaceholders, resolveText, translate } from "./translate";

describe("resolveText", () => {
  const primary = { "a.both": "primary", "a.onlyPrimary": "only here" };
  const fallback = { "a.both": "fallback", "a.onlyFallback": "from fallback" };

  it.each([
    ["a.both", "primary"],
    ["a.onlyPrimary", "only here"],
    ["a.onlyFallback", "from fallback"],
    ["a.nowhere", "a.nowhere"],
    // Inherited object members are not texts.
    ["constructor", "constructor"],
    ["toString", "toString"],
  ])("%s reads %j", (key, expected) => {
    expect(resolveText(primary, fallback, key)).toBe(expected);
  });
});

describe("fillPlaceholders", () => {
  it.each([
    ["fills every occurrence", "{n} of {n}", { n: 3 }, "3 of 3"],
    ["keeps a placeholder without a value", "Copied · clears in {secs} s", { field: "x" }, "Copied · clears in {secs} s"],
    ["keeps a secret reference in double braces", "use {{NAME}} or {{NAME.field}}", { name: "A" }, "use {{NAME}} or {{NAME.field}}"],
    ["inserts numbers as digits", "{count} items", { count: 1377 }, "1377 items"],
    ["inserts null and undefined as their text", "{a}/{b}", { a: null, b: undefined }, "null/undefined"],
    ["inserts values without escaping", "{name}", { name: "<b>&amp;</b>" }, "<b>&amp;</b>"],
    // A user-chosen label that looks like a placeholder must show as typed.
    ["never expands placeholders inside inserted values", "{field} copied · clears in {secs} s", { field: "my {secs}", secs: 20 }, "my {secs} copied · clears in 20 s"],
    ["inserts an object without a prototype", "{v}", { v: Object.create(null) as object }, "[object Object]"],
  ])("%s", (_name, text, values, expected) => {
    expect(fillPlaceholders(text, values)).toBe(expected);
  });
});

describe("translate", () => {
  it("reads the locale's catalogue and fills the values", () => {
    expect(translate("en", "popover.secretCount_other", { count: 4 })).toBe("4 secrets");
    expect(translate("es", "popover.secretCount_other", { count: 4 })).toBe("4 secretos");
  });

  it("shows a key that no catalogue has", () => {
    expect(translate("es", "no.such.key", { count: 1 })).toBe("no.such.key");
  });

  it("leaves the text alone when no values are given", () => {
    expect(translate("en", "secrets.row.protectedTitle")).toContain("{{NAME}}");
  });
});
