// Spaces, parties and projects: how secrets are organised, as the native side sends them.

import type { SecretEnv, SecretTier } from "./secret";

export type SpaceIcon = "box" | "building" | "person" | "code" | "server" | "wallet" | "flask" | "moon";
export type SpaceColor = "neutral" | "sky" | "moss" | "amber" | "rust" | "iris";

export interface ListFilter {
  provider: string | null;
  project: string | null;
  client: string | null;
  env: SecretEnv | null;
  tier: SecretTier | null;
}

export type SpaceAnchor =
  | { kind: "manual" }
  | { kind: "party"; party_id: string }
  | { kind: "project"; project_id: string }
  | { kind: "filter"; rule: ListFilter };

export interface Space {
  id: string;
  name: string;
  slug: string;
  icon: SpaceIcon;
  color: SpaceColor;
  order: number;
  anchor: SpaceAnchor;
  /** Left out when empty. */
  include?: string[];
  confidential: boolean;
  created_at: string;
}

export interface SpaceWithMembers {
  space: Space;
  members: string[];
}

export interface SpaceDraft {
  name: string;
  icon: SpaceIcon;
  color: SpaceColor;
  anchor: SpaceAnchor;
}

export interface SpacePatch {
  name?: string;
  icon?: SpaceIcon;
  color?: SpaceColor;
  order?: number;
  anchor?: SpaceAnchor;
  add_include?: string[];
  remove_include?: string[];
  confidential?: boolean;
}

export type PartyKind = "organization" | "person";

export interface Party {
  id: string;
  kind: PartyKind;
  name: string;
  legal_name?: string;
  domain?: string;
  title?: string;
  email?: string;
  phone?: string;
  created_at: string;
  updated_at?: string;
  device_id?: string;
  deleted_at?: string;
  aliases?: string[];
  merged_into?: string;
  merged_ids?: string[];
}

export interface PartyDraft {
  kind: PartyKind;
  name: string;
  legal_name?: string;
  domain?: string;
  title?: string;
  email?: string;
  phone?: string;
}

export interface PartyPatch {
  name?: string;
  legal_name?: string;
  clear_legal_name?: boolean;
  domain?: string;
  clear_domain?: boolean;
  title?: string;
  clear_title?: boolean;
  email?: string;
  clear_email?: boolean;
  phone?: string;
  clear_phone?: boolean;
}

export type ProjectStatus = "active" | "archived";

export interface Project {
  id: string;
  name: string;
  slug: string;
  aliases?: string[];
  party_id?: string;
  repo_path?: string;
  status: ProjectStatus;
  confidential: boolean;
  created_at: string;
  updated_at?: string;
  device_id?: string;
  deleted_at?: string;
  merged_into?: string;
  merged_ids?: string[];
}

export interface ProjectDraft {
  name: string;
  party_id?: string;
  repo_path?: string;
  aliases?: string[];
}

export interface ProjectPatch {
  name?: string;
  party_id?: string;
  clear_party_id?: boolean;
  repo_path?: string;
  clear_repo_path?: boolean;
  status?: ProjectStatus;
  add_aliases?: string[];
  remove_aliases?: string[];
  confidential?: boolean;
}
