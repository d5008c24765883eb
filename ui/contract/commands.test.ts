// Each command the page sends runs twice: through the headless invoke tool against the stand-in
// vault, and through the fake bridge the page's tests use. Their answers must have the same keys
// and value types, nested records included. WENVARA_INVOKE names the built tool.
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { createFakeBridge, type FakeBridge } from "../src/test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../src/test/fixture";
import { LEFT_OUT, pageSends } from "./leftOut";
import { shapeDifferences, under } from "./shape";
import { PASSPHRASE, startStandIn, type Answer, type Args, type StandIn } from "./standIn";

interface Step {
  command: string;
  /** The arguments for both sides, or for each: the two vaults hold different secrets. A step with only native arguments runs natively only. */
  args?: Args;
  native?: Args | (() => Args);
  fake?: Args;
}

interface Case extends Step {
  /** What sets a further case of a command apart from its first, named in the case's title. */
  also?: string;
  /** Run first, natively in the same process, on the fake before it: what the command needs. */
  before?: Step[];
  /** Run after it in the same process: what puts the shared stand-in back. */
  after?: Step[];
}

const secret = (native: string, fake: string, rest: Args = {}) => ({ native: { name: native, ...rest }, fake: { name: fake, ...rest } });
const step = (command: string, args: Args = {}): Step => ({ command, args });

// Keys the native records write only when set (their codec's skip-if-none and skip-if-empty
// members), relative to each record.
const SECRET_OPTIONAL = [
  "fields", "fields[].label", "inventory", "expires_at", "pinned",
  ...under("inventory", ["provider", "provider_account", "client", "project", "dashboard_url", "runbook_url", "owner", "usages", "links", "party_links", "project_ids"]),
  ...under("inventory.usages[]", ["project_name", "project_id", "url", "env", "first_seen", "last_seen"]),
  "inventory.party_links[].linked_at",
];
const AUDIT_OPTIONAL = ["peer_pid", "peer_exe_path", "peer_exe_sha256"];
const PARTY_OPTIONAL = ["legal_name", "domain", "title", "email", "phone", "updated_at", "device_id", "deleted_at", "aliases", "merged_into", "merged_ids"];
const PROJECT_OPTIONAL = ["aliases", "party_id", "repo_path", "updated_at", "device_id", "deleted_at", "merged_into", "merged_ids"];
const SPACE_OPTIONAL = ["include", "updated_at", "device_id", "deleted_at"];
const STRENGTH_OPTIONAL = ["field", "reuse_group"];

/** The commands that answer with one secret's record. */
const SECRET_ANSWERS = [
  "set_secret_pinned", "update_secret_metadata", "set_inventory", "set_rotation", "set_secret_expiry", "set_approval", "set_acl",
  "set_secret_field", "edit_secret_field", "duplicate_secret", "remove_secret_field", "reorder_secret_fields", "secret_retype",
  "secret_merge_field", "edit_secret_basics", "secret_history_restore", "set_never_reveal",
];

/** Every place an answer holds a secret's record. */
const SECRET_RECORDS = ["list_secrets[]", "rotation_due[]", "list_deleted_secrets[]", "describe_secret.secret", ...SECRET_ANSWERS];

const OPTIONAL = new Set([
  ...SECRET_RECORDS.flatMap((at) => under(at, SECRET_OPTIONAL)),
  ...under("audit_log[]", AUDIT_OPTIONAL),
  ...["party_list[]", "party_create", "party_update"].flatMap((at) => under(at, PARTY_OPTIONAL)),
  ...["project_list[]", "project_create", "project_update"].flatMap((at) => under(at, PROJECT_OPTIONAL)),
  ...["space_list[].space", "space_create", "space_update"].flatMap((at) => under(at, SPACE_OPTIONAL)),
  ...under("secret_strength_report.entries[]", STRENGTH_OPTIONAL),
]);

// Members the native records write as null when they have no value (optional members written
// always), relative to each record: the stand-in's samples happen to give them values.
const SECRET_NULLABLE = ["scope", "last_used_at", "purpose", "notes", "env", "tier", "rotation", "deleted_at", "purge_after"];

/** Places where the native side gives null at times though the stand-in gave a value: the fake may give null there. */
const NULLABLE = new Set([
  ...SECRET_RECORDS.flatMap((at) => under(at, SECRET_NULLABLE)),
  ...under("describe_secret.stats", ["last_resolved_at", "last_revealed_at"]),
  ...under("browser_setup_status", ["host_path", "extension_dir", "browsers[].host_path"]),
]);

// Places where the stand-in gives only null or no elements, and why the fake's values there are not compared.
const UNFILLED: Record<string, string> = {
  quick_access_shortcut_status: "a headless run registers no chord",
  "import_preview.items[].fields[].label": "a browser's export labels no field",
  "import_preview.items[].folder": "a browser's export has no folders",
  "import_preview.skipped[]": "the export holds nothing the import skips",
};

// Records keyed by data: a secret's name to its breach count, a kind to its number of items.
const MAPS = new Set(["breach_last.pwned", "import_preview.counts.by_kind"]);

/** Commands the page sends, each with what it needs; run in this order against one stand-in vault. */
function cases(home: string): Case[] {
  const importFile = path.join(home, "export.csv");
  const fakeImport = "/home/dev/Downloads/export.csv";
  const nativePlan = [{ index: 0, action: "add", name_override: null, space_id: null }];
  const fakePlan = [{ index: 0, action: "add", name_override: null, space_id: null }];
  const enableBreach = step("set_breach_check_enabled", { value: true });
  const unlock = {
    command: "vault_unlock",
    native: { passphrase: PASSPHRASE, useTouchid: false },
    fake: { passphrase: FIXTURE_PASSPHRASE, useTouchid: false },
  };
  return [
    { command: "vault_status" },
    { command: "vault_lock", after: [unlock] },
    unlock,
    { command: "biometrics_capability" },
    { command: "capabilities" },
    { command: "unlock_method_status" },
    { command: "get_user_config" },
    { command: "should_launch_onboarding" },
    { command: "quick_access_shortcut_status" },
    { command: "browser_setup_status" },
    {
      command: "list_secrets",
      args: { scope: null },
      // No sample secret has a scope.
      before: [{ command: "edit_secret_basics", native: { name: "storefront-env", purpose: null, clearPurpose: false, scope: "~/src/storefront", clearScope: false } }],
    },
    { command: "rotation_due", args: { withinDays: 30 } },
    { command: "describe_secret", ...secret("stripe-live-key", "stripe/live-key") },
    // A secret in the trash is still described, marked with when it went there.
    {
      command: "describe_secret",
      also: "in the trash",
      ...secret("stripe-live-key", "stripe/live-key"),
      before: [{ command: "soft_delete_secret", ...secret("stripe-live-key", "stripe/live-key") }],
      after: [{ command: "restore_secret", ...secret("stripe-live-key", "stripe/live-key") }],
    },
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
    { command: "breach_check", args: { names: null }, before: [enableBreach] },
    { command: "breach_last", before: [enableBreach, step("breach_check", { names: null })] },
    { command: "copy_diagnostic_json" },
    { command: "run_doctor" },
    { command: "agent_status" },
    { command: "wire_agent", args: { client: "cursor" } },
    { command: "wire_claude" },
    { command: "start_service" },
    { command: "set_secret_pinned", ...secret("stripe-test-key", "mail/password", { pinned: true }) },
    {
      command: "update_secret_metadata",
      ...secret("stripe-test-key", "mail/password", {
        addTags: ["checked"], removeTags: [], env: "dev", clearEnv: false, tier: null, clearTier: false, notes: null, clearNotes: false,
      }),
    },
    {
      command: "edit_secret_basics",
      ...secret("stripe-test-key", "mail/password", { purpose: "Sandbox payments", clearPurpose: false, scope: null, clearScope: true }),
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
      native: { name: "stripe-test-key", field: "url", newName: null, newKind: null, newLabel: "Server", clearLabel: false },
      fake: { name: "mail/password", field: "username", newName: null, newKind: null, newLabel: "Server", clearLabel: false },
    },
    { command: "duplicate_secret", native: { name: "stripe-test-key", newName: "stripe-test-key_COPY" }, fake: { name: "mail/password", newName: "mail/password_COPY" } },
    { command: "remove_secret_field", ...secret("analytics-db-readonly", "db/main", { field: "username" }) },
    { command: "reorder_secret_fields", native: { name: "analytics-db-readonly", order: ["host"] }, fake: { name: "db/main", order: ["host"] } },
    { command: "secret_retype", ...secret("stripe-test-key", "mail/password", { kind: "login" }) },
    {
      command: "secret_merge_field",
      native: { source: "github-deploy-token", sourceField: null, target: "stripe-test-key", field: "deploy_token", kind: "password", label: null, consume: false },
      fake: { source: "npm/token", sourceField: null, target: "mail/password", field: "deploy_token", kind: "password", label: null, consume: false },
    },
    {
      command: "add_secret_with_fields",
      args: {
        name: "contract-added", kind: "api_key", scope: null, purpose: null, value: "contract-value-1", generate: null, fields: [], neverReveal: false, metadata: null,
      },
    },
    { command: "update_secret_value", args: { name: "contract-added", value: "contract-value-2" } },
    {
      command: "generate_and_replace_secret_value",
      args: { name: "contract-added", length: 24, lowercase: null, uppercase: null, digits: null, symbols: null, style: null, words: null },
    },
    { command: "secret_history_restore", args: { name: "contract-added", index: 0 } },
    { command: "soft_delete_secret", args: { name: "contract-added" } },
    { command: "restore_secret", args: { name: "contract-added" } },
    applyRetype,
    { command: "space_update", native: { id: "spc_client", patch: { name: "Northwind" } }, fake: { id: "space-acme", patch: { name: "Northwind" } } },
    { command: "project_update", native: { id: "prj_billing", patch: { name: "Billing" } }, fake: { id: "proj-checkout", patch: { name: "Billing" } } },
    { command: "party_update", native: { id: "pty_lena", patch: { title: "CTO" } }, fake: { id: "party-ana", patch: { title: "CTO" } } },
    { command: "space_create", args: { draft: { name: "Lab", icon: "flask", color: "iris", anchor: { kind: "manual" } } } },
    { command: "project_create", args: { draft: { name: "Lab tools" } } },
    { command: "party_create", args: { draft: { kind: "person", name: "Ada Example" } } },
    { command: "approval_decide", native: { requestId: "apr_demo01", approve: false, ttlSecs: null, once: false }, fake: { requestId: "appr-1", approve: false, ttlSecs: null, once: false } },
    { command: "reveal_request_dismiss", native: { requestId: "rvr_demo01" }, fake: { requestId: "rev-1" } },
    { command: "release_grants", ...secret("github-deploy-token", "github/login") },
    { command: "otp_live_stop" },
    { command: "set_screen_record_block", args: { value: false } },
    { command: "set_idle_lock_timeout", args: { seconds: 900 } },
    { command: "set_otp_live_window", args: { seconds: 90 } },
    { command: "set_breach_check_enabled", args: { value: true } },
    { command: "sync_configure", args: { relayUrl: "https://relay.example.com", clearRelayUrl: false, bearerToken: null, clearBearerToken: false } },
    { command: "sync_forget" },
    { command: "show_main_window_cmd" },
    { command: "popover_hide" },
    { command: "quick_access_hide" },
    { command: "quick_access_toggle" },
    { command: "open_secret_in_main", ...secret("stripe-live-key", "stripe/live-key") },
    { command: "export_audit", native: { format: "json", dest: path.join(home, "audit.json"), limit: 20 }, fake: { format: "json", dest: "/home/dev/audit.json", limit: 20 } },
    { command: "import_preview", native: { path: importFile, format: null }, fake: { path: fakeImport, format: null } },
    {
      command: "import_commit",
      native: { path: importFile, format: "chrome_csv", expectedCount: 1, plan: nativePlan },
      fake: { path: fakeImport, format: "chrome_csv", expectedCount: 3, plan: fakePlan },
      before: [{ command: "import_preview", native: { path: importFile, format: null }, fake: { path: fakeImport, format: null } }],
    },
    {
      command: "import_shred_file",
      native: { path: importFile },
      fake: { path: fakeImport },
      before: [{ command: "import_preview", native: { path: importFile, format: null }, fake: { path: fakeImport, format: null } }],
    },
    { command: "plugin:app|version" },
    { command: "plugin:path|resolve_directory", args: { directory: 7 } },
    { command: "plugin:path|join", args: { paths: ["/home/dev/Downloads", "wenvara-backup.tvbk"] } },
    { command: "space_delete", native: { id: "spc_office" }, fake: { id: "space-acme" } },
    { command: "project_delete", native: { id: "prj_billing" }, fake: { id: "proj-checkout" } },
    { command: "party_delete", native: { id: "pty_lena" }, fake: { id: "party-ana" } },
  ];
}

/** A retype the scans of both sides find; the native one exactly as the stand-in's scan gave it. */
const applyRetype: Case = {
  command: "secret_health_apply",
  native: () => ({ finding: retypeFinding() }),
  fake: { finding: { secret: "misc/note-key", detector: "kind_mismatch", confidence: "high", detail: "", fix: { fix: "retype", to: "secure_note" } } },
};

/** Failures whose code the page branches on: both sides must fail with the same code and kind. */
function failures(home: string): Case[] {
  const lock = step("vault_lock");
  const unlock = { command: "vault_unlock", native: { passphrase: PASSPHRASE, useTouchid: false }, fake: { passphrase: FIXTURE_PASSPHRASE, useTouchid: false } };
  return [
    { command: "vault_unlock", args: { passphrase: "not the passphrase", useTouchid: false }, before: [lock], after: [unlock] },
    { command: "list_secrets", args: { scope: null }, before: [lock], after: [unlock] },
    { command: "describe_secret", args: { name: "no-such-secret" } },
    {
      command: "add_secret_with_fields",
      args: {
        name: "contract-rolled-back", kind: "api_key", scope: null, purpose: null, value: "contract-value-3", generate: null, fields: [], neverReveal: false,
        metadata: { space_id: "no-such-space" },
      },
    },
    {
      command: "import_commit",
      native: { path: path.join(home, "unpreviewed.csv"), format: "chrome_csv", expectedCount: 1, plan: [] },
      fake: { path: "/home/dev/Downloads/never-previewed.csv", format: "chrome_csv", expectedCount: 3, plan: [] },
    },
    {
      command: "add_secret_with_fields",
      args: { name: "contract-login", kind: "login", scope: null, purpose: null, value: "contract-value-4", generate: null, fields: [], neverReveal: false, metadata: null },
    },
    { command: "breach_check", args: { names: null }, before: [step("set_breach_check_enabled", { value: false })] },
    // Applied once already, the finding no longer holds.
    { ...applyRetype, before: [applyRetype] },
    { command: "browser_setup_install" },
  ];
}

let standIn: StandIn | undefined;
let home = "";

function invokeNative(steps: { command: string; args: Args }[]): Answer[] {
  if (!standIn) throw new Error("the stand-in vault has not started");
  return standIn.invokeAll(steps);
}

function invoke(command: string, args: Args): unknown {
  if (!standIn) throw new Error("the stand-in vault has not started");
  return standIn.invoke(command, args);
}

async function invokeFake(fake: FakeBridge, command: string, args: Args): Promise<Answer> {
  try {
    return { ok: true, value: await fake.invoke(command, args) };
  } catch (error) {
    return { ok: false, value: error };
  }
}

const nativeArgs = (s: Step): Args => (typeof s.native === "function" ? s.native() : (s.native ?? s.args ?? {}));
const fakeArgs = (s: Step): Args => s.fake ?? s.args ?? {};
const runsOnFake = (s: Step) => s.fake !== undefined || s.args !== undefined || s.native === undefined;

let retype: unknown;

/** The first retype the native scan finds, taken once: applied, it then stands for a stale finding. */
function retypeFinding(): unknown {
  if (retype === undefined) {
    const scan = invoke("secret_health_scan", {}) as { findings: { fix: { fix: string } }[] };
    retype = scan.findings.find((f) => f.fix.fix === "retype");
    if (retype === undefined) throw new Error("the stand-in's scan finds nothing to retype");
  }
  return retype;
}

/** Runs a case on both sides: the before steps, the case, the after steps; the case's two answers. */
async function runBoth(fake: FakeBridge, c: Case): Promise<[Answer, Answer]> {
  const before = c.before ?? [];
  const steps = [...before, c, ...(c.after ?? [])];
  const answers = invokeNative(steps.map((s) => ({ command: s.command, args: nativeArgs(s) })));
  let faked: Answer = { ok: false, value: null };
  for (const s of steps) {
    if (!runsOnFake(s)) continue;
    const answer = await invokeFake(fake, s.command, fakeArgs(s));
    if (s === c) faked = answer;
  }
  return [answers[before.length] as Answer, faked];
}

beforeAll(async () => {
  standIn = await startStandIn();
  home = standIn.home;
});

afterAll(async () => {
  await standIn?.stop();
});

const rules = { optional: OPTIONAL, unfilled: new Set(Object.keys(UNFILLED)), maps: MAPS, nullable: NULLABLE };

describe("the fake bridge answers in the native shape", () => {
  // One fake for the whole run, like the one stand-in vault: changes carry over to later cases.
  const fake = createFakeBridge({ locked: false });
  const names = cases("").map((c) => c.command);
  const titles = cases("").map((c) => (c.also ? `${c.command} ${c.also}` : c.command));

  it.each(titles.map((title, index) => [title, index] as const))("%s", async (_, index) => {
    const c = cases(home)[index] as Case;
    const { command } = c;
    const [native, faked] = await runBoth(fake, c);
    expect(native.ok, `native ${command}: ${JSON.stringify(native.value)}`).toBe(true);
    expect(faked.ok, `fake ${command}: ${JSON.stringify(faked.value)}`).toBe(true);
    // One line per difference, so a failure lists them all.
    expect(shapeDifferences([native.value], [faked.value], command, rules).join("\n")).toBe("");
  });

  const refusals = failures("").map((c) => c.command);
  it.each(refusals.map((command, index) => [command, index] as const))("%s refused", async (command, index) => {
    const [native, faked] = await runBoth(fake, failures(home)[index] as Case);
    expect(native.ok, `native ${command} answered ${JSON.stringify(native.value)}`).toBe(false);
    expect(faked.ok, `fake ${command} answered ${JSON.stringify(faked.value)}`).toBe(false);
    const { code, kind, message } = native.value as { code: unknown; kind: unknown; message: unknown };
    expect(faked.value).toEqual({ code, kind, message: expect.any(String) as unknown });
    expect(typeof message).toBe("string");
  });

  // Lists the fake left empty were never compared element by element.
  it.each([
    ["secret_health_scan", "findings"],
    ["secret_strength_report", "entries"],
    ["browser_setup_status", "browsers"],
  ])("the fake's %s gives %s to compare", async (command, list) => {
    const answer = (await createFakeBridge({ locked: false }).invoke(command, {})) as Record<string, unknown[]>;
    expect(answer[list]?.length ?? 0).toBeGreaterThan(0);
  });

  // The check itself: a fixture's null put into an answer below its top must be found.
  it("finds a null the fake gives for a health finding's repair", async () => {
    const native = invoke("secret_health_scan", {});
    const fake = (await createFakeBridge({ locked: false }).invoke("secret_health_scan", {})) as { findings: { fix: unknown }[] };
    const [first] = fake.findings;
    if (!first) throw new Error("the fake's scan finds nothing");
    first.fix = null;
    expect(shapeDifferences([native], [fake], "secret_health_scan", rules)).toEqual([
      "secret_health_scan.findings[].fix: the fake gives null where the native side always gives object",
    ]);
  });

  it("checks each case once and leaves none out that it checks", () => {
    expect(new Set(titles).size).toBe(titles.length);
    expect([...names, ...refusals].filter((n) => n in LEFT_OUT)).toEqual([]);
  });

  it("checks or leaves out, with its reason, every command the page sends", () => {
    const sent = pageSends();
    expect(sent.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([]);
    const checked = new Set([...names, ...refusals, ...Object.keys(LEFT_OUT)]);
    const missing = [...sent.commands].filter(([command]) => !checked.has(command)).map(([command, sites]) => `${command} (${sites[0]?.file}:${sites[0]?.line})`);
    expect(missing).toEqual([]);
    expect(Object.keys(LEFT_OUT).filter((command) => !sent.commands.has(command))).toEqual([]);
  }, 60_000);

  it("lists as unfilled only places the check reaches", () => {
    const commands = new Set([...names, ...refusals]);
    expect(Object.keys(UNFILLED).filter((at) => !commands.has(at.split(/[.[]/)[0] ?? ""))).toEqual([]);
  });
});
