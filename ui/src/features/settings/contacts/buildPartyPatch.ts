import type { Party, PartyDraft, PartyKind, PartyPatch } from "../../../lib/types";

export interface ContactForm {
  kind: PartyKind;
  name: string;
  legal_name: string;
  domain: string;
  title: string;
  email: string;
  phone: string;
}

export const OPTIONAL_PARTY_FIELDS = ["legal_name", "domain", "title", "email", "phone"] as const;

export const EMPTY_CONTACT_FORM: ContactForm = {
  kind: "organization",
  name: "",
  legal_name: "",
  domain: "",
  title: "",
  email: "",
  phone: "",
};

export function formFromParty(party: Party): ContactForm {
  return {
    kind: party.kind,
    name: party.name,
    legal_name: party.legal_name ?? "",
    domain: party.domain ?? "",
    title: party.title ?? "",
    email: party.email ?? "",
    phone: party.phone ?? "",
  };
}

/** A new party from the form: every text trimmed, the empty ones left out. */
export function buildPartyDraft(form: ContactForm): PartyDraft {
  const draft: PartyDraft = { kind: form.kind, name: form.name.trim() };
  for (const key of OPTIONAL_PARTY_FIELDS) {
    const value = form[key].trim();
    if (value !== "") draft[key] = value;
  }
  return draft;
}

/**
 * Only what the form changed: a new trimmed value, or the field's clear flag when it was emptied.
 * The name is never cleared.
 */
export function buildPartyPatch(party: Party, form: ContactForm): PartyPatch {
  const patch: PartyPatch = {};
  const name = form.name.trim();
  if (name !== "" && name !== party.name) patch.name = name;
  for (const key of OPTIONAL_PARTY_FIELDS) {
    const value = form[key].trim();
    if (value === (party[key] ?? "").trim()) continue;
    if (value !== "") patch[key] = value;
    else patch[`clear_${key}`] = true;
  }
  return patch;
}
