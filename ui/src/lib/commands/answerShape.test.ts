import { describe, expect, it } from "vitest";
import { bool, listOf, mapOf, nullable, num, optional, record, tagged, text, type Shape } from "./answerShape";

const entry = record({ name: text, count: num });
const holder = record({ inner: optional(record({ items: listOf(entry) })) });
const fix = tagged("fix", { retype: { to: text }, collect: { field: text, label: optional(text) } });

// [what, shape, value, passes]
const cases: [string, Shape, unknown, boolean][] = [
  ["an optional member absent", record({ a: optional(text) }), {}, true],
  ["an optional member null", record({ a: optional(text) }), { a: null }, true],
  ["an optional member of another type", record({ a: optional(text) }), { a: 5 }, false],
  ["an optional record with a member of another type", holder, { inner: { items: [{ name: "a", count: "1" }] } }, false],
  ["an optional record whose later element is wrong", holder, { inner: { items: [{ name: "a", count: 1 }, { name: "b" }] } }, false],
  ["an optional record as it should be", holder, { inner: { items: [{ name: "a", count: 1 }] } }, true],
  ["an optional record that is a list", holder, { inner: [] }, false],
  ["a list's later element of another type", listOf(text), ["a", "b", 3], false],
  ["a list's later record missing a member", listOf(entry), [{ name: "a", count: 1 }, { name: "b", count: 2 }, { count: 3 }], false],
  ["a list of lists whose later inner element is wrong", listOf(listOf(num)), [[1], [2, "3"]], false],
  ["an empty list", listOf(entry), [], true],
  ["a list given as a record", listOf(text), { 0: "a" }, false],
  ["a map's later value of another type", mapOf(num), { a: 1, b: "2" }, false],
  ["a map given as a list", mapOf(num), [1], false],
  ["a nullable of another type", nullable(bool), "true", false],
  ["a nullable null", nullable(bool), null, true],
  ["a record's member absent", record({ a: text }), {}, false],
  ["a record given as null", record({}), null, false],
  ["a number that is not finite", num, Number.NaN, false],
  ["a known tag with its members", fix, { fix: "collect", field: "cvv" }, true],
  ["a known tag without a member it reads", fix, { fix: "collect", label: "CVV" }, false],
  ["a known tag with a member of another type", fix, { fix: "retype", to: 1 }, false],
  ["a known tag with an optional member of another type", fix, { fix: "collect", field: "cvv", label: 7 }, false],
  ["a tag the page does not know", fix, { fix: "later_repair", anything: 1 }, true],
  ["a tag that is not a text", fix, { fix: 1, to: "login" }, false],
  ["no tag", fix, { to: "login" }, false],
  ["a tagged list whose later element lacks a member", listOf(fix), [{ fix: "retype", to: "login" }, { fix: "retype" }], false],
];

describe("answer shapes", () => {
  it.each(cases)("%s", (_, shape, value, passes) => {
    expect(shape(value)).toBe(passes);
  });
});
