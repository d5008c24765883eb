// A stateful stand-in for the native side, installed as `window.__WENVARA__` in unit tests and
// (built as a script) in browser journeys. It speaks like the shell's bridge: results are the
// native snake_case records, failures reject with {code, kind, message} or a plain text, events
// are delivered to listeners registered through `listen`.
import { catalogues } from "../i18n/catalogues";
import type { NativeBridge, Unlisten } from "../lib/bridge";
import { templateFor } from "../lib/templates";
import type { Capabilities, CreateMetadata, NewFieldInput, Project, SecretMeta, Space, SpacePatch } from "../lib/types";
import { FIXTURE_PASSPHRASE, vaultFixture, type VaultFixture } from "./fixture";
import { addSettingsHandlers, settingsFakeState, type SettingsFakeState } from "./fakeSettings";
import { addImportHandlers } from "./importFake";
import { secretEditHandlers } from "./secretEditHandlers";
import { secret } from "./secretFixture";

export type FakeError = { code: string; kind: string; message: string } | string;
export type Args = Record<string, unknown>;
export type Handler = (args: Args, fake: FakeBridge) => unknown;

export interface FakeCall {
  cmd: string;
  args: Args;
}

export interface FakeState extends VaultFixture {
  locked: boolean;
  daemonReachable: boolean;
  outdatedDaemon: boolean;
  passphrase: string;
  /** A passphrase is stored for the stored-passphrase unlock. */
  storedPassphrase: boolean;
  onboarding: boolean;
  version: string;
  capabilities: Capabilities;
  settings: SettingsFakeState;
}

export interface FakeOptions {
  locked?: boolean;
  daemonReachable?: boolean;
  onboarding?: boolean;
  fixture?: Partial<VaultFixture>;
}

/** Calls of one command held until the test releases them, oldest first unless told otherwise. */
export interface Gate {
  readonly pending: number;
  release(index?: number): void;
  releaseAll(): void;
  close(): void;
}

export interface FakeBridge extends NativeBridge {
  state: FakeState;
  calls: FakeCall[];
  callsOf(cmd: string): Args[];
  clearCalls(): void;
  /** Every call of `cmd` rejects with `error` (`times` calls when given). */
  fail(cmd: string, error: FakeError, times?: number): void;
  /** Replaces or adds the answer of a command. */
  handle(cmd: string, handler: Handler): void;
  /** Holds the answers of `cmd` until released; for replies that overtake each other. */
  gate(cmd: string): Gate;
  emit(event: string, payload: unknown): void;
  listenerCount(event: string): number;
  setLocked(locked: boolean): void;
}

export const LOCKED: FakeError = { code: "locked", kind: "daemon", message: "vault is locked" };
const UNREACHABLE: FakeError = {
  code: "daemon_unreachable",
  kind: "not_reachable",
  message: "daemon not reachable: connection refused",
};

// Commands that reach the daemon and therefore need it running and the vault unlocked.
const VAULT_COMMANDS = new Set([
  "list_secrets", "rotation_due", "describe_secret", "list_deleted_secrets", "add_secret_with_fields",
  "update_secret_value", "generate_and_replace_secret_value", "soft_delete_secret",
  "restore_secret", "purge_secret", "duplicate_secret", "secret_history_list", "secret_history_restore",
  "set_secret_field", "edit_secret_field", "remove_secret_field", "reorder_secret_fields", "secret_merge_field",
  "secret_retype", "edit_secret_basics", "update_secret_metadata", "set_secret_expiry", "set_secret_pinned",
  "set_rotation", "set_inventory", "set_never_reveal", "set_approval", "set_acl", "space_list", "space_create",
  "space_update", "space_delete", "party_list", "party_create", "party_update", "party_delete", "project_list",
  "project_create", "project_update", "project_delete", "rotate_passphrase", "reveal_secret",
  "secret_health_scan", "secret_health_apply", "secret_strength_report", "breach_check", "audit_log",
  "export_audit", "import_preview", "import_commit", "backup_export", "backup_import", "pending_approvals",
  "approval_decide", "pending_reveal_requests", "reveal_request_dismiss", "list_grants", "release_grants",
  "pair_init_start", "pair_init_finish", "pair_accept_start", "pair_accept_finish", "sync_status",
  "sync_configure", "sync_now", "sync_forget", "add_secret", "generate_and_add_secret", "party_describe",
  "project_describe",
]);

// Commands that answer null unless a test says otherwise.
const OTHER_COMMANDS = [
  "set_screen_record_block", "set_breach_check_enabled", "set_idle_lock_timeout", "set_otp_live_window",
  "show_main_window_cmd", "popover_hide", "quick_access_hide", "quick_access_toggle", "open_secret_in_main",
  "set_blur_hide_suspended", "quit_app", "restash_keychain", "try_auto_restash", "first_run_commit",
  "otp_live_stop", "clear_clipboard_if_ours", "import_shred_file", "restart_daemon", "run_doctor",
  "start_service", "wire_claude", "agent_status", "wire_agent", "browser_setup_status", "browser_setup_install",
  "browser_open_extensions_page", "browser_reveal_extension_folder",
  "authenticate_with_touchid", "screen_capture_state", "plugin:event|unlisten",
];

function clone<T>(value: T): T {
  return value === undefined ? value : (JSON.parse(JSON.stringify(value)) as T);
}

function notFound(name: unknown): FakeError {
  return { code: "not_found", kind: "daemon", message: `secret not found: ${String(name)}` };
}

function findSecret(state: FakeState, name: unknown): SecretMeta {
  const found = state.secrets.find((s) => s.name === name);
  if (!found) throw notFound(name);
  return found;
}

const DAY_MS = 86_400_000;

/** The space with its hand-picked members, written as the native side does: left out when empty. */
function withInclude(space: Space, include: string[]): Space {
  const next: Space = { ...space, include };
  if (include.length === 0) delete next.include;
  return next;
}

/**
 * Creates the secret with its settings the way the native side does. A name that is live or in
 * the trash is refused by the daemon; a space that no longer exists fails the last step, and the
 * new secret is moved to the trash again.
 */
function addSecretWithFields(args: Args, f: FakeBridge): null {
  const name = String(args.name);
  if ([...f.state.secrets, ...f.state.deleted].some((s) => s.name === name)) {
    throw { code: "already_exists", kind: "daemon", message: `secret already exists: ${name}` };
  }
  const meta = (args.metadata ?? {}) as CreateMetadata;
  const fields = args.fields as NewFieldInput[];
  const missing = templateFor(String(args.kind)).fields.filter((t) => !t.optional && !fields.some((x) => x.slug === t.slug));
  if (missing.length > 0) {
    throw { code: "missing_required_fields", kind: "local", message: `required field(s) missing: ${missing.map((t) => t.slug).join(", ")}` };
  }
  const now = Date.now();
  const inventory = { provider: meta.provider, client: meta.client, project: meta.project };
  const created = secret(name, {
    kind: String(args.kind),
    scope: (args.scope as string | null) ?? null,
    purpose: (args.purpose as string | null) ?? null,
    created_at: new Date(now).toISOString(),
    tags: meta.tags ?? [],
    notes: meta.notes ?? null,
    env: meta.env ?? null,
    tier: meta.tier ?? null,
    never_reveal: Boolean(args.neverReveal),
    rotation: meta.rotation_days
      ? {
          interval_days: meta.rotation_days,
          next_due_at: new Date(now + meta.rotation_days * DAY_MS).toISOString(),
          last_rotated_at: new Date(now).toISOString(),
          days_remaining: meta.rotation_days,
        }
      : null,
  });
  if (Object.values(inventory).some((v) => v != null)) created.inventory = inventory;
  if (fields.length > 0) created.fields = fields.map((field, order) => ({ name: field.slug, kind: field.kind, ...(field.label ? { label: field.label } : {}), order }));
  f.state.secrets.push(created);
  f.state.values[name] = args.generate ? "generated-fixture-value" : String(args.value);
  for (const field of fields) f.state.values[`${name}/${field.slug}`] = field.value;
  if (meta.space_id) {
    const entry = f.state.spaces.find((s) => s.space.id === meta.space_id);
    if (!entry) {
      f.state.secrets = f.state.secrets.filter((s) => s !== created);
      f.state.deleted.push({ ...created, deleted_at: new Date(now).toISOString(), purge_after: new Date(now + 30 * DAY_MS).toISOString() });
      throw { code: "create_rolled_back", kind: "local", message: `daemon error [not_found]: space not found: ${meta.space_id}` };
    }
    entry.space = withInclude(entry.space, [...(entry.space.include ?? []), name]);
    entry.members.push(name);
  }
  return null;
}

/** The kind's template as the native side writes it; answered without the daemon, locked or not. */
function fieldTemplate(args: Args) {
  const have = Array.isArray(args.have) ? (args.have as unknown[]) : [];
  const template = templateFor(String(args.kind));
  const fields = template.fields.map((f) => ({
    slug: f.slug,
    kind: f.kind,
    label: catalogues.en[f.labelKey] ?? f.slug,
    label_key: f.labelKey,
    optional: f.optional,
    present: have.includes(f.slug),
  }));
  return {
    primary_label_key: template.primary.labelKey,
    primary_multiline: template.primary.multiline,
    fields,
    missing_required: fields.filter((f) => !f.optional && !f.present).map((f) => f.slug),
  };
}

// Fixture secrets a breach check finds, with their counts.
const BREACHED: Record<string, number> = { "mail/password": 3 };

/**
 * The completeness scan's findings for the fixture secrets it would flag: a low-confidence one,
 * so the navigation's badge (high-confidence findings only) stays as the fixture's other data sets it.
 */
function healthFindings(f: FakeBridge) {
  return f.state.secrets
    .filter((s) => s.name === "card/company")
    .map((s) => ({
      secret: s.name,
      detector: "template_gap",
      confidence: "low",
      detail: `\`${s.name}\` is a \`Credit card\` with no \`cvv\` — only the human can supply that value.`,
      fix: { fix: "collect_field", field: "cvv", field_kind: "password", label: "CVV" },
    }));
}

/**
 * The strength of each stored value the fixture knows, rated roughly like the daemon: values held
 * more than once share a named reuse group, which the daemon leaves out for a value held once.
 */
function strengthEntries(f: FakeBridge) {
  const rated = f.state.secrets.flatMap((s) => {
    const value = f.state.values[s.name];
    return value === undefined ? [] : [{ name: s.name, value }];
  });
  const groups = new Map<string, string>();
  for (const { value } of rated) {
    if (rated.filter((r) => r.value === value).length > 1 && !groups.has(value)) groups.set(value, `shared-${groups.size + 1}`);
  }
  return rated.map(({ name, value }) => {
    const bits = value.length * 4;
    const group = groups.get(value);
    return {
      name,
      bucket: bits < 45 ? "weak" : bits < 70 ? "fair" : "strong",
      entropy_bits: bits,
      length: value.length,
      ...(group === undefined ? {} : { reuse_group: group }),
    };
  });
}

function defaultHandlers(): Map<string, Handler> {
  const h = new Map<string, Handler>();
  for (const cmd of [...VAULT_COMMANDS, ...OTHER_COMMANDS]) h.set(cmd, () => null);
  const bucket = { ok: 0, denied: 0, error: 0 };
  const stats = { last_7d: bucket, last_30d: bucket, by_tool_30d: [], last_resolved_at: null, last_revealed_at: null };

  h.set("plugin:app|version", (_, f) => f.state.version);
  h.set("vault_status", (_, f) => ({
    protocol_version: f.state.daemonReachable ? 13 : 0,
    unlocked: f.state.daemonReachable && !f.state.locked,
    vault_path: f.state.daemonReachable ? "/home/dev/.tovrik/vault.tovrik" : "",
    daemon_reachable: f.state.daemonReachable,
    outdated_daemon: f.state.outdatedDaemon,
  }));
  h.set("vault_unlock", (args, f) => {
    if (!f.state.daemonReachable) throw UNREACHABLE;
    if (args.passphrase === null) {
      if (!f.state.storedPassphrase) {
        throw { code: "auto_unlock_unavailable", kind: "keystore", message: "no passphrase stored" };
      }
    } else if (args.passphrase !== f.state.passphrase) {
      throw { code: "bad_passphrase", kind: "daemon", message: "bad passphrase" };
    }
    f.state.locked = false;
    return null;
  });
  h.set("vault_lock", (_, f) => {
    if (!f.state.daemonReachable) throw UNREACHABLE;
    f.state.locked = true;
    return null;
  });
  h.set("biometrics_capability", (_, f) => ({
    available: f.state.storedPassphrase,
    kind: "none",
    reason: f.state.storedPassphrase ? null : "no passphrase stored with DPAPI",
  }));
  h.set("get_user_config", (_, f) => f.state.config);
  h.set("should_launch_onboarding", (_, f) => f.state.onboarding);
  h.set("quick_access_shortcut_status", () => "CmdOrCtrl+Shift+Space");
  h.set("check_for_update", (_, f) => f.state.update);
  h.set("capabilities", (_, f) => f.state.capabilities);
  h.set("first_run_commit", (args, f) => {
    f.state.locked = false;
    return {
      vault_initialized: !f.state.capabilities.vault_present,
      unlock_outcome: String(args.unlockMethod),
      first_secret_added: args.firstSecret !== null,
      hooks_registered: true,
      mcp_registered: true,
    };
  });
  // The key store holds the passphrase again; the outcome names how the vault now unlocks.
  const restashed = (args: Args) => ({ unlock_outcome: String(args.unlockMethod) });
  h.set("restash_keychain", restashed);
  h.set("try_auto_restash", restashed);
  h.set("copy_sensitive_text", (args) => {
    if (typeof args.text !== "string") throw "invalid args `text` for command `copy_sensitive_text`";
    return { clipboard_change_count: 1 };
  });
  h.set("copy_diagnostic_json", () => JSON.stringify({ schema_version: 1 }, null, 2));

  h.set("field_template", fieldTemplate);
  h.set("unlock_method_status", () => ({
    configured_mode: "no_keychain",
    configured_biometric: false,
    keystore_entry_present: false,
    biometric_available: false,
    os: "linux",
  }));
  h.set("list_secrets", (_, f) => f.state.secrets);
  h.set("rotation_due", (args, f) =>
    f.state.secrets.filter((s) => s.rotation !== null && s.rotation.days_remaining <= Number(args.withinDays)),
  );
  // The vault still describes a secret in the trash, marked with when it was moved there.
  h.set("describe_secret", (args, f) => {
    const secret = [...f.state.secrets, ...f.state.deleted].find((s) => s.name === args.name);
    if (!secret) throw notFound(args.name);
    return { secret, stats };
  });
  h.set("list_deleted_secrets", (_, f) => f.state.deleted);
  h.set("soft_delete_secret", (args, f) => {
    const s = findSecret(f.state, args.name);
    f.state.secrets = f.state.secrets.filter((x) => x !== s);
    f.state.deleted.push({ ...s, deleted_at: new Date().toISOString() });
    return null;
  });
  h.set("restore_secret", (args, f) => {
    const s = f.state.deleted.find((x) => x.name === args.name);
    if (!s) throw notFound(args.name);
    f.state.deleted = f.state.deleted.filter((x) => x !== s);
    f.state.secrets.push({ ...s, deleted_at: null, purge_after: null });
    return null;
  });
  h.set("purge_secret", (args, f) => {
    if (args.confirmedName !== args.name) {
      throw { code: "confirmation_mismatch", kind: "daemon", message: "the typed name does not match" };
    }
    f.state.deleted = f.state.deleted.filter((x) => x.name !== args.name);
    return null;
  });
  h.set("add_secret_with_fields", addSecretWithFields);
  h.set("set_secret_pinned", (args, f) => {
    const s = findSecret(f.state, args.name);
    s.pinned = Boolean(args.pinned);
    return s;
  });
  h.set("secret_history_list", (args, f) => {
    findSecret(f.state, args.name);
    return [{ index: 0, replaced_at: "2026-02-01T10:00:00Z", length: 24 }];
  });
  h.set("reveal_secret", (args, f) => {
    const s = findSecret(f.state, args.name);
    const key = typeof args.field === "string" ? `${s.name}/${args.field}` : s.name;
    const value = f.state.values[key] ?? "fixture-value";
    return {
      value: args.copyToClipboard ? null : value,
      clipboard_change_count: args.copyToClipboard ? 1 : null,
      totp_period: null,
      totp_expires_at: null,
      otp_live_until: null,
    };
  });
  h.set("space_list", (_, f) => f.state.spaces);
  h.set("party_list", (_, f) => f.state.parties);
  h.set("project_list", (_, f) => f.state.projects);
  h.set("update_secret_metadata", (args, f) => {
    const s = findSecret(f.state, args.name);
    const add = (args.addTags as string[] | undefined) ?? [];
    s.tags = [...s.tags, ...add.filter((tag) => !s.tags.includes(tag))];
    if (args.clearEnv) s.env = null;
    else if (args.env) s.env = args.env as SecretMeta["env"];
    if (args.clearTier) s.tier = null;
    else if (args.tier) s.tier = args.tier as SecretMeta["tier"];
    if (args.clearNotes) s.notes = null;
    else if (typeof args.notes === "string") s.notes = args.notes;
    return s;
  });
  h.set("set_inventory", (args, f) => {
    const s = findSecret(f.state, args.name);
    const patch = (args.patch ?? {}) as { client?: string };
    if (patch.client !== undefined) s.inventory = { ...s.inventory, client: patch.client };
    return s;
  });
  h.set("space_create", (args, f) => {
    const draft = args.draft as Omit<Space, "id" | "slug" | "order" | "include" | "confidential" | "created_at">;
    const order = Math.max(-1, ...f.state.spaces.map((s) => s.space.order)) + 1;
    const space: Space = {
      ...draft,
      id: `space-${f.state.spaces.length + 1}-${order}`,
      slug: draft.name.toLowerCase().replace(/[^a-z0-9]+/g, "-"),
      order,
      confidential: false,
      created_at: new Date().toISOString(),
    };
    f.state.spaces.push({ space, members: [] });
    return space;
  });
  h.set("space_update", (args, f) => {
    const entry = f.state.spaces.find((s) => s.space.id === args.id);
    if (!entry) throw { code: "not_found", kind: "daemon", message: `space not found: ${String(args.id)}` };
    const { add_include = [], remove_include = [], ...rest } = (args.patch ?? {}) as SpacePatch;
    const before = entry.space.include ?? [];
    const include = [...before.filter((n) => !remove_include.includes(n)), ...add_include.filter((n) => !before.includes(n))];
    const anchored = entry.members.filter((n) => !before.includes(n));
    entry.space = withInclude({ ...entry.space, ...rest }, include);
    entry.members = [...new Set([...anchored, ...include])];
    f.state.spaces.sort((a, b) => a.space.order - b.space.order);
    return entry.space;
  });
  h.set("space_delete", (args, f) => {
    f.state.spaces = f.state.spaces.filter((s) => s.space.id !== args.id);
    return null;
  });
  h.set("project_create", (args, f) => {
    const name = String((args.draft as { name: string }).name);
    const project: Project = { id: `proj-${f.state.projects.length + 1}`, name, slug: name.toLowerCase(), status: "active", confidential: false, created_at: "2026-03-10T12:00:00Z" };
    f.state.projects.push(project);
    return project;
  });
  h.set("project_update", (args, f) => {
    const project = f.state.projects.find((p) => p.id === args.id);
    if (!project) throw { code: "not_found", kind: "daemon", message: `project not found: ${String(args.id)}` };
    Object.assign(project, args.patch);
    return project;
  });
  h.set("project_delete", (args, f) => {
    f.state.projects = f.state.projects.filter((p) => p.id !== args.id);
    return null;
  });
  h.set("audit_log", (args, f) => {
    const offset = Number(args.offset ?? 0);
    return f.state.audit.slice(offset, offset + Number(args.limit ?? 50));
  });
  h.set("pending_approvals", (_, f) => f.state.approvals);
  h.set("approval_decide", (args, f) => {
    f.state.approvals = f.state.approvals.filter((a) => a.id !== args.requestId);
    return null;
  });
  h.set("pending_reveal_requests", (_, f) => f.state.revealRequests);
  h.set("reveal_request_dismiss", (args, f) => {
    f.state.revealRequests = f.state.revealRequests.filter((r) => r.id !== args.requestId);
    return null;
  });
  h.set("list_grants", (_, f) => f.state.grants);
  h.set("sync_status", (_, f) => f.state.sync);
  h.set("secret_health_scan", (_, f) => ({ checked: f.state.secrets.length, findings: healthFindings(f) }));
  // A finding whose secret changed since the scan (gone, or already of the kind it asks for) is stale.
  h.set("secret_health_apply", (args, f) => {
    const finding = (args.finding ?? {}) as { secret?: unknown; fix?: { fix?: unknown; to?: unknown } };
    const target = f.state.secrets.find((s) => s.name === finding.secret);
    if (!target || (finding.fix?.fix === "retype" && target.kind === finding.fix.to)) {
      throw { code: "stale_finding", kind: "local", message: "the vault changed since the scan — refresh and try again" };
    }
    if (finding.fix?.fix === "retype") target.kind = String(finding.fix.to);
    return 1;
  });
  h.set("secret_strength_report", (_, f) => {
    const entries = strengthEntries(f);
    return { checked: entries.length, entries };
  });
  // The last breach check, kept for breach_last as the native side keeps it.
  let lastBreach: { checked_at: string | null; pwned: Record<string, number> } = { checked_at: null, pwned: {} };
  h.set("set_breach_check_enabled", (args, f) => {
    f.state.config = { ...f.state.config, breach_check_enabled: Boolean(args.value) };
    if (!args.value) lastBreach = { checked_at: null, pwned: {} };
    return null;
  });
  h.set("breach_check", (args, f) => {
    // Values leave the machine only once the user turned the check on.
    if (!f.state.config.breach_check_enabled) {
      throw { code: "breach_check_disabled", kind: "local", message: "breach checking is turned off (Settings → Security)" };
    }
    const names = Array.isArray(args.names) ? (args.names as unknown[]) : null;
    const chosen = f.state.secrets.filter((s) => names === null || names.includes(s.name));
    const results = chosen.map((s) => ({ name: s.name, field: null, pwned_count: BREACHED[s.name] ?? 0 }));
    const checkedAt = new Date().toISOString();
    lastBreach = { checked_at: checkedAt, pwned: Object.fromEntries(results.filter((r) => r.pwned_count > 0).map((r) => [r.name, r.pwned_count])) };
    return { results, failed: names === null ? 0 : names.length - chosen.length, checked_at: checkedAt };
  });
  h.set("breach_last", () => lastBreach);
  h.set("export_audit", (args, f) => Math.min(f.state.audit.length, Number(args.limit ?? 10000)));
  addSettingsHandlers(h);
  addImportHandlers(h);
  for (const [cmd, handler] of secretEditHandlers()) h.set(cmd, handler);
  return h;
}

export function createFakeBridge(options: FakeOptions = {}): FakeBridge {
  const handlers = defaultHandlers();
  const failures = new Map<string, { error: FakeError; times: number }>();
  const gates = new Map<string, { resume: () => void }[]>();
  const listeners = new Map<string, Map<number, (payload: unknown) => void>>();
  let nextListener = 1;

  const state: FakeState = {
    ...vaultFixture(),
    ...clone(options.fixture ?? {}),
    locked: options.locked ?? true,
    daemonReachable: options.daemonReachable ?? true,
    outdatedDaemon: false,
    passphrase: FIXTURE_PASSPHRASE,
    storedPassphrase: false,
    onboarding: options.onboarding ?? false,
    version: "1.8.0",
    capabilities: {
      os: "linux",
      arch: "x86_64",
      biometric_keystore: false,
      os_keystore_usable: true,
      ever_installed: false,
      vault_present: false,
    },
    settings: settingsFakeState(),
  };

  const answer = (cmd: string, args: Args): unknown => {
    const failure = failures.get(cmd);
    if (failure) {
      if (--failure.times <= 0) failures.delete(cmd);
      throw failure.error;
    }
    const handler = handlers.get(cmd);
    if (!handler) throw `Command ${cmd} not found`;
    if (VAULT_COMMANDS.has(cmd)) {
      if (!state.daemonReachable) throw UNREACHABLE;
      if (state.locked) throw LOCKED;
    }
    return handler(args, fake);
  };

  const invoke = async (cmd: string, args: Args = {}): Promise<unknown> => {
    const sent = clone(args);
    fake.calls.push({ cmd, args: sent });
    // The answer reflects the state when the call arrives; a gate only delays its delivery.
    let outcome: { ok: true; value: unknown } | { ok: false; error: unknown };
    try {
      outcome = { ok: true, value: clone(answer(cmd, sent)) };
    } catch (error) {
      outcome = { ok: false, error };
    }
    const held = gates.get(cmd);
    if (held) await new Promise<void>((resume) => held.push({ resume }));
    else await Promise.resolve();
    // Like the real bridge, the page gets its own copy and the error value as sent.
    if (!outcome.ok) throw outcome.error;
    return outcome.value;
  };

  const fake: FakeBridge = {
    state,
    calls: [],
    invoke,
    async listen(event: string, handler: (payload: unknown) => void): Promise<Unlisten> {
      await invoke("plugin:event|listen", { event });
      const id = nextListener++;
      if (!listeners.has(event)) listeners.set(event, new Map());
      listeners.get(event)?.set(id, handler);
      return () => {
        if (listeners.get(event)?.delete(id)) {
          invoke("plugin:event|unlisten", { event, eventId: id }).catch(() => undefined);
        }
      };
    },
    callsOf: (cmd) => fake.calls.filter((c) => c.cmd === cmd).map((c) => c.args),
    clearCalls() {
      fake.calls.length = 0;
    },
    fail(cmd, error, times = Number.POSITIVE_INFINITY) {
      failures.set(cmd, { error, times });
    },
    handle(cmd, handler) {
      handlers.set(cmd, handler);
    },
    gate(cmd) {
      const held: { resume: () => void }[] = [];
      gates.set(cmd, held);
      return {
        get pending() {
          return held.length;
        },
        release(index = 0) {
          held.splice(index, 1)[0]?.resume();
        },
        releaseAll() {
          for (const h of held.splice(0)) h.resume();
        },
        close() {
          gates.delete(cmd);
          for (const h of held.splice(0)) h.resume();
        },
      };
    },
    emit(event, payload) {
      for (const handler of [...(listeners.get(event)?.values() ?? [])]) handler(clone(payload));
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    setLocked(locked) {
      state.locked = locked;
    },
  };
  handlers.set("plugin:event|listen", () => nextListener);
  return fake;
}

/** Creates a fake and installs it as the page's native bridge. */
export function installFakeBridge(options: FakeOptions = {}): FakeBridge {
  const fake = createFakeBridge(options);
  window.__WENVARA__ = fake;
  return fake;
}
