// Every command whose answer the page reads runs through the page's own wrapper (its arguments,
// its shape check) against the native command layer on the stand-in vault, in each form of the
// stand-in's replies: as the sample ships, with every optional member given, and with every
// optional or defaulted member left out. A shape stricter than what the native side legitimately
// writes refuses one of them. WENVARA_INVOKE names the built tool.
import path from "node:path";
import { afterAll, beforeAll, describe, expect, it, vi } from "vitest";
import type { NativeBridge } from "../src/lib/bridge";
import * as c from "../src/lib/commands";
import { NO_RESULT } from "../src/test/unreadAnswers";
import { stubWindowBridge } from "../src/test/windowBridge";
import { LEFT_OUT, pageSends } from "./leftOut";
import { startStandIn, type Args, type ReplyForm, type StandIn } from "./standIn";

const FORMS: ReplyForm[] = ["shipped", "fullest", "minimal"];

interface Read {
  command: string;
  /** The page's wrapper, given the stand-in's home. */
  run: (home: string) => Promise<unknown>;
  /** Sent first in the same native process, given the stand-in's home: what the command needs. */
  before?: (home: string) => { command: string; args: Args }[];
}

const enableBreach = { command: "set_breach_check_enabled", args: { value: true } };
const preview = (home: string) => ({ command: "import_preview", args: { path: path.join(home, "export.csv"), format: null } });

// Commands that change the stand-in come after those that only read it.
const READS: Read[] = [
  { command: "vault_status", run: () => c.vaultStatus() },
  { command: "biometrics_capability", run: () => c.biometricsCapability() },
  { command: "capabilities", run: () => c.capabilities() },
  { command: "unlock_method_status", run: () => c.unlockMethodStatus() },
  { command: "get_user_config", run: () => c.getUserConfig() },
  { command: "should_launch_onboarding", run: () => c.shouldLaunchOnboarding() },
  { command: "quick_access_shortcut_status", run: () => c.quickAccessShortcutStatus() },
  { command: "list_secrets", run: () => c.listSecrets() },
  { command: "rotation_due", run: () => c.rotationDue({ withinDays: 30 }) },
  { command: "describe_secret", run: () => c.describeSecret({ name: "stripe-live-key" }) },
  { command: "list_deleted_secrets", run: () => c.listDeletedSecrets() },
  { command: "secret_history_list", run: () => c.secretHistoryList({ name: "stripe-live-key" }) },
  { command: "field_template", run: () => c.fieldTemplate({ kind: "login", have: ["username"] }) },
  { command: "space_list", run: () => c.spaceList() },
  { command: "party_list", run: () => c.partyList() },
  { command: "project_list", run: () => c.projectList() },
  { command: "audit_log", run: () => c.auditLog() },
  { command: "pending_approvals", run: () => c.pendingApprovals() },
  { command: "pending_reveal_requests", run: () => c.pendingRevealRequests() },
  { command: "list_grants", run: () => c.listGrants() },
  { command: "sync_status", run: () => c.syncStatus() },
  { command: "secret_health_scan", run: () => c.secretHealthScan() },
  { command: "secret_strength_report", run: () => c.secretStrengthReport() },
  { command: "breach_check", run: () => c.breachCheck(), before: () => [enableBreach] },
  { command: "breach_last", run: () => c.breachLast(), before: () => [enableBreach, { command: "breach_check", args: { names: null } }] },
  { command: "copy_diagnostic_json", run: () => c.copyDiagnosticJson() },
  { command: "run_doctor", run: () => c.runDoctor() },
  { command: "agent_status", run: () => c.agentStatus() },
  { command: "browser_setup_status", run: () => c.browserSetupStatus() },
  { command: "export_audit", run: (home) => c.exportAudit({ format: "json", dest: path.join(home, "audit.json"), limit: 20 }) },
  { command: "import_preview", run: (home) => c.importPreview({ path: path.join(home, "export.csv") }) },
  {
    command: "import_commit",
    run: (home) =>
      c.importCommit({ path: path.join(home, "export.csv"), format: "chrome_csv", expectedCount: 1, plan: [{ index: 0, action: "add", name_override: null, space_id: null }] }),
    before: (home) => [preview(home)],
  },
  { command: "set_secret_pinned", run: () => c.setSecretPinned({ name: "stripe-test-key", pinned: true }) },
  { command: "duplicate_secret", run: () => c.duplicateSecret({ name: "stripe-test-key", newName: "stripe-test-key-copy" }) },
  { command: "space_create", run: () => c.spaceCreate({ draft: { name: "Lab", icon: "flask", color: "iris", anchor: { kind: "manual" } } }) },
  { command: "space_update", run: () => c.spaceUpdate({ id: "spc_client", patch: { name: "Northwind West" } }) },
  { command: "party_create", run: () => c.partyCreate({ draft: { kind: "person", name: "Ada Example" } }) },
];

// Commands whose answer the page reads that only answer with a refusal on the stand-in, and why.
const REFUSED: Record<string, string> = {
  browser_setup_install: "the stand-in home has no browser helper to install",
};

/** The wrapper's answer, or the error it rejected with. */
async function outcome(run: () => Promise<unknown>): Promise<{ ok: boolean; value: unknown }> {
  try {
    return { ok: true, value: await run() };
  } catch (error) {
    return { ok: false, value: error };
  }
}

describe.each(FORMS)("the native answers with the stand-in's replies %s", (form) => {
  let standIn: StandIn | undefined;
  /** Steps the next command sends first, in its own native process. */
  let pending: { command: string; args: Args }[] = [];

  beforeAll(async () => {
    standIn = await startStandIn(form);
    const bridge: NativeBridge = {
      invoke: (command, args) => {
        if (!standIn) throw new Error("the stand-in vault has not started");
        const answers = standIn.invokeAll([...pending, { command, args }]);
        pending = [];
        const last = answers.at(-1);
        return last?.ok ? Promise.resolve(last.value) : Promise.reject(last?.value as Error);
      },
      listen: () => Promise.resolve(() => undefined),
    };
    stubWindowBridge(bridge);
  });

  afterAll(async () => {
    vi.unstubAllGlobals();
    await standIn?.stop();
  });

  const home = () => standIn?.home ?? "";

  it.each(READS.map((read) => [read.command, read] as const))("%s passes the page's wrapper", async (_, read) => {
    pending = read.before?.(home()) ?? [];
    const answer = await outcome(() => read.run(home()));
    expect(answer.ok, `${read.command}: ${JSON.stringify(answer.value)}`).toBe(true);
  });
});

// The forms are what they say: the fullest gives what the minimal leaves out.
describe.each<[ReplyForm, boolean]>([
  ["fullest", true],
  ["minimal", false],
])("the stand-in's replies %s", (form, present) => {
  let standIn: StandIn | undefined;
  beforeAll(async () => {
    standIn = await startStandIn(form);
  });
  afterAll(async () => {
    await standIn?.stop();
  });

  it.each([
    ["list_secrets", { scope: null }, (a: unknown) => (a as Args[]).flatMap((s) => [s.inventory, s.fields, s.expires_at, s.rotation, s.scope, s.purpose])],
    ["secret_strength_report", {}, (a: unknown) => [(a as { entries: Args[] }).entries.find((e) => e.reuse_group !== undefined)?.reuse_group]],
    ["pending_approvals", {}, (a: unknown) => (a as Args[]).flatMap((p) => [p.session_id, p.cwd, p.reason])],
    ["list_grants", {}, (a: unknown) => (a as Args[]).map((g) => g.remaining_uses)],
    ["party_list", {}, (a: unknown) => (a as Args[]).flatMap((p) => [p.legal_name, p.email, p.aliases])],
    ["project_list", {}, (a: unknown) => (a as Args[]).flatMap((p) => [p.aliases, p.repo_path, p.party_id])],
  ] as const)("%s", (command, args, members) => {
    const found = members(standIn?.invoke(command, args));
    expect(found.length).toBeGreaterThan(0);
    const given = found.filter((value) => value !== undefined && value !== null);
    expect(given.length).toBe(present ? found.length : 0);
  });
});

describe("the native answers through the page's wrappers", () => {
  it("run every command whose answer the page reads, or say why not", () => {
    const sent = pageSends();
    expect(sent.unreadable.map((u) => `${u.file}:${u.line} ${u.text}`)).toEqual([]);
    const read = [...sent.commands.keys()].filter((command) => !NO_RESULT.has(command) && !command.startsWith("plugin:"));
    const covered = new Set([...READS.map((r) => r.command), ...Object.keys(LEFT_OUT), ...Object.keys(REFUSED)]);
    expect(read.filter((command) => !covered.has(command))).toEqual([]);
  }, 60_000);
});
