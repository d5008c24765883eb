import type { SecretMeta } from "../lib/types/secret";

/** A minimal live secret as the daemon writes it (empty tails left out). */
export function secret(name: string, extra: Partial<SecretMeta> = {}): SecretMeta {
  return {
    name,
    kind: "api_key",
    scope: null,
    created_at: "2025-01-01T00:00:00Z",
    last_used_at: null,
    purpose: null,
    tags: [],
    notes: null,
    env: null,
    tier: null,
    rotation: null,
    deleted_at: null,
    purge_after: null,
    never_reveal: false,
    approval: "always",
    allowed_paths: [],
    ...extra,
  };
}
