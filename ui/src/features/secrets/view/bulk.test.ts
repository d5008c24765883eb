import { describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../../../test/fakeBridge";
import { bulkChangesSomething, bulkEdit, bulkMove, bulkTrash, parseBulkTags, type BulkChanges } from "./bulk";

const keep = { mode: "keep" } as const;
const changes = (patch: Partial<BulkChanges>): BulkChanges => ({ tags: "", env: keep, tier: keep, client: "", ...patch });
const boom = { code: "boom", kind: "daemon", message: "no" };

describe("bulk edit", () => {
  it.each<[string, string[]]>([
    ["Prod, ci ,, ", ["prod", "ci"]],
    ["  ", []],
    ["A,b", ["a", "b"]],
  ])("tags %j → %j", (text, tags) => {
    expect(parseBulkTags(text)).toEqual(tags);
  });

  it("changes nothing with blank tags and client and both selects on keep", () => {
    expect(bulkChangesSomething(changes({ tags: " , ", client: "  " }))).toBe(true); // the text is there
    expect(bulkChangesSomething(changes({ tags: "", client: "  " }))).toBe(false);
    expect(bulkChangesSomething(changes({ tier: { mode: "clear" } }))).toBe(true);
  });

  it("sends tags, env and tier in one call and the client in another, per secret in order", async () => {
    const fake = installFakeBridge({ locked: false });
    const result = await bulkEdit(
      ["mail/password", "deploy/ssh"],
      changes({ tags: "Ops", env: { mode: "set", value: "prod" }, tier: { mode: "clear" }, client: " Acme " }),
    );
    expect(result).toEqual({ ok: 2, failed: 0 });
    expect(fake.calls.map((c) => [c.cmd, c.args.name])).toEqual([
      ["update_secret_metadata", "mail/password"],
      ["set_inventory", "mail/password"],
      ["update_secret_metadata", "deploy/ssh"],
      ["set_inventory", "deploy/ssh"],
    ]);
    expect(fake.callsOf("update_secret_metadata")[0]).toMatchObject({
      addTags: ["ops"],
      removeTags: [],
      env: "prod",
      clearEnv: false,
      tier: null,
      clearTier: true,
      notes: null,
      clearNotes: false,
    });
    expect(fake.callsOf("set_inventory")[0]).toEqual({ name: "mail/password", patch: { client: "Acme" } });
  });

  it("counts a secret whose first call fails as failed and skips its second call", async () => {
    const fake = installFakeBridge({ locked: false });
    fake.fail("update_secret_metadata", boom, 1);
    const result = await bulkEdit(["mail/password", "deploy/ssh"], changes({ tags: "x", client: "Acme" }));
    expect(result).toEqual({ ok: 1, failed: 1 });
    expect(fake.callsOf("set_inventory").map((a) => a.name)).toEqual(["deploy/ssh"]);
  });

  it("sends only the client when nothing else changes", async () => {
    const fake = installFakeBridge({ locked: false });
    await bulkEdit(["mail/password"], changes({ client: "Acme" }));
    expect(fake.calls.map((c) => c.cmd)).toEqual(["set_inventory"]);
  });
});

describe("bulk trash", () => {
  it("trashes each name, forgets the favourites of those that went, and counts", async () => {
    const fake = installFakeBridge({ locked: false });
    const forget = vi.fn();
    const result = await bulkTrash(["mail/password", "no/such", "deploy/ssh"], forget);
    expect(result).toEqual({ ok: 2, failed: 1 });
    expect(forget.mock.calls.map(([n]) => n)).toEqual(["mail/password", "deploy/ssh"]);
    expect(fake.callsOf("soft_delete_secret")).toHaveLength(3);
  });
});

describe("bulk move", () => {
  function spaces() {
    const fake = installFakeBridge({ locked: false });
    // Work holds stripe/live-key and db/main by hand; add a third space holding db/main.
    fake.state.spaces.push({
      space: { id: "space-ops", name: "Ops", icon: "box", color: "neutral", order: 3, anchor: { kind: "manual" }, include: ["db/main", "deploy/ssh"], confidential: false, slug: "s", created_at: "2026-01-05T09:00:00Z" },
      members: ["db/main", "deploy/ssh"],
    });
    return fake;
  }

  it("adds to the target, then removes from the other spaces that hold them by hand", async () => {
    const fake = spaces();
    const stored = structuredClone(fake.state.spaces);
    const result = await bulkMove(["db/main", "mail/password"], "space-prod", stored);
    expect(result).toEqual({ ok: 2, failed: 0 });
    expect(fake.callsOf("space_update")).toEqual([
      { id: "space-prod", patch: { add_include: ["db/main", "mail/password"] } },
      { id: "space-work", patch: { remove_include: ["db/main"] } },
      { id: "space-ops", patch: { remove_include: ["db/main"] } },
    ]);
  });

  it("fails every secret when the first call fails", async () => {
    const fake = spaces();
    fake.fail("space_update", boom, 1);
    expect(await bulkMove(["db/main", "mail/password"], "space-prod", structuredClone(fake.state.spaces))).toEqual({ ok: 0, failed: 2 });
    expect(fake.callsOf("space_update")).toHaveLength(1);
  });

  it("counts the secrets a failed removal left behind as failed", async () => {
    const fake = spaces();
    const stored = structuredClone(fake.state.spaces);
    let call = 0;
    fake.handle("space_update", () => {
      call++;
      if (call === 2) throw boom;
      return stored[0]?.space;
    });
    const result = await bulkMove(["stripe/live-key", "db/main", "mail/password"], "space-prod", stored);
    // The removal from Work (stripe/live-key, db/main) failed; Ops' removal of db/main went through.
    expect(result).toEqual({ ok: 1, failed: 2 });
    expect(fake.callsOf("space_update")).toHaveLength(3);
  });
});
