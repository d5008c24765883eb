import { describe, expect, it } from "vitest";
import { translate } from "../../i18n";
import { clampSelection, matchActions, PALETTE_ACTIONS } from "./palette";

const actions = PALETTE_ACTIONS.map((a) => ({ id: a.id, label: translate("en", a.labelKey) }));
const ids = (query: string) => matchActions(actions, query).map((a) => a.id);

describe("palette matching", () => {
  it.each<[string, string[]]>([
    ["", PALETTE_ACTIONS.map((a) => a.id)],
    ["   ", PALETTE_ACTIONS.map((a) => a.id)],
    // Every word must appear in the label: "Approvals" holds an "s" too.
    ["go s", ["status", "secrets", "approvals", "settings"]],
    ["GO  Sec", ["secrets"]],
    ["lock", ["lock"]],
    ["theme dark", ["theme"]],
    ["zzz", []],
  ])("%j picks %j", (query, expected) => {
    expect(ids(query)).toEqual(expected);
  });
});

describe("palette selection", () => {
  it.each<[number, number, number]>([
    [0, 0, -1],
    [5, 0, -1],
    [0, 3, 0],
    [7, 3, 2],
    [-1, 3, 0],
  ])("index %d over %d rows is %d", (index, rows, expected) => {
    expect(clampSelection(index, rows)).toBe(expected);
  });
});
