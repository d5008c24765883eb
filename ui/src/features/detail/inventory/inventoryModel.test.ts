import { describe, expect, it } from "vitest";
import type { SecretInventory, UsageRef } from "../../../lib/types";
import { addPartyLink, buildInventoryPatch, draftFrom, envTone, inventoryIsEmpty, safeHttpUrl, type InventoryDraft } from "./inventoryModel";

describe("safeHttpUrl", () => {
  it.each<[string | null, string | null]>([
    ["https://dash.example.com/x", "https://dash.example.com/x"],
    [" http://runbook.example ", "http://runbook.example/"],
    ["javascript:alert(1)", null],
    ["JavaScript:alert(1)", null],
    ["file:///etc/passwd", null],
    ["data:text/html,hi", null],
    ["/relative/path", null],
    ["dash.example.com", null],
    ["", null],
    [null, null],
  ])("%j → %j", (text, url) => {
    expect(safeHttpUrl(text)).toBe(url);
  });
});

const stored: SecretInventory = {
  provider: "stripe",
  owner: "payments",
  usages: [
    { platform: "vercel", project_name: "Checkout", project_id: null, env: "prod", url: "https://a.example" },
    { platform: "fly", project_name: "api", project_id: "p1", env: null, url: null },
  ],
  links: [{ label: "Docs", url: "https://docs.example" }],
  party_links: [
    { party_id: "acme", role: "account", primary: true },
    { party_id: "acme", role: "billing", primary: false },
    { party_id: "ana", role: "contact", primary: false },
  ],
};

type Edit = (d: InventoryDraft) => void;

describe("buildInventoryPatch", () => {
  it.each<[string, Edit, object]>([
    ["no change sends an empty patch", () => {}, {}],
    ["a cleared owner", (d) => (d.texts.owner = ""), { clear_owner: true }],
    ["spaces only clear too", (d) => (d.texts.owner = "   "), { clear_owner: true }],
    ["spaces around an unchanged value send nothing", (d) => (d.texts.provider = "  stripe "), {}],
    ["a new text, trimmed", (d) => (d.texts.client = " Acme "), { client: "Acme" }],
    [
      "a usage whose URL alone changed keeps its key",
      (d) => (d.usages[0] = { ...(d.usages[0] as UsageRef), url: "https://b.example", project_name: " checkout " }),
      {},
    ],
    [
      "a removed and an added usage",
      (d) => (d.usages = [d.usages[1] as never, { platform: "aws", project_name: null, env: "dev", url: null }]),
      {
        remove_usage_keys: ["vercel:checkout:prod"],
        add_usages: [{ platform: "aws", project_name: null, env: "dev", url: null }],
      },
    ],
    ["a link re-added with a new URL sends nothing", (d) => (d.links = [{ label: "docs", url: "https://new.example" }]), {}],
    ["a removed link goes by its stored label", (d) => (d.links = []), { remove_link_labels: ["Docs"] }],
    ["one role of two removed keeps the party", (d) => (d.partyLinks = d.partyLinks.filter((l) => l.role !== "billing")), {}],
    [
      "the last roles removed name the party once",
      (d) => (d.partyLinks = d.partyLinks.filter((l) => l.party_id !== "acme")),
      { remove_party_link_ids: ["acme"] },
    ],
    [
      "a new role is added",
      (d) => (d.partyLinks = addPartyLink(d.partyLinks, "ana", "owner")),
      { add_party_links: [{ party_id: "ana", role: "owner", primary: false }] },
    ],
  ])("%s", (_, edit, patch) => {
    const draft = draftFrom(stored);
    edit(draft);
    expect(buildInventoryPatch(stored, draft)).toEqual(patch);
  });

  it("treats a missing inventory as empty", () => {
    expect(buildInventoryPatch(undefined, draftFrom(undefined))).toEqual({});
  });
});

describe("addPartyLink", () => {
  it("makes the first link primary and adds an existing link only once", () => {
    const first = addPartyLink([], "acme", "account");
    expect(first).toEqual([{ party_id: "acme", role: "account", primary: true }]);
    expect(addPartyLink(first, "acme", "account")).toEqual(first);
    expect(addPartyLink(first, "acme", "owner")[1]).toEqual({ party_id: "acme", role: "owner", primary: false });
  });
});

describe("inventoryIsEmpty and envTone", () => {
  it.each<[SecretInventory | undefined, boolean]>([
    [undefined, true],
    [{ provider: "  ", usages: [], links: [] }, true],
    [{ party_links: [{ party_id: "a", role: "owner" }] }, true],
    [{ runbook_url: "x" }, false],
    [{ usages: [{ platform: "fly" }] }, false],
  ])("%j empty: %s", (inventory, empty) => {
    expect(inventoryIsEmpty(inventory)).toBe(empty);
  });

  it.each<[string, string]>([
    ["Production", "bad"],
    ["staging", "warn"],
    ["PR-preview", "warn"],
    ["qa", "warn"],
    ["dev", "neutral"],
  ])("%s is %s", (env, tone) => {
    expect(envTone(env)).toBe(tone);
  });
});
