import type { SecretMeta } from "../src/lib/types/secret";

const providers = ["stripe", "github", "aws", "openai", "vercel", "supabase", "twilio", "slack", null];
const nouns = ["API_KEY", "TOKEN", "SECRET", "PASSWORD", "WEBHOOK_SECRET", "DB_URL", "ACCESS_KEY"];
const kinds = ["api_key", "token", "password", "database", "login", "env"] as const;
const envs = ["dev", "staging", "prod", null] as const;

/** A deterministic vault of `count` varied secrets. */
export function fixtureSecrets(count: number): SecretMeta[] {
  const list: SecretMeta[] = [];
  for (let i = 0; i < count; i++) {
    const provider = providers[i % providers.length] ?? null;
    const noun = nouns[(i * 7) % nouns.length] ?? "KEY";
    list.push({
      name: `${(provider ?? "app").toUpperCase()}_${noun}_${i}`,
      kind: kinds[i % kinds.length] ?? "generic",
      created_at: "2024-06-01T00:00:00Z",
      scope: i % 5 === 0 ? `project-${i % 40}` : null,
      purpose: i % 3 === 0 ? `Used by service ${i % 97} for deploys` : null,
      tags: i % 4 === 0 ? [] : [`team-${i % 12}`, i % 2 ? "ci" : "local"],
      env: envs[i % envs.length] ?? null,
      notes: null,
      tier: null,
      rotation: i % 6 === 0 ? { interval_days: 90, next_due_at: "", last_rotated_at: "", days_remaining: (i % 200) - 30 } : null,
      deleted_at: i % 50 === 0 ? "2025-01-01T00:00:00Z" : null,
      last_used_at: i % 3 === 0 ? null : new Date(Date.UTC(2025, 0, 1) + i * 3_600_000).toISOString(),
      purge_after: null,
      never_reveal: i % 11 === 0,
      approval: "always",
      allowed_paths: [],
      pinned: i % 97 === 0,
      ...(provider
        ? { inventory: { provider, client: `client-${i % 30}`, project: `proj-${i % 25}`, usages: i % 2 ? [{ platform: "vercel", env: "production" }] : [] } }
        : {}),
      fields: i % 2 ? [{ name: "username", kind: "text", label: null, order: 0 }] : [],
    });
  }
  return list;
}
