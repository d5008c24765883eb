// Records as the native side sends them: snake_case keys, never renamed on the page.

export * from "./organisation";
export * from "./secret";
import type {
  FieldKind,
  NamedLink,
  SecretEnv,
  SecretKind,
  SecretMeta,
  SecretPartyLink,
  SecretTier,
  UsageRef,
} from "./secret";

export interface UsageBucket {
  [key: string]: unknown;
}

export interface SecretStats {
  last_7d: UsageBucket;
  last_30d: UsageBucket;
  by_tool_30d: { tool: string; count: number }[];
  last_resolved_at: string | null;
  last_revealed_at: string | null;
}

export interface SecretDescription {
  secret: SecretMeta;
  stats: SecretStats;
}

export interface SecretHistoryEntry {
  index: number;
  replaced_at: string;
  length: number;
}

export interface GeneratorSpec {
  style?: string | null;
  length?: number | null;
  words?: number | null;
  lowercase?: boolean | null;
  uppercase?: boolean | null;
  digits?: boolean | null;
  symbols?: boolean | null;
}

export interface NewFieldInput {
  slug: string;
  kind: FieldKind;
  label?: string | null;
  value: string;
}

export interface CreateMetadata {
  tags?: string[];
  notes?: string;
  env?: SecretEnv;
  tier?: SecretTier;
  provider?: string;
  client?: string;
  project?: string;
  rotation_days?: number;
  space_id?: string;
}

export interface FieldTemplateEntry {
  [key: string]: unknown;
}

export interface InventoryPatch {
  provider?: string;
  clear_provider?: boolean;
  provider_account?: string;
  clear_provider_account?: boolean;
  client?: string;
  clear_client?: boolean;
  project?: string;
  clear_project?: boolean;
  dashboard_url?: string;
  clear_dashboard_url?: boolean;
  runbook_url?: string;
  clear_runbook_url?: boolean;
  owner?: string;
  clear_owner?: boolean;
  add_usages?: UsageRef[];
  remove_usage_keys?: string[];
  add_links?: NamedLink[];
  remove_link_labels?: string[];
  add_party_links?: SecretPartyLink[];
  remove_party_link_ids?: string[];
  add_project_ids?: string[];
  remove_project_ids?: string[];
}

export interface UserConfig {
  screen_record_block: boolean;
  idle_lock_secs: number;
  otp_live_window_secs: number;
  breach_check_enabled: boolean;
}

export interface VaultStatus {
  protocol_version: number;
  unlocked: boolean;
  vault_path: string;
  daemon_reachable: boolean;
  outdated_daemon: boolean;
}

export interface BiometricsCapability {
  available: boolean;
  kind: string;
  reason: string | null;
}

export interface Capabilities {
  os: string;
  arch: string;
  biometric_keystore: boolean;
  os_keystore_usable: boolean;
  ever_installed: boolean;
  vault_present: boolean;
}

export interface UnlockMethodStatus {
  configured_mode: string;
  /** null when no write has been recorded. */
  configured_biometric: boolean | null;
  /** null when the key store could not be probed. */
  keystore_entry_present: boolean | null;
  biometric_available: boolean;
  os: string;
}

export interface RevealResult {
  value: string | null;
  clipboard_change_count: number | null;
  totp_period: number | null;
  totp_expires_at: number | null;
  otp_live_until: number | null;
}

export interface QuickAccessShortcutStatus {
  [key: string]: unknown;
}

export type FindingDetector = "identity_in_purpose" | "pii_in_purpose" | "orphan_pair" | "kind_mismatch" | "template_gap";

export interface Finding {
  secret: string;
  detector: FindingDetector;
  confidence: "low" | "high";
  detail: string;
  fix: { fix: string; [key: string]: unknown };
}

export interface HealthScan {
  checked: number;
  findings: Finding[];
}

export interface StrengthEntry {
  name: string;
  field?: string;
  bucket: "weak" | "fair" | "strong";
  entropy_bits: number;
  length: number;
  /** Names the values that share one value; absent or null for a value no other shares. */
  reuse_group?: string | null;
}

export interface StrengthReport {
  checked: number;
  entries: StrengthEntry[];
}

export interface BreachResult {
  name: string;
  field: string;
  pwned_count: number;
}

export interface BreachReport {
  results: BreachResult[];
  failed: number;
  [key: string]: unknown;
}

export interface BreachSnapshot {
  checked_at: string;
  pwned: Record<string, number>;
}

export interface AuditEntry {
  ts: string;
  tool: string;
  secret_name: string | null;
  destination: { kind: string } | null;
  actor: string;
  outcome: string;
  /** The peer's members are left out when unknown. */
  peer_pid?: number | null;
  peer_exe_path?: string | null;
  peer_exe_sha256?: string | null;
}

export type ImportFormat = "1pux" | "1password_csv" | "bitwarden_json" | "bitwarden_csv" | "chrome_csv";

export interface ImportPreviewItem {
  index: number;
  name: string;
  title: string;
  kind: SecretKind;
  fields: { slug: string; kind: FieldKind; label: string | null }[];
  tags: string[];
  urls: string[];
  folder: string | null;
  conflict: "exists" | "trashed" | "none";
}

export interface ImportPreview {
  format_detected: ImportFormat;
  source: string;
  items: ImportPreviewItem[];
  skipped: { title: string; reason: string }[];
  counts: { total: number; conflicts: number; unsupported: number; by_kind: Record<string, number> };
  import_tag: string;
}

export interface ImportPlanRow {
  index: number;
  action: "add" | "update" | "skip";
  name_override: string | null;
  space_id: string | null;
}

export interface ImportReport {
  added: number;
  updated: number;
  skipped: number;
  failed: { name: string; code: string }[];
  tag: string;
}

export interface BackupImportReport {
  added: number;
  overwritten: number;
  skipped: number;
}

export interface PendingApproval {
  id: string;
  name: string;
  requested_at: string;
  cwd: string | null;
  reason: string | null;
  session_id: string | null;
}

export interface PendingReveal {
  id: string;
  name: string;
  reason: string;
  requested_at: string;
}

export interface GrantInfo {
  name: string;
  session_scoped: boolean;
  expires_in_secs: number;
  remaining_uses: number | null;
}

export interface UpdateInfo {
  current: string;
  latest: string | null;
  update_available: boolean;
  url: string | null;
  checked: boolean;
}

export interface DoctorCheck {
  name: string;
  status: string;
  detail: string | null;
  remediation: string | null;
}

export interface AgentStatus {
  id: string;
  label: string;
  wired: boolean;
}

export interface BrowserStatusEntry {
  id: string;
  label: string;
  found: boolean;
  app_installed: boolean;
  manifest_installed: boolean;
  manifest_ok: boolean;
  manifest_path: string | null;
  host_path: string | null;
}

export interface BrowserSetupStatus {
  supported: boolean;
  host_path: string | null;
  host_present: boolean;
  extension_dir: string | null;
  extension_present: boolean;
  extension_id: string | null;
  browsers: BrowserStatusEntry[];
}

export interface BrowserInstallResult {
  id: string;
  result: "written" | "unchanged" | "failed";
  error: string | null;
}

export interface PairInitStarted {
  pair_session: string;
  pairing_code: string[];
  outbound_msg_b64: string;
  qr_uri: string;
}

export interface PairInitFinished {
  sealed_handoff_b64: string;
  repo_id: string;
}

export interface PairAcceptStarted {
  pair_session: string;
  outbound_msg_b64: string;
}

export interface SyncStatus {
  paired: boolean;
  repo_id: string | null;
  device_id: string;
  paired_at: string | null;
  relay_url: string | null;
  bearer_set: boolean;
}

export interface SyncReport {
  pulled: number;
  pushed: number;
  kept_local: number;
  rejected_remote: number;
}
