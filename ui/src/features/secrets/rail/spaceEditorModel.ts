// The space editor's form and what saving it sends.
import { spaceCreate, spaceUpdate } from "../../../lib/commands";
import type { SecretEnv, SecretTier, Space, SpaceAnchor, SpaceColor, SpaceIcon, SpacePatch, SpaceWithMembers } from "../../../lib/types";

export const spaceIcons: SpaceIcon[] = ["box", "building", "person", "code", "server", "wallet", "flask", "moon"];
export const spaceColors: SpaceColor[] = ["neutral", "sky", "moss", "amber", "rust", "iris"];
export const colorTokens: Record<SpaceColor, string> = {
  neutral: "var(--color-accent)",
  sky: "var(--color-sky)",
  moss: "var(--color-good)",
  amber: "var(--color-warn)",
  rust: "var(--color-bad)",
  iris: "var(--color-iris)",
};

export const iconOf = (icon: string | null | undefined): SpaceIcon =>
  spaceIcons.includes(icon as SpaceIcon) ? (icon as SpaceIcon) : "box";
export const colorOf = (color: string | null | undefined): SpaceColor =>
  spaceColors.includes(color as SpaceColor) ? (color as SpaceColor) : "neutral";

export type AnchorKind = SpaceAnchor["kind"];

export interface SpaceForm {
  name: string;
  icon: SpaceIcon;
  color: SpaceColor;
  anchorKind: AnchorKind;
  partyId: string;
  projectId: string;
  filter: { provider: string; client: string; project: string; env: SecretEnv | ""; tier: SecretTier | "" };
  picked: string[];
  confidential: boolean;
}

export function formOf(space: Space | null): SpaceForm {
  const anchor = space?.anchor ?? { kind: "manual" };
  const rule = anchor.kind === "filter" ? anchor.rule : null;
  return {
    name: space?.name ?? "",
    icon: iconOf(space?.icon),
    color: colorOf(space?.color),
    anchorKind: anchor.kind,
    partyId: anchor.kind === "party" ? anchor.party_id : "",
    projectId: anchor.kind === "project" ? anchor.project_id : "",
    filter: {
      provider: rule?.provider ?? "",
      client: rule?.client ?? "",
      project: rule?.project ?? "",
      env: rule?.env ?? "",
      tier: rule?.tier ?? "",
    },
    picked: [...(space?.include ?? [])],
    confidential: space?.confidential ?? false,
  };
}

const orNull = (text: string) => (text.trim() === "" ? null : text.trim());

/** The anchor the form describes, or null when the chosen kind lacks its choice. */
export function buildAnchor(form: SpaceForm): SpaceAnchor | null {
  switch (form.anchorKind) {
    case "manual":
      return { kind: "manual" };
    case "party":
      return form.partyId ? { kind: "party", party_id: form.partyId } : null;
    case "project":
      return form.projectId ? { kind: "project", project_id: form.projectId } : null;
    case "filter": {
      const rule = {
        provider: orNull(form.filter.provider),
        project: orNull(form.filter.project),
        client: orNull(form.filter.client),
        env: form.filter.env === "" ? null : form.filter.env,
        tier: form.filter.tier === "" ? null : form.filter.tier,
      };
      return Object.values(rule).some((v) => v !== null) ? { kind: "filter", rule } : null;
    }
  }
}

/** Members that the saved anchor brings in without being picked by hand. */
export function anchorMembers(space: SpaceWithMembers | null): Set<string> {
  if (!space) return new Set();
  const include = new Set(space.space.include ?? []);
  return new Set(space.members.filter((name) => !include.has(name)));
}

/** The full patch of an existing space. */
export function updatePatch(form: SpaceForm, anchor: SpaceAnchor, base: Space): SpacePatch {
  const before = new Set(base.include ?? []);
  const picked = new Set(form.picked);
  return {
    name: form.name.trim(),
    icon: form.icon,
    color: form.color,
    anchor,
    add_include: form.picked.filter((name) => !before.has(name)),
    remove_include: (base.include ?? []).filter((name) => !picked.has(name)),
    confidential: form.confidential,
  };
}

/**
 * Saves the form: a new space is created, then given its picked names and confidential flag in
 * one update when there are any; an existing one gets one full update. `created` is called as
 * soon as a creation succeeds, so that a retry after a failed follow-up update edits that space
 * instead of creating a second one.
 */
export async function saveSpace(
  form: SpaceForm,
  anchor: SpaceAnchor,
  base: Space | null,
  created: (space: Space) => void,
): Promise<Space> {
  if (base) return spaceUpdate({ id: base.id, patch: updatePatch(form, anchor, base) });
  const space = await spaceCreate({ draft: { name: form.name.trim(), icon: form.icon, color: form.color, anchor } });
  created(space);
  if (form.picked.length === 0 && !form.confidential) return space;
  const patch: SpacePatch = {};
  if (form.picked.length > 0) patch.add_include = [...form.picked];
  if (form.confidential) patch.confidential = true;
  return spaceUpdate({ id: space.id, patch });
}
