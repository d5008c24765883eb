import { describe, expect, it } from "vitest";
import type { Party } from "../../../lib/types";
import { buildPartyDraft, buildPartyPatch, formFromParty, type ContactForm } from "./buildPartyPatch";

const ANA: Party = {
  id: "party-ana",
  kind: "person",
  name: "Ana",
  title: "CTO",
  email: "ana@example.com",
  created_at: "2025-11-02T10:00:00Z",
};

describe("buildPartyPatch", () => {
  it.each<[string, Partial<ContactForm>, Record<string, unknown>]>([
    ["unchanged form", {}, {}],
    ["cleared e-mail", { email: "" }, { clear_email: true }],
    ["e-mail of spaces only", { email: "   " }, { clear_email: true }],
    ["spaces around an unchanged title", { title: "  CTO  " }, {}],
    ["a new name with spaces", { name: "  Ana Ruiz " }, { name: "Ana Ruiz" }],
    ["an emptied name is never cleared", { name: "  " }, {}],
    ["a field the party never had", { phone: " +34 600 " }, { phone: "+34 600" }],
    ["a field of the other kind emptied while absent", { domain: "" }, {}],
    ["changed and cleared together", { title: "CEO", email: "" }, { title: "CEO", clear_email: true }],
  ])("%s", (_, change, patch) => {
    expect(buildPartyPatch(ANA, { ...formFromParty(ANA), ...change })).toEqual(patch);
  });

  it("compares against the stored value trimmed", () => {
    const padded: Party = { ...ANA, title: " CTO " };
    expect(buildPartyPatch(padded, { ...formFromParty(padded), title: "CTO" })).toEqual({});
  });
});

describe("buildPartyDraft", () => {
  it("trims every text and leaves the empty ones out", () => {
    const form: ContactForm = {
      kind: "organization",
      name: " Acme ",
      legal_name: " Acme Corp SL ",
      domain: "",
      title: "  ",
      email: "",
      phone: "",
    };
    expect(buildPartyDraft(form)).toEqual({ kind: "organization", name: "Acme", legal_name: "Acme Corp SL" });
  });
});
