// The fake's answers to the commands that change one secret: fields, value, protection, access,
// metadata, inventory and duplication. Each changes the fixture the way the daemon would and
// returns the secret's metadata.
import type { FieldKind, InventoryPatch, SecretMeta } from "../lib/types";
import type { Args, FakeBridge, Handler } from "./fakeBridge";

function find(fake: FakeBridge, name: unknown): SecretMeta {
  const found = fake.state.secrets.find((s) => s.name === name);
  if (!found) throw { code: "not_found", kind: "daemon", message: `secret not found: ${String(name)}` };
  return found;
}

function refuse(message: string): never {
  throw { code: "invalid_request", kind: "daemon", message };
}

function fieldOf(secret: SecretMeta, name: unknown) {
  const field = (secret.fields ?? []).find((f) => f.name === name);
  if (!field) throw { code: "not_found", kind: "daemon", message: `field not found: ${String(name)}` };
  return field;
}

function renumber(secret: SecretMeta) {
  secret.fields = (secret.fields ?? []).map((f, i) => ({ ...f, order: i }));
}

function applyInventory(secret: SecretMeta, patch: InventoryPatch) {
  let inv = { ...secret.inventory };
  const texts = ["provider", "provider_account", "client", "project", "owner", "dashboard_url", "runbook_url"] as const;
  for (const key of texts) {
    // A cleared member is left out, as the native side writes it.
    if ((patch as Record<string, unknown>)[`clear_${key}`]) inv = Object.fromEntries(Object.entries(inv).filter(([k]) => k !== key));
    else if (patch[key] !== undefined) inv[key] = patch[key];
  }
  if (patch.add_project_ids) inv.project_ids = [...(inv.project_ids ?? []), ...patch.add_project_ids];
  if (patch.remove_project_ids) inv.project_ids = (inv.project_ids ?? []).filter((id) => !patch.remove_project_ids?.includes(id));
  if (patch.add_links) inv.links = [...(inv.links ?? []), ...patch.add_links];
  if (patch.remove_link_labels) inv.links = (inv.links ?? []).filter((l) => !patch.remove_link_labels?.includes(l.label));
  if (patch.add_usages) inv.usages = [...(inv.usages ?? []), ...patch.add_usages];
  if (patch.add_party_links) inv.party_links = [...(inv.party_links ?? []), ...patch.add_party_links];
  if (patch.remove_party_link_ids) {
    inv.party_links = (inv.party_links ?? []).filter((l) => !patch.remove_party_link_ids?.includes(l.party_id));
  }
  secret.inventory = inv;
}

export function secretEditHandlers(): [string, Handler][] {
  const edit = (change: (secret: SecretMeta, args: Args, fake: FakeBridge) => void): Handler => (args, fake) => {
    const secret = find(fake, args.name);
    change(secret, args, fake);
    return secret;
  };
  return [
    [
      "set_secret_field",
      edit((s, a) => {
        if ((s.fields ?? []).some((f) => f.name === a.field)) refuse("field exists");
        const label = typeof a.label === "string" ? { label: a.label } : {};
        s.fields = [...(s.fields ?? []), { name: String(a.field), kind: a.kind as FieldKind, ...label }];
        renumber(s);
      }),
    ],
    [
      "edit_secret_field",
      edit((s, a) => {
        const field = fieldOf(s, a.field);
        if (a.newName !== null && (s.fields ?? []).some((f) => f.name === a.newName)) refuse("field name taken");
        if (typeof a.newName === "string") field.name = a.newName;
        if (typeof a.newKind === "string") field.kind = a.newKind as FieldKind;
        if (a.clearLabel) delete field.label;
        else if (typeof a.newLabel === "string") field.label = a.newLabel;
      }),
    ],
    [
      "remove_secret_field",
      edit((s, a) => {
        fieldOf(s, a.field);
        s.fields = (s.fields ?? []).filter((f) => f.name !== a.field);
        renumber(s);
      }),
    ],
    [
      "reorder_secret_fields",
      edit((s, a) => {
        const order = a.order as string[];
        s.fields = order.map((name) => fieldOf(s, name));
        renumber(s);
      }),
    ],
    ["secret_retype", edit((s, a) => (s.kind = a.kind as SecretMeta["kind"]))],
    [
      "edit_secret_basics",
      edit((s, a) => {
        if (a.clearPurpose) s.purpose = null;
        if (typeof a.purpose === "string") s.purpose = a.purpose;
        if (a.clearScope) s.scope = null;
        if (typeof a.scope === "string") s.scope = a.scope;
      }),
    ],
    [
      "secret_merge_field",
      (a, f) => {
        const target = find(f, a.target);
        find(f, a.source);
        if ((target.fields ?? []).some((x) => x.name === a.field)) refuse("field exists");
        const label = typeof a.label === "string" ? { label: a.label } : {};
        target.fields = [...(target.fields ?? []), { name: String(a.field), kind: a.kind as FieldKind, ...label }];
        renumber(target);
        return target;
      },
    ],
    [
      "set_secret_expiry",
      edit((s, a) => {
        if (typeof a.expiresAt === "string") s.expires_at = a.expiresAt;
        else delete s.expires_at;
      }),
    ],
    [
      "set_rotation",
      edit((s, a) => {
        if (a.clear || typeof a.intervalDays !== "number") {
          s.rotation = null;
          return;
        }
        const now = Date.now();
        s.rotation = {
          interval_days: a.intervalDays,
          last_rotated_at: new Date(now).toISOString(),
          next_due_at: new Date(now + a.intervalDays * 86_400_000).toISOString(),
          days_remaining: a.intervalDays,
        };
      }),
    ],
    ["set_never_reveal", edit((s, a) => (s.never_reveal = Boolean(a.value)))],
    ["set_approval", edit((s, a) => (s.approval = a.mode as SecretMeta["approval"]))],
    ["set_acl", edit((s, a) => (s.allowed_paths = [...(a.allowedPaths as string[])]))],
    ["set_inventory", edit((s, a) => applyInventory(s, (a.patch ?? {}) as InventoryPatch))],
    // The value history lives in the fixture's values; the answer is the secret's record.
    ["secret_history_restore", edit(() => undefined)],
    [
      "release_grants",
      (a, f) => {
        f.state.grants = f.state.grants.filter((g) => g.name !== a.name);
        return null;
      },
    ],
    [
      "duplicate_secret",
      (a, f) => {
        const source = find(f, a.name);
        if (f.state.secrets.some((s) => s.name === a.newName)) refuse("name taken");
        const copy = { ...JSON.parse(JSON.stringify(source)), name: String(a.newName) } as SecretMeta;
        delete copy.pinned;
        f.state.secrets.push(copy);
        return copy;
      },
    ],
  ];
}
