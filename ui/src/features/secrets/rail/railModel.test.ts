import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../../../test/fakeBridge";
import { foldedEntries, menuPlacement, moveSpace } from "./railModel";

describe("menuPlacement", () => {
  const viewport = { width: 1000, height: 800 };
  it.each<[string, { top: number; bottom: number; right: number }, number, { left: number; top: number }]>([
    ["under the button, right-aligned", { top: 100, bottom: 120, right: 400 }, 4, { left: 212, top: 124 }],
    ["never past the left margin", { top: 100, bottom: 120, right: 50 }, 4, { left: 8, top: 124 }],
    ["never past the right edge", { top: 100, bottom: 120, right: 1000 }, 4, { left: 804, top: 124 }],
    // 4 items: 140 px high; 700 + 4 + 140 passes 792, so above: 680 - 140 - 4.
    ["above the button near the window's foot", { top: 680, bottom: 700, right: 400 }, 4, { left: 212, top: 536 }],
    ["above, but never past the top margin", { top: 60, bottom: 780, right: 400 }, 10, { left: 212, top: 8 }],
  ])("%s", (_, rect, items, expected) => {
    expect(menuPlacement(rect, items, viewport)).toEqual(expected);
  });
});

describe("foldedEntries", () => {
  const entries = ["all", ...Array.from({ length: 9 }, (_, i) => `space:${i + 1}`)].map((id) => ({ id }));
  it("shows the first eight plus the selected entry beyond them", () => {
    expect(foldedEntries(entries, "space:9").map((e) => e.id)).toEqual([
      "all", "space:1", "space:2", "space:3", "space:4", "space:5", "space:6", "space:7", "space:9",
    ]);
    expect(foldedEntries(entries, "space:2")).toHaveLength(8);
  });
});

describe("moveSpace", () => {
  it("swaps the order of two neighbours, moved space first", async () => {
    const fake = installFakeBridge({ locked: false });
    await moveSpace(structuredClone(fake.state.spaces), "space-work", 1);
    expect(fake.callsOf("space_update")).toEqual([
      { id: "space-work", patch: { order: 1 } },
      { id: "space-acme", patch: { order: 0 } },
    ]);
    expect(fake.state.spaces.map((s) => s.space.id)).toEqual(["space-acme", "space-work", "space-prod"]);
  });

  it("puts the moved space back when the second update fails, then reports the failure", async () => {
    const fake = installFakeBridge({ locked: false });
    const stored = structuredClone(fake.state.spaces);
    let call = 0;
    const real = fake.state.spaces;
    fake.handle("space_update", (args) => {
      call++;
      if (call === 2) throw { code: "boom", kind: "daemon", message: "no" };
      const entry = real.find((s) => s.space.id === args.id);
      if (entry) entry.space.order = (args.patch as { order: number }).order;
      return entry?.space;
    });
    await expect(moveSpace(stored, "space-prod", -1)).rejects.toMatchObject({ code: "boom" });
    expect(fake.callsOf("space_update")).toEqual([
      { id: "space-prod", patch: { order: 1 } },
      { id: "space-acme", patch: { order: 2 } },
      { id: "space-prod", patch: { order: 2 } },
    ]);
    expect(real.map((s) => s.space.order)).toEqual([0, 1, 2]);
  });
});
