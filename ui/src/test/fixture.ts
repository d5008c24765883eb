// A small vault as the native side would report it: every kind, a pinned and a view-protected
// secret, overdue and absent rotation, inventory, spaces, parties, projects, audit entries,
// approvals, reveal requests and grants. Dates are fixed around FIXTURE_NOW.
import type {
  AuditEntry,
  GrantInfo,
  Party,
  PendingApproval,
  PendingReveal,
  Project,
  SecretKind,
  SecretMeta,
  SpaceWithMembers,
  SyncStatus,
  UpdateInfo,
  UserConfig,
} from "../lib/types";

export const FIXTURE_NOW = Date.parse("2026-03-10T12:00:00Z");
export const FIXTURE_PASSPHRASE = "correct horse battery staple";

export interface VaultFixture {
  secrets: SecretMeta[];
  deleted: SecretMeta[];
  /** Primary values by secret name, and field values by "name/field"; reveals and the strength report read them. */
  values: Record<string, string>;
  spaces: SpaceWithMembers[];
  parties: Party[];
  projects: Project[];
  audit: AuditEntry[];
  approvals: PendingApproval[];
  revealRequests: PendingReveal[];
  grants: GrantInfo[];
  sync: SyncStatus;
  update: UpdateInfo;
  config: UserConfig;
}

function secret(name: string, kind: SecretKind, extra: Partial<SecretMeta> = {}): SecretMeta {
  return {
    name,
    kind,
    scope: null,
    created_at: "2025-11-02T09:00:00Z",
    purpose: null,
    tags: [],
    notes: null,
    env: null,
    tier: null,
    rotation: null,
    deleted_at: null,
    purge_after: null,
    last_used_at: null,
    never_reveal: false,
    approval: "never",
    allowed_paths: [],
    ...extra,
  };
}

export function vaultFixture(): VaultFixture {
  const secrets: SecretMeta[] = [
    secret("stripe/live-key", "api_key", {
      purpose: "Charges customers in production",
      tags: ["billing", "prod"],
      env: "prod",
      tier: "paid",
      pinned: true,
      approval: "ask",
      last_used_at: "2026-03-10T11:58:00Z",
      rotation: {
        interval_days: 90,
        next_due_at: "2026-03-01T00:00:00Z",
        last_rotated_at: "2025-12-01T00:00:00Z",
        days_remaining: -9,
      },
      inventory: {
        provider: "stripe",
        provider_account: "acct_123",
        client: "Acme",
        project: "checkout",
        owner: "Ana",
        dashboard_url: "https://dashboard.example/stripe",
        usages: [
          { platform: "vercel", project_name: "checkout", env: "prod" },
        ],
        links: [{ label: "Docs", url: "https://docs.example/stripe" }],
        party_links: [{ party_id: "party-acme", role: "billing", primary: true }],
        project_ids: ["proj-checkout"],
      },
      fields: [
        { name: "access_key_id", kind: "text", order: 0 },
        { name: "endpoint", kind: "url", label: "Endpoint URL", order: 1 },
      ],
    }),
    secret("github/login", "login", {
      tags: ["dev"],
      never_reveal: true,
      approval: "always",
      fields: [
        { name: "username", kind: "text", order: 0 },
        { name: "url", kind: "url", order: 1 },
        { name: "otp", kind: "totp", order: 2 },
      ],
      rotation: {
        interval_days: 30,
        next_due_at: "2026-03-25T00:00:00Z",
        last_rotated_at: "2026-02-23T00:00:00Z",
        days_remaining: 15,
      },
    }),
    secret("mail/password", "password", { fields: [{ name: "username", kind: "text", order: 0 }] }),
    secret("npm/token", "token", { expires_at: "2026-03-12T00:00:00Z", env: "dev" }),
    secret("DATABASE_URL", "env", { scope: "/home/dev/app", env: "staging" }),
    secret("deploy/ssh", "ssh_key", { fields: [{ name: "host", kind: "text", order: 0 }] }),
    secret("tls/wildcard", "cert"),
    secret("misc/note-key", "generic", { notes: "Keep until the migration ends." }),
    secret("db/main", "database", {
      fields: [
        { name: "username", kind: "text", order: 0 },
        { name: "host", kind: "text", order: 1 },
      ],
    }),
    secret("aws/prod", "cloud", { tier: "paid", inventory: undefined }),
    secret("card/company", "credit_card", { never_reveal: true }),
    secret("me/identity", "identity"),
    secret("home/wifi", "wifi", { fields: [{ name: "ssid", kind: "text", order: 0 }] }),
    secret("notes/recovery", "secure_note", { pinned: true }),
  ];
  for (const s of secrets) if (s.inventory === undefined) delete s.inventory;

  return {
    secrets,
    deleted: [
      secret("old/token", "token", {
        deleted_at: "2026-03-01T09:00:00Z",
        purge_after: "2026-03-31T09:00:00Z",
      }),
    ],
    values: {
      "stripe/live-key": "sk_live_fixture",
      "stripe/live-key/access_key_id": "AKFIXTURE",
      "github/login": "hunter2-fixture",
      "github/login/otp": "123456",
      "mail/password": "mail-fixture",
      // The same value as mail/password: the strength report puts the two in one reuse group.
      "tls/wildcard": "mail-fixture",
    },
    spaces: [
      {
        space: {
          id: "space-work",
          name: "Work",
          slug: "work",
          icon: "building",
          color: "sky",
          order: 0,
          anchor: { kind: "manual" },
          include: ["stripe/live-key", "db/main"],
          confidential: false,
          created_at: "2026-01-05T09:00:00Z",
        },
        members: ["stripe/live-key", "db/main"],
      },
      {
        space: {
          id: "space-acme",
          name: "Acme",
          slug: "acme",
          icon: "person",
          color: "moss",
          order: 1,
          anchor: { kind: "party", party_id: "party-acme" },
          confidential: true,
          created_at: "2026-01-05T09:00:00Z",
        },
        members: ["stripe/live-key"],
      },
      {
        space: {
          id: "space-prod",
          name: "Production",
          slug: "production",
          icon: "server",
          color: "rust",
          order: 2,
          anchor: { kind: "filter", rule: { provider: null, project: null, client: null, env: "prod", tier: null } },
          confidential: false,
          created_at: "2026-01-05T09:00:00Z",
        },
        members: ["stripe/live-key"],
      },
    ],
    parties: [
      { id: "party-acme", kind: "organization", name: "Acme", domain: "acme.example", created_at: "2025-11-01T10:00:00Z" },
      { id: "party-ana", kind: "person", name: "Ana", email: "ana@example.com", created_at: "2025-11-02T10:00:00Z" },
    ],
    projects: [
      {
        id: "proj-checkout",
        name: "Checkout",
        slug: "checkout",
        party_id: "party-acme",
        status: "active",
        confidential: false,
        created_at: "2025-11-03T10:00:00Z",
      },
      { id: "proj-legacy", name: "Legacy", slug: "legacy", status: "archived", confidential: true, created_at: "2025-01-03T10:00:00Z" },
    ],
    audit: [
      {
        ts: "2026-03-10T11:58:00Z",
        tool: "resolve",
        secret_name: "stripe/live-key",
        destination: { kind: "env" },
        actor: "agent:claude",
        outcome: "ok",
        peer_pid: 4242,
        peer_exe_path: "/usr/bin/node",
      },
      {
        ts: "2026-03-10T10:00:00Z",
        tool: "reveal",
        secret_name: "github/login",
        destination: { kind: "display" },
        actor: "ui",
        outcome: "denied",
      },
      {
        ts: "2026-03-09T08:00:00Z",
        tool: "unlock",
        secret_name: null,
        destination: null,
        actor: "ui",
        outcome: "ok",
      },
    ],
    approvals: [
      {
        id: "appr-1",
        name: "stripe/live-key",
        requested_at: "2026-03-10T11:59:00Z",
        cwd: "/home/dev/checkout",
        reason: "run the billing tests",
        session_id: "sess-1",
      },
    ],
    revealRequests: [{ id: "rev-1", name: "github/login", reason: "log in to the registry", requested_at: "2026-03-10T11:59:30Z" }],
    grants: [{ name: "stripe/live-key", session_scoped: true, expires_in_secs: 600, remaining_uses: 3 }],
    sync: {
      paired: false,
      repo_id: null,
      device_id: "device-1",
      paired_at: null,
      relay_url: null,
      bearer_set: false,
    },
    update: { current: "1.8.0", latest: "1.8.0", update_available: false, url: null, checked: true },
    config: { screen_record_block: false, idle_lock_secs: 900, otp_live_window_secs: 90, breach_check_enabled: false },
  };
}
