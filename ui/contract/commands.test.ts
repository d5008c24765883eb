// Each command the page reads data from runs twice: through the headless invoke tool against the
// stand-in vault, and through the fake bridge the page's tests use. Their answers must have the
// same keys and value types, nested records included. WENVARA_INVOKE names the built tool.
import { spawn, spawnSync, type ChildProcess } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createFakeBridge } from "../src/test/fakeBridge";
import { shapeDifferences } from "./shape";

const VAULT_DAEMON = fileURLToPath(new URL("../../tests/fake_daemon/vault_daemon.py", import.meta.url));
const SAMPLE_VAULT = fileURLToPath(new URL("../../tests/fake_daemon/sample_vault.json", import.meta.url));
const PASSPHRASE = "correct horse demo";

type Args = Record<string, unknown>;

interface Case {
  command: string;
  /** The arguments for both sides, or for each: the two vaults hold different secrets. */
  args?: Args;
  native?: Args;
  fake?: Args;
}

const secret = (native: string, fake: string, rest: Args = {}) => ({ native: { name: native, ...rest }, fake: { name: fake, ...rest } });

// What the native records write only when set (their codec's skip-if-none and skip-if-empty members).
const OPTIONAL = new Set([
  // secret records
  "fields.label", "inventory", "fields", "expires_at", "pinned",
  "inventory.provider", "inventory.provider_account", "inventory.client", "inventory.project", "inventory.dashboard_url",
  "inventory.runbook_url", "inventory.owner", "inventory.usages", "inventory.links", "inventory.party_links", "inventory.project_ids",
  "usages.project_name", "usages.project_id", "usages.url", "usages.env", "usages.first_seen", "usages.last_seen",
  "party_links.linked_at",
  // audit entries
  "peer_pid", "peer_exe_path", "peer_exe_sha256",
  // spaces, projects and parties
  "space.include", "include", "aliases", "party_id", "repo_path", "updated_at", "device_id", "merged_into", "merged_ids",
  "legal_name", "domain", "title", "email", "phone",
  // strength entries
  "entries.field", "entries.reuse_group",
]);

// Commands whose answer the page reads. Changes run against the stand-in's in-memory state only.
const CASES: Case[] = [
  { command: "vault_status" },
  { command: "biometrics_capability" },
  { command: "capabilities" },
  { command: "unlock_method_status" },
  { command: "get_user_config" },
  { command: "should_launch_onboarding" },
  { command: "quick_access_shortcut_status" },
  { command: "browser_setup_status" },
  { command: "list_secrets", args: { scope: null } },
  { command: "rotation_due", args: { withinDays: 30 } },
  { command: "describe_secret", ...secret("stripe-live-key", "stripe/live-key") },
  { command: "list_deleted_secrets" },
  { command: "secret_history_list", ...secret("stripe-live-key", "stripe/live-key") },
  { command: "field_template", args: { kind: "login", have: ["username"] } },
  { command: "space_list" },
  { command: "party_list" },
  { command: "project_list" },
  { command: "audit_log", args: { limit: 50, offset: 0 } },
  { command: "pending_approvals" },
  { command: "pending_reveal_requests" },
  { command: "list_grants" },
  { command: "sync_status" },
  { command: "secret_health_scan" },
  { command: "secret_strength_report" },
  { command: "breach_last" },
  { command: "set_secret_pinned", ...secret("stripe-test-key", "mail/password", { pinned: true }) },
  {
    command: "update_secret_metadata",
    ...secret("stripe-test-key", "mail/password", {
      addTags: ["checked"], removeTags: [], env: "dev", clearEnv: false, tier: null, clearTier: false, notes: null, clearNotes: false,
    }),
  },
  { command: "set_inventory", ...secret("stripe-test-key", "mail/password", { patch: { client: "Acme" } }) },
  { command: "set_rotation", ...secret("stripe-test-key", "mail/password", { intervalDays: 30, clear: false }) },
  { command: "set_secret_expiry", ...secret("stripe-test-key", "mail/password", { expiresAt: "2030-01-01T00:00:00Z" }) },
  { command: "set_approval", ...secret("stripe-test-key", "mail/password", { mode: "ask" }) },
  { command: "set_acl", ...secret("stripe-test-key", "mail/password", { allowedPaths: ["~/src"] }) },
  {
    command: "set_secret_field",
    ...secret("stripe-test-key", "mail/password", { field: "url", kind: "url", label: null, value: "https://example.com" }),
  },
  {
    command: "edit_secret_field",
    native: { name: "analytics-db-readonly", field: "host", newName: null, newKind: null, newLabel: "Server", clearLabel: false },
    fake: { name: "mail/password", field: "username", newName: null, newKind: null, newLabel: "Server", clearLabel: false },
  },
  { command: "duplicate_secret", native: { name: "stripe-test-key", newName: "stripe-test-key_COPY" }, fake: { name: "mail/password", newName: "mail/password_COPY" } },
  { command: "remove_secret_field", ...secret("analytics-db-readonly", "db/main", { field: "username" }) },
  { command: "reorder_secret_fields", native: { name: "analytics-db-readonly", order: ["host"] }, fake: { name: "db/main", order: ["host", "username"] } },
  { command: "secret_retype", ...secret("stripe-test-key", "mail/password", { kind: "login" }) },
  {
    command: "secret_merge_field",
    native: { source: "github-deploy-token", sourceField: null, target: "stripe-test-key", field: "deploy_token", kind: "password", label: null, consume: false },
    fake: { source: "npm/token", sourceField: null, target: "mail/password", field: "deploy_token", kind: "password", label: null, consume: false },
  },
  { command: "space_update", native: { id: "spc_office", patch: { name: "Office HQ" } }, fake: { id: "space-acme", patch: { name: "Office HQ" } } },
  { command: "project_update", native: { id: "prj_billing", patch: { name: "Billing" } }, fake: { id: "proj-checkout", patch: { name: "Billing" } } },
  { command: "party_update", native: { id: "pty_lena", patch: { title: "CTO" } }, fake: { id: "party-ana", patch: { title: "CTO" } } },
  { command: "space_create", args: { draft: { name: "Lab", icon: "flask", color: "iris", anchor: { kind: "manual" } } } },
  { command: "project_create", args: { draft: { name: "Lab tools" } } },
  { command: "party_create", args: { draft: { kind: "person", name: "Ada Example" } } },
];

// Commands the page reads that this check leaves out, and why.
const LEFT_OUT: Record<string, string> = {
  reveal_secret: "asks the presence check (a polkit prompt), which a headless run cannot answer",
  set_never_reveal: "asks the presence check, like reveal_secret",
  check_for_update: "asks the release server over the network",
  breach_check: "asks the breach service over the network",
  copy_diagnostic_json: "writes the clipboard",
  copy_sensitive_text: "writes the clipboard",
  run_doctor: "runs the tovrik command-line tool",
  agent_status: "runs the tovrik command-line tool",
  browser_setup_install: "writes browser manifests in the user's home",
  export_audit: "writes a file chosen by the user",
  import_preview: "reads a file chosen by the user",
  import_commit: "needs a previewed import of a file chosen by the user",
  backup_import: "reads a backup file chosen by the user",
  secret_health_apply: "changes secrets by a finding of a scan, whose findings depend on the vault",
  pair_init_start: "talks to the sync relay",
  pair_init_finish: "talks to the sync relay",
  pair_accept_start: "talks to the sync relay",
  pair_accept_finish: "talks to the sync relay",
  sync_now: "talks to the sync relay",
  restash_keychain: "writes the OS key store",
  try_auto_restash: "writes the OS key store",
  first_run_commit: "creates a vault and registers agent hooks",
};

/** The commands whose wrapper in the page's command layer promises an answer other than null. */
function answeringCommands(): string[] {
  const folder = fileURLToPath(new URL("../src/lib/commands/", import.meta.url));
  const sources = readdirSync(folder)
    .filter((file) => file.endsWith(".ts") && !file.endsWith(".test.ts"))
    .map((file) => readFileSync(path.join(folder, file), "utf8"))
    .join("\n");
  const wrappers = [...sources.matchAll(/\): Promise<(.+?)> \{\s*return call(?:<[^>]*>)?\("([\w:|]+)"/g)];
  return [...new Set(wrappers.filter(([, type]) => type !== "null" && type !== "void").map(([, , command]) => command ?? ""))].sort();
}

function required(name: string): string {
  const value = process.env[name];
  if (!value) throw new Error(`${name} must name the built wenvara-invoke (build/dev/bin/wenvara-invoke)`);
  return path.resolve(value);
}

let daemon: ChildProcess | undefined;
let home = "";
let env: NodeJS.ProcessEnv = {};

function invoke(command: string, args: Args): unknown {
  const run = spawnSync(required("WENVARA_INVOKE"), [command, JSON.stringify(args)], { env, encoding: "utf8" });
  const line = run.stdout.trim();
  if (run.status !== 0) throw new Error(`${command} failed natively (${run.status}): ${line}${run.stderr}`);
  return JSON.parse(line) as unknown;
}

beforeAll(async () => {
  home = mkdtempSync(path.join(tmpdir(), "wenvara-contract-"));
  mkdirSync(path.join(home, "backups"));
  const socket = path.join(home, "tovrik.sock");
  env = { ...process.env, HOME: home, TOVRIK_SOCKET: socket };
  const started = spawn("python3", [VAULT_DAEMON, socket, "--vault", SAMPLE_VAULT, "--backup-dir", path.join(home, "backups")], {
    env,
    stdio: ["ignore", "pipe", "inherit"],
  });
  daemon = started;
  await new Promise<void>((resolve, reject) => {
    let seen = "";
    started.stdout.on("data", (chunk: Buffer) => {
      seen += chunk.toString();
      if (seen.split("\n").includes("ready")) resolve();
    });
    started.once("exit", (code) => reject(new Error(`the stand-in vault ended (${code}) before it was ready`)));
  });
  invoke("vault_unlock", { passphrase: PASSPHRASE, useTouchid: false });
});

afterAll(async () => {
  const running = daemon;
  if (running && running.exitCode === null && running.signalCode === null) {
    await new Promise<void>((resolve) => {
      running.once("exit", () => resolve());
      running.kill("SIGTERM");
    });
  }
  if (home !== "") rmSync(home, { recursive: true, force: true });
});

describe("the fake bridge answers in the native shape", () => {
  it.each(CASES.map((c) => [c.command, c] as const))("%s", async (command, c) => {
    const native = invoke(command, c.native ?? c.args ?? {});
    const fake = createFakeBridge({ locked: false });
    const faked = await fake.invoke(command, c.fake ?? c.args ?? {});
    // A null answer where the native side gives one would compare with anything.
    if (native !== null) expect(faked, "the fake answers null").not.toBeNull();
    // One line per difference, so a failure lists them all.
    expect(shapeDifferences([native], [faked], command, OPTIONAL).join("\n")).toBe("");
  });

  it("checks each command once and leaves none out that it checks", () => {
    const names = CASES.map((c) => c.command);
    expect(new Set(names).size).toBe(names.length);
    expect(names.filter((n) => n in LEFT_OUT)).toEqual([]);
  });

  it("checks or leaves out, with its reason, every command whose answer the page reads", () => {
    const checked = new Set([...CASES.map((c) => c.command), ...Object.keys(LEFT_OUT)]);
    expect(answeringCommands().filter((command) => !checked.has(command))).toEqual([]);
  });
});
