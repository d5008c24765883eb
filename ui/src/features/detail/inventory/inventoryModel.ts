// Rules of the inventory card and editor, kept free of React.
import type {
  InventoryPatch,
  NamedLink,
  SecretInventory,
  SecretMeta,
  SecretPartyLink,
  SecretPartyRole,
  UsageRef,
} from "../../../lib/types";

/** Agent-written links open only when they are absolute http(s) URLs; anything else is text. */
export function safeHttpUrl(text: string | null | undefined): string | null {
  const raw = text?.trim() ?? "";
  if (raw === "") return null;
  try {
    const url = new URL(raw);
    return url.protocol === "http:" || url.protocol === "https:" ? url.href : null;
  } catch {
    return null;
  }
}

export const TEXT_MEMBERS = [
  "provider",
  "provider_account",
  "client",
  "project",
  "owner",
  "dashboard_url",
  "runbook_url",
] as const;
export type TextMember = (typeof TEXT_MEMBERS)[number];

const clean = (text: string | null | undefined) => text?.trim() ?? "";
const lower = (text: string | null | undefined) => clean(text).toLowerCase();

/** Nothing recorded: no text among the seven, no usage and no link. */
export function inventoryIsEmpty(inventory: SecretInventory | undefined): boolean {
  if (!inventory) return true;
  return (
    TEXT_MEMBERS.every((m) => clean(inventory[m]) === "") &&
    (inventory.usages ?? []).length === 0 &&
    (inventory.links ?? []).length === 0
  );
}

export function usageKey(usage: Pick<UsageRef, "platform" | "project_id" | "project_name" | "env">): string {
  const project = lower(usage.project_id) || lower(usage.project_name);
  return `${lower(usage.platform)}:${project}:${lower(usage.env)}`;
}

export function linkKey(link: Pick<NamedLink, "label">): string {
  return lower(link.label);
}

export function partyLinkKey(link: Pick<SecretPartyLink, "party_id" | "role">): string {
  return `${link.party_id}:${link.role}`;
}

export interface InventoryDraft {
  texts: Record<TextMember, string>;
  usages: UsageRef[];
  links: NamedLink[];
  partyLinks: SecretPartyLink[];
}

/** The editor's starting point: the stored inventory, absent texts as empty. */
export function draftFrom(inventory: SecretInventory | undefined): InventoryDraft {
  const texts = Object.fromEntries(TEXT_MEMBERS.map((m) => [m, inventory?.[m] ?? ""])) as Record<TextMember, string>;
  return {
    texts,
    usages: [...(inventory?.usages ?? [])],
    links: [...(inventory?.links ?? [])],
    partyLinks: [...(inventory?.party_links ?? [])],
  };
}

/** The one patch that turns the stored inventory into the edited one. */
export function buildInventoryPatch(stored: SecretInventory | undefined, draft: InventoryDraft): InventoryPatch {
  const patch: InventoryPatch = {};
  const set = patch as Record<string, unknown>;
  for (const member of TEXT_MEMBERS) {
    const edited = draft.texts[member].trim();
    if (edited === clean(stored?.[member])) continue;
    if (edited === "") set[`clear_${member}`] = true;
    else set[member] = edited;
  }

  const storedUsages = stored?.usages ?? [];
  const editedUsageKeys = new Set(draft.usages.map(usageKey));
  const storedUsageKeys = new Set(storedUsages.map(usageKey));
  const removeUsages = [...new Set(storedUsages.map(usageKey).filter((k) => !editedUsageKeys.has(k)))];
  const addUsages = draft.usages
    .filter((u) => !storedUsageKeys.has(usageKey(u)))
    .map((u) => ({ platform: u.platform, project_name: u.project_name ?? null, env: u.env ?? null, url: u.url ?? null }));
  if (removeUsages.length > 0) patch.remove_usage_keys = removeUsages;
  if (addUsages.length > 0) patch.add_usages = addUsages;

  const storedLinks = stored?.links ?? [];
  const editedLinkKeys = new Set(draft.links.map(linkKey));
  const storedLinkKeys = new Set(storedLinks.map(linkKey));
  const removeLinks = storedLinks.filter((l) => !editedLinkKeys.has(linkKey(l))).map((l) => l.label);
  const addLinks = draft.links.filter((l) => !storedLinkKeys.has(linkKey(l)));
  if (removeLinks.length > 0) patch.remove_link_labels = removeLinks;
  if (addLinks.length > 0) patch.add_links = addLinks;

  const storedParty = stored?.party_links ?? [];
  const storedPartyKeys = new Set(storedParty.map(partyLinkKey));
  const editedPartyKeys = new Set(draft.partyLinks.map(partyLinkKey));
  const keptParties = new Set(draft.partyLinks.map((l) => l.party_id));
  const addParty = draft.partyLinks.filter((l) => !storedPartyKeys.has(partyLinkKey(l)));
  // Removal is by party, every role at once: a party that keeps any role stays.
  const removeParty = [
    ...new Set(
      storedParty.filter((l) => !editedPartyKeys.has(partyLinkKey(l)) && !keptParties.has(l.party_id)).map((l) => l.party_id),
    ),
  ];
  if (addParty.length > 0) patch.add_party_links = addParty;
  if (removeParty.length > 0) patch.remove_party_link_ids = removeParty;
  return patch;
}

/** The party links after linking `partyId` in `role`; unchanged when that link exists. */
export function addPartyLink(links: readonly SecretPartyLink[], partyId: string, role: SecretPartyRole): SecretPartyLink[] {
  if (links.some((l) => l.party_id === partyId && l.role === role)) return [...links];
  return [...links, { party_id: partyId, role, primary: links.length === 0 }];
}

/** The values of one member in use across the list, trimmed, most frequent first. */
export function valuesInUse(all: readonly SecretMeta[], member: TextMember): string[] {
  const counts = new Map<string, number>();
  for (const s of all) {
    const value = clean(s.inventory?.[member]);
    if (value !== "") counts.set(value, (counts.get(value) ?? 0) + 1);
  }
  return [...counts].sort((a, b) => b[1] - a[1]).map(([value]) => value);
}

export type EnvTone = "bad" | "warn" | "neutral";

/** How a deployment's environment is coloured: production bad, staging-like warn. */
export function envTone(env: string): EnvTone {
  const e = env.toLowerCase();
  if (e.includes("prod")) return "bad";
  if (["stag", "preview", "qa", "test"].some((w) => e.includes(w))) return "warn";
  return "neutral";
}
