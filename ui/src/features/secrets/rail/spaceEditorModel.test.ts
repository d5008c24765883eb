import { describe, expect, it } from "vitest";
import { installFakeBridge } from "../../../test/fakeBridge";
import type { Space } from "../../../lib/types";
import { anchorMembers, buildAnchor, formOf, saveSpace, type SpaceForm } from "./spaceEditorModel";

const form = (patch: Partial<SpaceForm> = {}): SpaceForm => ({ ...formOf(null), name: "Ops", ...patch });
const filter = (patch: Partial<SpaceForm["filter"]>) => ({ provider: "", client: "", project: "", env: "", tier: "", ...patch }) as SpaceForm["filter"];

describe("buildAnchor", () => {
  it.each<[string, Partial<SpaceForm>, unknown]>([
    ["manual", {}, { kind: "manual" }],
    ["party without a choice", { anchorKind: "party" }, null],
    ["party", { anchorKind: "party", partyId: "party-acme" }, { kind: "party", party_id: "party-acme" }],
    ["project without a choice", { anchorKind: "project" }, null],
    ["project", { anchorKind: "project", projectId: "p1" }, { kind: "project", project_id: "p1" }],
    ["filter with every condition empty", { anchorKind: "filter", filter: filter({ provider: "  " }) }, null],
    [
      "filter with only a tier",
      { anchorKind: "filter", filter: filter({ tier: "paid" }) },
      { kind: "filter", rule: { provider: null, project: null, client: null, env: null, tier: "paid" } },
    ],
    [
      "filter texts trimmed",
      { anchorKind: "filter", filter: filter({ provider: " stripe ", client: "Acme" }) },
      { kind: "filter", rule: { provider: "stripe", project: null, client: "Acme", env: null, tier: null } },
    ],
  ])("%s", (_, patch, anchor) => {
    expect(buildAnchor(form(patch))).toEqual(anchor);
  });

  it("marks members the anchor brings in, not those picked by hand", () => {
    const fake = installFakeBridge({ locked: false });
    const acme = fake.state.spaces[1] ?? null;
    expect([...anchorMembers(acme)]).toEqual(["stripe/live-key"]);
    expect([...anchorMembers(fake.state.spaces[0] ?? null)]).toEqual([]);
    expect(anchorMembers(null).size).toBe(0);
  });
});

describe("saveSpace", () => {
  const manual = { kind: "manual" } as const;

  it("creates a new space without a follow-up when nothing is picked and it is not confidential", async () => {
    const fake = installFakeBridge({ locked: false });
    const saved = await saveSpace(form({ name: "  Ops " }), manual, null, () => {});
    expect(fake.callsOf("space_create")).toEqual([{ draft: { name: "Ops", icon: "box", color: "neutral", anchor: manual } }]);
    expect(fake.callsOf("space_update")).toEqual([]);
    expect(saved.name).toBe("Ops");
  });

  it("gives a new space its picked names and the confidential flag in one update", async () => {
    const fake = installFakeBridge({ locked: false });
    await saveSpace(form({ picked: ["db/main"], confidential: true }), manual, null, () => {});
    expect(fake.callsOf("space_update")).toEqual([
      { id: expect.any(String), patch: { add_include: ["db/main"], confidential: true } },
    ]);
  });

  it("edits the created space on a retry after the follow-up update failed", async () => {
    const fake = installFakeBridge({ locked: false });
    fake.fail("space_update", { code: "boom", kind: "daemon", message: "no" }, 1);
    let created: Space | null = null;
    const f = form({ picked: ["db/main"] });
    await expect(saveSpace(f, manual, null, (s) => (created = s))).rejects.toMatchObject({ code: "boom" });
    expect(created).not.toBeNull();
    await saveSpace(f, manual, created, () => {});
    expect(fake.callsOf("space_create")).toHaveLength(1);
    expect(fake.callsOf("space_update").at(-1)).toMatchObject({ patch: { name: "Ops", add_include: ["db/main"], remove_include: [] } });
    expect(fake.state.spaces.filter((s) => s.space.name === "Ops")).toHaveLength(1);
  });

  it("sends an existing space one update with the include difference", async () => {
    const fake = installFakeBridge({ locked: false });
    const work = structuredClone(fake.state.spaces[0]?.space) as Space;
    const f = { ...formOf(work), name: " Work2 ", picked: ["db/main", "mail/password"] };
    await saveSpace(f, manual, work, () => {});
    expect(fake.callsOf("space_update")).toEqual([
      {
        id: "space-work",
        patch: {
          name: "Work2",
          icon: "building",
          color: "sky",
          anchor: manual,
          add_include: ["mail/password"],
          remove_include: ["stripe/live-key"],
          confidential: false,
        },
      },
    ]);
  });
});
