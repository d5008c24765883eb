// The shapes of the records the native side answers with, as far as the page reads them. Members
// the writer leaves out when empty are optional; members it writes as null when unset are nullable.
import { bool, listOf, mapOf, nullable, num, optional, record, tagged, text, unread } from "./answerShape";

const texts = listOf(text);
const nullText = nullable(text);
const optText = optional(text);

const rotation = record({ interval_days: num, next_due_at: text, last_rotated_at: text, days_remaining: num });

const inventory = record({
  provider: optText,
  provider_account: optText,
  client: optText,
  project: optText,
  dashboard_url: optText,
  runbook_url: optText,
  owner: optText,
  usages: optional(
    listOf(
      record({
        platform: text,
        project_name: optText,
        project_id: optText,
        url: optText,
        env: optText,
        first_seen: optText,
        last_seen: optText,
      }),
    ),
  ),
  links: optional(listOf(record({ label: text, url: text }))),
  party_links: optional(listOf(record({ party_id: text, role: text, linked_at: optText }))),
  project_ids: optional(texts),
});

export const secretMeta = record({
  name: text,
  kind: text,
  scope: nullText,
  created_at: text,
  last_used_at: nullText,
  purpose: nullText,
  tags: texts,
  notes: nullText,
  env: nullText,
  tier: nullText,
  rotation: nullable(rotation),
  deleted_at: nullText,
  purge_after: nullText,
  never_reveal: bool,
  approval: text,
  allowed_paths: texts,
  inventory: optional(inventory),
  fields: optional(listOf(record({ name: text, kind: text, label: optText }))),
  expires_at: optText,
  pinned: optional(bool),
});

export const secretMetas = listOf(secretMeta);

export const space = record({
  id: text,
  name: text,
  slug: text,
  icon: text,
  color: text,
  order: num,
  anchor: tagged("kind", {
    manual: {},
    party: { party_id: text },
    project: { project_id: text },
    filter: { rule: record({}) },
  }),
  include: optional(texts),
  confidential: bool,
});

export const party = record({
  id: text,
  kind: text,
  name: text,
  legal_name: optText,
  domain: optText,
  title: optText,
  email: optText,
  phone: optText,
  aliases: optional(texts),
});

export const project = record({
  id: text,
  name: text,
  slug: text,
  status: text,
  confidential: bool,
  aliases: optional(texts),
  party_id: optText,
  repo_path: optText,
});

const usageBucket = record({ ok: num, denied: num, error: num });

export const secretDescription = record({
  secret: secretMeta,
  stats: record({
    last_7d: usageBucket,
    last_30d: usageBucket,
    by_tool_30d: listOf(record({ tool: text, count: num })),
    last_resolved_at: nullText,
    last_revealed_at: nullText,
  }),
});

export const historyEntry = record({ index: num, replaced_at: text, length: num });

export const fieldTemplate = record({
  primary_label_key: text,
  primary_multiline: bool,
  fields: listOf(record({ slug: text, label: text, label_key: text, kind: text, optional: bool, present: bool })),
  missing_required: texts,
});

// Each repair with the members its confirmation and its steps read.
const fix = tagged("fix", {
  extract_identity: { field: text, purpose_after: optText, retype_to: optText },
  merge_into: { target: text, field: text, field_kind: text },
  redact_purpose: { purpose_after: optText },
  retype: { to: text },
  collect_field: { field: text, field_kind: text, label: text },
});

export const finding = record({ secret: text, detector: text, confidence: text, detail: text, fix });

export const healthScan = record({ checked: num, findings: listOf(finding) });

export const strengthReport = record({
  checked: num,
  entries: listOf(record({ name: text, field: optional(text), bucket: text, entropy_bits: num, length: num, reuse_group: optional(text) })),
});

// The page counts the results; the names and counts come from the snapshot read after.
export const breachReport = record({ results: listOf(unread), failed: num });

export const breachSnapshot = nullable(record({ checked_at: nullText, pwned: mapOf(num) }));

export const auditEntry = record({
  ts: text,
  tool: text,
  secret_name: nullText,
  destination: nullable(record({ kind: text })),
  actor: text,
  outcome: text,
  peer_pid: optional(num),
  peer_exe_path: optText,
  peer_exe_sha256: optText,
});

export const importPreview = record({
  format_detected: text,
  source: text,
  items: listOf(
    record({
      index: num,
      name: text,
      title: text,
      kind: text,
      fields: listOf(record({ slug: text, kind: text, label: nullText })),
      tags: texts,
      urls: texts,
      folder: nullText,
      conflict: text,
    }),
  ),
  skipped: listOf(record({ title: text, reason: text })),
  counts: record({ total: num, conflicts: num, unsupported: num, by_kind: mapOf(num) }),
  import_tag: text,
});

export const importReport = record({
  added: num,
  updated: num,
  skipped: num,
  failed: listOf(record({ name: text, code: text })),
});

export const backupImportReport = record({ added: num, overwritten: num, skipped: num });

export const pendingApproval = record({
  id: text,
  name: text,
  requested_at: text,
  cwd: nullText,
  reason: nullText,
  session_id: nullText,
});

export const pendingReveal = record({ id: text, name: text, reason: text, requested_at: text });

export const grantInfo = record({ name: text, session_scoped: bool, expires_in_secs: num, remaining_uses: nullable(num) });

export const updateInfo = record({ current: text, latest: nullText, update_available: bool, url: nullText, checked: bool });

export const doctorCheck = record({ name: text, status: text, detail: nullText, remediation: nullText });

export const agentStatus = record({ id: text, label: text, wired: bool });

export const browserSetupStatus = record({
  supported: bool,
  host_path: nullText,
  host_present: bool,
  extension_dir: nullText,
  extension_present: bool,
  extension_id: nullText,
  browsers: listOf(
    record({
      id: text,
      label: text,
      found: bool,
      app_installed: bool,
      manifest_installed: bool,
      manifest_ok: bool,
      manifest_path: nullText,
      host_path: nullText,
    }),
  ),
});

export const browserInstallResult = record({ id: text, result: text, error: nullText });

export const syncStatus = record({
  paired: bool,
  repo_id: nullText,
  device_id: text,
  paired_at: nullText,
  relay_url: nullText,
  bearer_set: bool,
});

export const syncReport = record({ pulled: num, pushed: num, kept_local: num, rejected_remote: num });

export const userConfig = record({
  screen_record_block: bool,
  idle_lock_secs: num,
  // Settings written before the live-code window have no such key: the page shows its default.
  otp_live_window_secs: optional(num),
  breach_check_enabled: bool,
});

export const vaultStatus = record({
  protocol_version: num,
  unlocked: bool,
  vault_path: text,
  daemon_reachable: bool,
  outdated_daemon: bool,
});

export const biometricsCapability = record({ available: bool, kind: text, reason: nullText });

export const capabilities = record({
  os: text,
  arch: text,
  biometric_keystore: bool,
  os_keystore_usable: bool,
  ever_installed: bool,
  vault_present: bool,
});

export const unlockMethodStatus = record({
  configured_mode: text,
  configured_biometric: nullable(bool),
  keystore_entry_present: nullable(bool),
  biometric_available: bool,
  os: text,
});

export const firstRunResult = record({
  vault_initialized: bool,
  unlock_outcome: text,
  first_secret_added: bool,
  hooks_registered: bool,
  mcp_registered: bool,
});

export const unlockOutcome = record({ unlock_outcome: text });

export const revealResult = record({
  value: nullText,
  clipboard_change_count: nullable(num),
  totp_period: nullable(num),
  totp_expires_at: nullable(num),
  otp_live_until: nullable(num),
});
