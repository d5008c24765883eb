import { describe, expect, it } from "vitest";
import { secret } from "../../test/secretFixture";
import { clashingNames, draftsFrom, moveDraft, rebaseDrafts, savePlan, type FieldDraft } from "./fieldPlan";

const base = () =>
  draftsFrom(
    secret("LOGIN", {
      fields: [
        { name: "username", kind: "text", label: null, order: 0 },
        { name: "url", kind: "url", label: "Site", order: 1 },
        { name: "otp", kind: "totp", label: null, order: 2 },
      ],
    }),
  );

type Change = (drafts: FieldDraft[]) => FieldDraft[];
const at = (i: number, patch: Partial<FieldDraft>): Change => (d) => d.map((x, j) => (j === i ? { ...x, ...patch } : x));

describe("savePlan", () => {
  it.each<[string, Change, unknown[]]>([
    ["nothing changed", (d) => d, []],
    [
      "a rename, trimmed",
      at(0, { slug: " login " }),
      [{ type: "edit", field: "username", newName: "login", newKind: null, newLabel: null, clearLabel: false }],
    ],
    ["a blank identifier keeps the starting name", at(0, { slug: "  " }), []],
    ["spaces around an unchanged label", at(1, { label: " Site " }), []],
    [
      "a cleared label",
      at(1, { label: " " }),
      [{ type: "edit", field: "url", newName: null, newKind: null, newLabel: null, clearLabel: true }],
    ],
    [
      "a new kind and label",
      at(2, { kind: "otp", label: "Codes" }),
      [{ type: "edit", field: "otp", newName: null, newKind: "otp", newLabel: "Codes", clearLabel: false }],
    ],
    ["a removal, with its edit dropped", at(1, { removed: true, slug: "site" }), [{ type: "remove", field: "url" }]],
    [
      "removals first, then edits in list order, then the order",
      (d) => moveDraft(at(0, { slug: "user" })(at(1, { removed: true })(d)), 2, 0),
      [
        { type: "remove", field: "url" },
        { type: "edit", field: "username", newName: "user", newKind: null, newLabel: null, clearLabel: false },
        { type: "reorder", order: ["otp", "user"] },
      ],
    ],
    ["a removal that keeps the order sends no reorder", at(0, { removed: true }), [{ type: "remove", field: "username" }]],
    [
      "a reorder by the starting name when the identifier is blank",
      (d) => moveDraft(at(0, { slug: "" })(d), 0, 2),
      [{ type: "reorder", order: ["url", "otp", "username"] }],
    ],
  ])("%s", (_, change, steps) => {
    expect(savePlan(change(base()))).toEqual(steps);
  });

  it("sends no reorder for a single remaining field", () => {
    const drafts = moveDraft(base(), 0, 2).map((d, i) => ({ ...d, removed: i > 0 }));
    expect(savePlan(drafts).some((s) => s.type === "reorder")).toBe(false);
  });
});

describe("rebaseDrafts", () => {
  it("keeps only what did not go through, so a retry sends the rest", () => {
    const drafts = moveDraft(at(0, { slug: "user", label: "Login" })(at(1, { removed: true })(base())), 2, 0);
    const plan = savePlan(drafts);
    expect(plan.map((s) => s.type)).toEqual(["remove", "edit", "reorder"]);
    // The removal and the edit went through; the reorder failed.
    const rebased = rebaseDrafts(drafts, plan, 2);
    expect(rebased.map((d) => d.original)).toEqual(["otp", "user"]);
    expect(rebased[1]).toMatchObject({ slug: "user", startLabel: "Login" });
    expect(savePlan(rebased)).toEqual([{ type: "reorder", order: ["otp", "user"] }]);
  });

  it("keeps every draft when the first step failed", () => {
    const drafts = at(1, { removed: true })(base());
    expect(rebaseDrafts(drafts, savePlan(drafts), 0)).toEqual(drafts);
  });

  it("takes a cleared label and a new kind as the new start", () => {
    const drafts = at(1, { label: "", kind: "text" })(base());
    const rebased = rebaseDrafts(drafts, savePlan(drafts), 1);
    expect(savePlan(rebased)).toEqual([]);
  });
});

describe("clashingNames and moveDraft", () => {
  it("names identifiers used twice, ignoring removed drafts", () => {
    expect([...clashingNames(at(0, { slug: "url" })(base()))]).toEqual(["url"]);
    expect([...clashingNames(at(1, { removed: true })(at(0, { slug: "url" })(base())))]).toEqual([]);
  });

  it.each<[number, number, string[]]>([
    [0, 2, ["b", "c", "a"]],
    [2, 0, ["c", "a", "b"]],
    [0, 5, ["a", "b", "c"]],
  ])("moves %i to %i", (from, to, order) => {
    expect(moveDraft(["a", "b", "c"], from, to)).toEqual(order);
  });
});
