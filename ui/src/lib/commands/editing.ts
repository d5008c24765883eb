// Changing one secret: its fields, basics, metadata, expiry, pinning, rotation, inventory and policy.
import type { ApprovalMode, FieldKind, InventoryPatch, SecretEnv, SecretKind, SecretMeta, SecretTier } from "../types";
import { bool, optional, record, unread } from "./answerShape";
import { call, flag, orNull } from "./call";

/**
 * A patched text: a text sets it, null clears it, absent (undefined) leaves it as it is.
 * Returns the value to send and its clear flag.
 */
function threeState<T>(value: T | null | undefined): [T | null, boolean] {
  if (value === undefined) return [null, false];
  if (value === null) return [null, true];
  return [value, false];
}

export function setSecretField(args: {
  name: string;
  field: string;
  kind: FieldKind;
  label?: string | null;
  value: string;
}): Promise<unknown> {
  return call("set_secret_field", unread, {
    name: args.name,
    field: args.field,
    kind: args.kind,
    label: orNull(args.label),
    value: args.value,
  });
}

export function editSecretField(args: {
  name: string;
  field: string;
  newName?: string | null;
  newKind?: FieldKind | null;
  newLabel?: string | null;
  clearLabel?: boolean;
}): Promise<unknown> {
  return call("edit_secret_field", unread, {
    name: args.name,
    field: args.field,
    newName: orNull(args.newName),
    newKind: orNull(args.newKind),
    newLabel: orNull(args.newLabel),
    clearLabel: flag(args.clearLabel),
  });
}

export function removeSecretField(args: { name: string; field: string }): Promise<unknown> {
  return call("remove_secret_field", unread, { name: args.name, field: args.field });
}

export function reorderSecretFields(args: { name: string; order: string[] }): Promise<unknown> {
  return call("reorder_secret_fields", unread, { name: args.name, order: args.order });
}

export function secretMergeField(args: {
  source: string;
  sourceField?: string | null;
  target: string;
  field: string;
  kind: FieldKind;
  label?: string | null;
  consume?: boolean;
}): Promise<unknown> {
  return call("secret_merge_field", unread, {
    source: args.source,
    sourceField: orNull(args.sourceField),
    target: args.target,
    field: args.field,
    kind: args.kind,
    label: orNull(args.label),
    consume: args.consume ?? false,
  });
}

export function secretRetype(args: { name: string; kind: SecretKind }): Promise<unknown> {
  return call("secret_retype", unread, { name: args.name, kind: args.kind });
}

/** `purpose` and `scope`: a text sets, null clears, absent leaves unchanged. */
export function editSecretBasics(args: {
  name: string;
  purpose?: string | null;
  scope?: string | null;
}): Promise<unknown> {
  const [purpose, clearPurpose] = threeState(args.purpose);
  const [scope, clearScope] = threeState(args.scope);
  return call("edit_secret_basics", unread, { name: args.name, purpose, clearPurpose, scope, clearScope });
}

/** `notes`, `env` and `tier`: a value sets, null clears, absent leaves unchanged. */
export function updateSecretMetadata(args: {
  name: string;
  add?: string[];
  remove?: string[];
  notes?: string | null;
  env?: SecretEnv | null;
  tier?: SecretTier | null;
}): Promise<unknown> {
  const [notes, clearNotes] = threeState(args.notes);
  const [env, clearEnv] = threeState(args.env);
  const [tier, clearTier] = threeState(args.tier);
  return call("update_secret_metadata", unread, {
    name: args.name,
    addTags: args.add ?? [],
    removeTags: args.remove ?? [],
    notes,
    clearNotes,
    env,
    clearEnv,
    tier,
    clearTier,
  });
}

export function setSecretExpiry(args: { name: string; expiresAt: string | null }): Promise<unknown> {
  return call("set_secret_expiry", unread, { name: args.name, expiresAt: args.expiresAt });
}

/** The page reads back only whether the secret is pinned now. */
export function setSecretPinned(args: { name: string; pinned: boolean }): Promise<Pick<SecretMeta, "pinned">> {
  return call("set_secret_pinned", record({ pinned: optional(bool) }), { name: args.name, pinned: args.pinned });
}

/** Sets the rotation interval, or removes the schedule when `clear` is set. */
export function setRotation(args: { name: string; intervalDays?: number | null; clear?: boolean }): Promise<unknown> {
  const clear = flag(args.clear);
  return call("set_rotation", unread, {
    name: args.name,
    intervalDays: clear ? null : orNull(args.intervalDays),
    clear,
  });
}

export function setInventory(args: { name: string; patch: InventoryPatch }): Promise<unknown> {
  return call("set_inventory", unread, { name: args.name, patch: args.patch });
}

export function setNeverReveal(args: { name: string; value: boolean }): Promise<unknown> {
  return call("set_never_reveal", unread, { name: args.name, value: args.value });
}

export function setApproval(args: { name: string; mode: ApprovalMode }): Promise<unknown> {
  return call("set_approval", unread, { name: args.name, mode: args.mode });
}

export function setAcl(args: { name: string; allowedPaths: string[] }): Promise<unknown> {
  return call("set_acl", unread, { name: args.name, allowedPaths: args.allowedPaths });
}
