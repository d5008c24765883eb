// A secret's metadata exactly as the native side forwards the daemon's records (snake_case keys).
// The writer leaves out empty tails (`inventory`, `fields`, `expires_at`, `pinned` and the
// inventory's optional members), so every reader treats a missing key as empty; the other keys
// are always written, `null` when none.

export const secretKinds = [
  "api_key",
  "password",
  "token",
  "env",
  "ssh_key",
  "cert",
  "generic",
  "login",
  "database",
  "cloud",
  "credit_card",
  "identity",
  "wifi",
  "secure_note",
] as const;
export type SecretKind = (typeof secretKinds)[number];

export type FieldKind = "text" | "password" | "otp" | "url" | "note" | "totp" | "email" | "phone" | "date";

export type SecretEnv = "dev" | "staging" | "prod";
export type SecretTier = "free" | "test" | "paid";
export type ApprovalMode = "always" | "ask" | "never";

export interface SecretFieldMeta {
  name: string;
  kind: FieldKind;
  label?: string | null;
  order?: number | null;
}

export interface RotationSchedule {
  interval_days: number;
  next_due_at: string;
  last_rotated_at: string;
  /** Negative when overdue. */
  days_remaining: number;
}

export interface UsageRef {
  platform: string;
  project_name?: string | null;
  project_id?: string | null;
  url?: string | null;
  env?: string | null;
  first_seen?: string | null;
  last_seen?: string | null;
}

export interface NamedLink {
  label: string;
  url: string;
}

export type SecretPartyRole = "account" | "owner" | "billing" | "technical" | "security" | "contact";

export interface SecretPartyLink {
  party_id: string;
  role: SecretPartyRole;
  primary?: boolean;
  linked_at?: string | null;
}

export interface SecretInventory {
  provider?: string | null;
  provider_account?: string | null;
  client?: string | null;
  project?: string | null;
  owner?: string | null;
  dashboard_url?: string | null;
  runbook_url?: string | null;
  usages?: UsageRef[];
  links?: NamedLink[];
  party_links?: SecretPartyLink[];
  project_ids?: string[];
}

export interface SecretMeta {
  name: string;
  /** A kind this page does not know is drawn as `generic`. */
  kind: SecretKind | (string & {});
  scope: string | null;
  created_at: string;
  last_used_at: string | null;
  purpose: string | null;
  tags: string[];
  notes: string | null;
  env: SecretEnv | null;
  tier: SecretTier | null;
  rotation: RotationSchedule | null;
  deleted_at: string | null;
  purge_after: string | null;
  never_reveal: boolean;
  approval: ApprovalMode;
  allowed_paths: string[];
  // Left out when empty, none or false.
  inventory?: SecretInventory;
  fields?: SecretFieldMeta[];
  expires_at?: string;
  pinned?: boolean;
}
