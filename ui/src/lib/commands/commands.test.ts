import { beforeEach, describe, expect, it } from "vitest";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { secret } from "../../test/secretFixture";
import { NO_RESULT } from "../../test/unreadAnswers";
import * as c from "./index";

let fake: FakeBridge;

beforeEach(() => {
  fake = installFakeBridge({ locked: false });
});

const gen = { style: "words", words: 5 };
const finding = { secret: "a", detector: "template_gap", confidence: "low", detail: "d", fix: { fix: "set_field" } } as const;
const draft = { kind: "person", name: "Ana" } as const;
const plan = [{ index: 0, action: "add", name_override: null, space_id: null }] as const;

// [what, the call, the command, the exact argument object sent]
const table: [string, () => Promise<unknown>, string, Record<string, unknown>][] = [
  ["list_secrets default", () => c.listSecrets(), "list_secrets", { scope: null }],
  ["list_secrets scoped", () => c.listSecrets({ scope: "/srv" }), "list_secrets", { scope: "/srv" }],
  ["rotation_due", () => c.rotationDue({ withinDays: 0 }), "rotation_due", { withinDays: 0 }],
  ["describe_secret", () => c.describeSecret({ name: "a" }), "describe_secret", { name: "a" }],
  ["list_deleted_secrets", () => c.listDeletedSecrets(), "list_deleted_secrets", {}],
  [
    "add_secret_with_fields with a value",
    () => c.addSecretWithFields({ name: "a", kind: "login", value: "v", fields: [{ slug: "u", kind: "text", value: "x" }], neverReveal: false }),
    "add_secret_with_fields",
    { name: "a", kind: "login", scope: null, purpose: null, value: "v", generate: null, fields: [{ slug: "u", kind: "text", label: null, value: "x" }], neverReveal: false, metadata: null },
  ],
  [
    "add_secret_with_fields with a generator drops the value",
    () => c.addSecretWithFields({ name: "a", kind: "password", value: "ignored", generate: gen, fields: [], neverReveal: true, metadata: { tags: ["t"] } }),
    "add_secret_with_fields",
    {
      name: "a", kind: "password", scope: null, purpose: null, value: null,
      generate: { style: "words", length: null, lowercase: null, uppercase: null, digits: null, symbols: null, words: 5 },
      fields: [], neverReveal: true, metadata: { tags: ["t"] },
    },
  ],
  [
    "add_secret_with_fields without a value",
    () => c.addSecretWithFields({ name: "a", kind: "env", fields: [], neverReveal: false }),
    "add_secret_with_fields",
    { name: "a", kind: "env", scope: null, purpose: null, value: null, generate: null, fields: [], neverReveal: false, metadata: null },
  ],
  ["update_secret_value", () => c.updateSecretValue({ name: "a", value: "" }), "update_secret_value", { name: "a", value: "" }],
  [
    "generate_and_replace_secret_value",
    () => c.generateAndReplaceSecretValue({ name: "a", length: 20, symbols: false }),
    "generate_and_replace_secret_value",
    { name: "a", length: 20, lowercase: null, uppercase: null, digits: null, symbols: false, style: null, words: null },
  ],
  ["field_template", () => c.fieldTemplate({ kind: "wifi", have: [] }), "field_template", { kind: "wifi", have: [] }],
  ["soft_delete_secret", () => c.softDeleteSecret({ name: "a" }), "soft_delete_secret", { name: "a" }],
  ["restore_secret", () => c.restoreSecret({ name: "a" }), "restore_secret", { name: "a" }],
  ["purge_secret", () => c.purgeSecret({ name: "a", confirmedName: "a", reason: "r" }), "purge_secret", { name: "a", confirmedName: "a", reason: "r" }],
  ["duplicate_secret", () => c.duplicateSecret({ name: "a", newName: "b" }), "duplicate_secret", { name: "a", newName: "b" }],
  ["secret_history_list", () => c.secretHistoryList({ name: "a" }), "secret_history_list", { name: "a" }],
  ["secret_history_restore", () => c.secretHistoryRestore({ name: "a", index: 2 }), "secret_history_restore", { name: "a", index: 2 }],
  ["set_secret_field", () => c.setSecretField({ name: "a", field: "f", kind: "url", value: "v" }), "set_secret_field", { name: "a", field: "f", kind: "url", label: null, value: "v" }],
  [
    "edit_secret_field defaults",
    () => c.editSecretField({ name: "a", field: "f" }),
    "edit_secret_field",
    { name: "a", field: "f", newName: null, newKind: null, newLabel: null, clearLabel: false },
  ],
  [
    "edit_secret_field clears the label only when truthy",
    () => c.editSecretField({ name: "a", field: "f", newKind: "note", clearLabel: true }),
    "edit_secret_field",
    { name: "a", field: "f", newName: null, newKind: "note", newLabel: null, clearLabel: true },
  ],
  ["remove_secret_field", () => c.removeSecretField({ name: "a", field: "f" }), "remove_secret_field", { name: "a", field: "f" }],
  ["reorder_secret_fields", () => c.reorderSecretFields({ name: "a", order: ["y", "x"] }), "reorder_secret_fields", { name: "a", order: ["y", "x"] }],
  [
    "secret_merge_field",
    () => c.secretMergeField({ source: "s", target: "t", field: "f", kind: "text" }),
    "secret_merge_field",
    { source: "s", sourceField: null, target: "t", field: "f", kind: "text", label: null, consume: false },
  ],
  ["secret_retype", () => c.secretRetype({ name: "a", kind: "token" }), "secret_retype", { name: "a", kind: "token" }],
  [
    "edit_secret_basics: text sets, null clears, absent keeps",
    () => c.editSecretBasics({ name: "a", purpose: "p", scope: null }),
    "edit_secret_basics",
    { name: "a", purpose: "p", clearPurpose: false, scope: null, clearScope: true },
  ],
  [
    "edit_secret_basics: absent keeps both",
    () => c.editSecretBasics({ name: "a" }),
    "edit_secret_basics",
    { name: "a", purpose: null, clearPurpose: false, scope: null, clearScope: false },
  ],
  [
    "update_secret_metadata: three states and empty tag lists",
    () => c.updateSecretMetadata({ name: "a", notes: "n", env: null }),
    "update_secret_metadata",
    { name: "a", addTags: [], removeTags: [], notes: "n", clearNotes: false, env: null, clearEnv: true, tier: null, clearTier: false },
  ],
  [
    "update_secret_metadata: tags and an empty text",
    () => c.updateSecretMetadata({ name: "a", add: ["x"], remove: ["y"], tier: "paid", notes: "" }),
    "update_secret_metadata",
    { name: "a", addTags: ["x"], removeTags: ["y"], notes: "", clearNotes: false, env: null, clearEnv: false, tier: "paid", clearTier: false },
  ],
  ["set_secret_expiry", () => c.setSecretExpiry({ name: "a", expiresAt: null }), "set_secret_expiry", { name: "a", expiresAt: null }],
  ["set_secret_pinned", () => c.setSecretPinned({ name: "a", pinned: true }), "set_secret_pinned", { name: "a", pinned: true }],
  ["set_rotation", () => c.setRotation({ name: "a", intervalDays: 30 }), "set_rotation", { name: "a", intervalDays: 30, clear: false }],
  ["set_rotation clearing drops the interval", () => c.setRotation({ name: "a", intervalDays: 30, clear: true }), "set_rotation", { name: "a", intervalDays: null, clear: true }],
  ["set_rotation with nothing", () => c.setRotation({ name: "a" }), "set_rotation", { name: "a", intervalDays: null, clear: false }],
  ["set_inventory", () => c.setInventory({ name: "a", patch: { provider: "p", clear_owner: true } }), "set_inventory", { name: "a", patch: { provider: "p", clear_owner: true } }],
  ["set_never_reveal", () => c.setNeverReveal({ name: "a", value: true }), "set_never_reveal", { name: "a", value: true }],
  ["set_approval", () => c.setApproval({ name: "a", mode: "ask" }), "set_approval", { name: "a", mode: "ask" }],
  ["set_acl", () => c.setAcl({ name: "a", allowedPaths: ["/x"] }), "set_acl", { name: "a", allowedPaths: ["/x"] }],
  ["space_list", () => c.spaceList(), "space_list", {}],
  [
    "space_create",
    () => c.spaceCreate({ draft: { name: "S", icon: "box", color: "sky", anchor: { kind: "manual" } } }),
    "space_create",
    { draft: { name: "S", icon: "box", color: "sky", anchor: { kind: "manual" } } },
  ],
  ["space_update", () => c.spaceUpdate({ id: "s", patch: { add_include: ["a"] } }), "space_update", { id: "s", patch: { add_include: ["a"] } }],
  ["space_delete", () => c.spaceDelete({ id: "s" }), "space_delete", { id: "s" }],
  ["party_list", () => c.partyList(), "party_list", {}],
  ["party_create", () => c.partyCreate({ draft }), "party_create", { draft }],
  ["party_update", () => c.partyUpdate({ id: "p", patch: { clear_email: true } }), "party_update", { id: "p", patch: { clear_email: true } }],
  ["party_delete", () => c.partyDelete({ id: "p" }), "party_delete", { id: "p" }],
  ["project_list", () => c.projectList(), "project_list", {}],
  ["project_create", () => c.projectCreate({ draft: { name: "P" } }), "project_create", { draft: { name: "P" } }],
  ["project_update", () => c.projectUpdate({ id: "p", patch: { status: "archived" } }), "project_update", { id: "p", patch: { status: "archived" } }],
  ["project_delete", () => c.projectDelete({ id: "p" }), "project_delete", { id: "p" }],
  ["get_user_config", () => c.getUserConfig(), "get_user_config", {}],
  ["set_screen_record_block", () => c.setScreenRecordBlock({ value: true }), "set_screen_record_block", { value: true }],
  ["set_breach_check_enabled", () => c.setBreachCheckEnabled({ value: false }), "set_breach_check_enabled", { value: false }],
  ["set_idle_lock_timeout", () => c.setIdleLockTimeout({ seconds: 300 }), "set_idle_lock_timeout", { seconds: 300 }],
  ["set_otp_live_window", () => c.setOtpLiveWindow({ seconds: 60 }), "set_otp_live_window", { seconds: 60 }],
  ["should_launch_onboarding", () => c.shouldLaunchOnboarding(), "should_launch_onboarding", {}],
  ["show_main_window_cmd", () => c.showMainWindowCmd(), "show_main_window_cmd", {}],
  ["popover_hide", () => c.popoverHide(), "popover_hide", {}],
  ["quick_access_hide", () => c.quickAccessHide(), "quick_access_hide", {}],
  ["quick_access_toggle", () => c.quickAccessToggle(), "quick_access_toggle", {}],
  ["quick_access_shortcut_status", () => c.quickAccessShortcutStatus(), "quick_access_shortcut_status", {}],
  ["open_secret_in_main", () => c.openSecretInMain({ name: "a" }), "open_secret_in_main", { name: "a" }],
  ["set_blur_hide_suspended", () => c.setBlurHideSuspended({ suspended: true }), "set_blur_hide_suspended", { suspended: true }],
  ["quit_app", () => c.quitApp(), "quit_app", {}],
  ["vault_status", () => c.vaultStatus(), "vault_status", {}],
  ["vault_unlock stored", () => c.vaultUnlock({ passphrase: null, useTouchid: true }), "vault_unlock", { passphrase: null, useTouchid: true }],
  ["vault_lock", () => c.vaultLock(), "vault_lock", {}],
  ["biometrics_capability", () => c.biometricsCapability(), "biometrics_capability", {}],
  ["capabilities", () => c.capabilities(), "capabilities", {}],
  [
    "first_run_commit",
    () => c.firstRunCommit({ passphrase: "p", unlockMethod: "interactive" }),
    "first_run_commit",
    { passphrase: "p", unlockMethod: "interactive", firstSecret: null },
  ],
  ["unlock_method_status", () => c.unlockMethodStatus(), "unlock_method_status", {}],
  ["restash_keychain", () => c.restashKeychain({ passphrase: "p", unlockMethod: "keystore" }), "restash_keychain", { passphrase: "p", unlockMethod: "keystore" }],
  ["try_auto_restash", () => c.tryAutoRestash({ unlockMethod: "keystore" }), "try_auto_restash", { unlockMethod: "keystore" }],
  ["rotate_passphrase", () => c.rotatePassphrase({ newPassphrase: "n", reason: "r" }), "rotate_passphrase", { newPassphrase: "n", reason: "r" }],
  [
    "reveal_secret",
    () => c.revealSecret({ name: "mail/password", reason: "r", copyToClipboard: true }),
    "reveal_secret",
    { name: "mail/password", reason: "r", copyToClipboard: true, acknowledgedScreenCapture: false, field: null, liveOnly: false },
  ],
  ["otp_live_stop", () => c.otpLiveStop(), "otp_live_stop", {}],
  ["clear_clipboard_if_ours", () => c.clearClipboardIfOurs({ expectedChangeCount: 7 }), "clear_clipboard_if_ours", { expectedChangeCount: 7 }],
  ["secret_health_scan", () => c.secretHealthScan(), "secret_health_scan", {}],
  ["secret_health_apply", () => c.secretHealthApply({ finding }), "secret_health_apply", { finding }],
  ["secret_strength_report", () => c.secretStrengthReport(), "secret_strength_report", {}],
  ["breach_check every secret", () => c.breachCheck(), "breach_check", { names: null }],
  ["breach_check some", () => c.breachCheck({ names: ["a"] }), "breach_check", { names: ["a"] }],
  ["breach_last", () => c.breachLast(), "breach_last", {}],
  ["audit_log defaults", () => c.auditLog(), "audit_log", { limit: 50, offset: 0 }],
  ["audit_log page", () => c.auditLog({ limit: 5, offset: 10 }), "audit_log", { limit: 5, offset: 10 }],
  ["export_audit", () => c.exportAudit({ format: "csv", dest: "/tmp/a.csv" }), "export_audit", { format: "csv", dest: "/tmp/a.csv", limit: 10000 }],
  ["import_preview", () => c.importPreview({ path: "/x.csv" }), "import_preview", { path: "/x.csv", format: null }],
  [
    "import_commit",
    () => c.importCommit({ path: "/x.csv", format: "chrome_csv", expectedCount: 1, plan: [...plan] }),
    "import_commit",
    { path: "/x.csv", format: "chrome_csv", expectedCount: 1, plan: [...plan] },
  ],
  ["import_shred_file", () => c.importShredFile({ path: "/x.csv" }), "import_shred_file", { path: "/x.csv" }],
  [
    "backup_export",
    () => c.backupExport({ dest: "/b.wvbackup", backupPassphrase: "p", reason: "r" }),
    "backup_export",
    { dest: "/b.wvbackup", backupPassphrase: "p", force: false, reason: "r" },
  ],
  [
    "backup_import",
    () => c.backupImport({ src: "/b.wvbackup", backupPassphrase: "p", onConflict: "skip", reason: "r" }),
    "backup_import",
    { src: "/b.wvbackup", backupPassphrase: "p", onConflict: "skip", reason: "r" },
  ],
  ["pending_approvals", () => c.pendingApprovals(), "pending_approvals", {}],
  [
    "approval_decide",
    () => c.approvalDecide({ requestId: "r", approve: true }),
    "approval_decide",
    { requestId: "r", approve: true, ttlSecs: null, once: false },
  ],
  ["pending_reveal_requests", () => c.pendingRevealRequests(), "pending_reveal_requests", {}],
  ["reveal_request_dismiss", () => c.revealRequestDismiss({ requestId: "r" }), "reveal_request_dismiss", { requestId: "r" }],
  ["list_grants", () => c.listGrants(), "list_grants", {}],
  ["release_grants", () => c.releaseGrants({ name: "a" }), "release_grants", { name: "a" }],
  ["check_for_update", () => c.checkForUpdate(), "check_for_update", {}],
  ["copy_diagnostic_json", () => c.copyDiagnosticJson(), "copy_diagnostic_json", {}],
  ["restart_daemon", () => c.restartDaemon(), "restart_daemon", {}],
  ["run_doctor", () => c.runDoctor(), "run_doctor", {}],
  ["start_service", () => c.startService(), "start_service", {}],
  ["wire_claude", () => c.wireClaude(), "wire_claude", {}],
  ["agent_status", () => c.agentStatus(), "agent_status", {}],
  ["wire_agent", () => c.wireAgent({ client: "codex" }), "wire_agent", { client: "codex" }],
  ["browser_setup_status", () => c.browserSetupStatus(), "browser_setup_status", {}],
  ["browser_setup_install", () => c.browserSetupInstall(), "browser_setup_install", {}],
  ["browser_open_extensions_page", () => c.browserOpenExtensionsPage({ browser: "chrome" }), "browser_open_extensions_page", { browser: "chrome" }],
  ["browser_reveal_extension_folder", () => c.browserRevealExtensionFolder(), "browser_reveal_extension_folder", {}],
  ["pair_init_start", () => c.pairInitStart({ relayUrl: "https://r", sessionId: "s" }), "pair_init_start", { relayUrl: "https://r", sessionId: "s", force: false }],
  ["pair_init_finish", () => c.pairInitFinish({ pairSession: "p", peerMsgB64: "m" }), "pair_init_finish", { pairSession: "p", peerMsgB64: "m" }],
  ["pair_accept_start forced", () => c.pairAcceptStart({ pairingCode: "a b", force: true }), "pair_accept_start", { pairingCode: "a b", force: true }],
  [
    "pair_accept_finish",
    () => c.pairAcceptFinish({ pairSession: "p", peerMsgB64: "m", sealedHandoffB64: "h" }),
    "pair_accept_finish",
    { pairSession: "p", peerMsgB64: "m", sealedHandoffB64: "h" },
  ],
  ["sync_status", () => c.syncStatus(), "sync_status", {}],
  [
    "sync_configure",
    () => c.syncConfigure({ relayUrl: "https://r", clearBearerToken: true }),
    "sync_configure",
    { relayUrl: "https://r", clearRelayUrl: false, bearerToken: null, clearBearerToken: true },
  ],
  ["sync_now", () => c.syncNow(), "sync_now", {}],
  ["sync_forget", () => c.syncForget(), "sync_forget", {}],
];

describe("command wrappers", () => {
  it.each(table)("%s", async (_, run, command, args) => {
    await run().catch(() => undefined);
    expect(fake.calls).toEqual([{ cmd: command, args }]);
  });

  it("cover every command the page invokes", () => {
    const invoked = new Set(table.map(([, , command]) => command));
    expect(invoked.size).toBe(106);
  });

  it.each([
    ["an error object", { code: "not_found", kind: "daemon", message: "secret not found: x" }],
    ["a plain text", "invalid args `name` for command `describe_secret`"],
  ])("reject with %s unchanged", async (_, error) => {
    fake.fail("describe_secret", error);
    await expect(c.describeSecret({ name: "x" })).rejects.toEqual(error);
  });
});

// Commands that may answer null on purpose: no chord registered, no breach check yet.
const NULL_ALLOWED = new Set(["quick_access_shortcut_status", "breach_last"]);
const NUMBER_ANSWERS = new Set(["export_audit"]);
const SECRET_TEXT = "hunter2-in-the-answer";

const read = table.filter(([, , command]) => !NO_RESULT.has(command));
const malformed: [string, () => Promise<unknown>, string, unknown][] = read.flatMap(([what, run, command]) => [
  ...(NULL_ALLOWED.has(command) ? [] : [[`${what} answered null`, run, command, null] as [string, () => Promise<unknown>, string, unknown]]),
  [`${what} answered a value of another type`, run, command, NUMBER_ANSWERS.has(command) ? SECRET_TEXT : 7],
  [`${what} answered a list of another shape`, run, command, [{ value: SECRET_TEXT }]],
]);

const bucket = { ok: 0, denied: 0, error: 0 };
const stats = { last_7d: bucket, last_30d: bucket, by_tool_30d: [], last_resolved_at: null, last_revealed_at: null };
const scan = (fix: Record<string, unknown>) => ({ checked: 1, findings: [{ secret: "a", detector: "template_gap", confidence: "low", detail: "", fix }] });
const spaceRecord = { id: "s", name: "S", slug: "s", icon: "box", color: "sky", order: 0, anchor: { kind: "manual" }, confidential: false };
const auditRecord = { ts: "2026-01-01T00:00:00Z", tool: "resolve", secret_name: "a", destination: null, actor: "ui", outcome: "ok" };

const unexpected = (command: string) => ({
  code: "unexpected_response",
  kind: "unexpected_response",
  message: `${command} returned an unexpected response`,
});

describe("a command's answer of another shape", () => {
  it.each(malformed)("%s rejects with unexpected_response, naming the command and not the answer", async (_, run, command, answer) => {
    fake.handle(command, () => answer);
    const failure: unknown = await run().then(
      () => "resolved",
      (error: unknown) => error,
    );
    expect(failure).toEqual(unexpected(command));
    expect(JSON.stringify(failure)).not.toContain(SECRET_TEXT);
  });

  it.each(table.filter(([, , command]) => NO_RESULT.has(command)))("%s resolves whatever it answers", async (_, run, command) => {
    fake.handle(command, () => ({ anything: 1 }));
    await expect(run()).resolves.toEqual({ anything: 1 });
  });

  it.each([
    ["a secret without its tags", "list_secrets", () => c.listSecrets(), [{ ...secret("a"), tags: null }]],
    ["a secret's field list of texts", "describe_secret", () => c.describeSecret({ name: "a" }), { secret: { ...secret("a"), fields: ["user"] }, stats: { by_tool_30d: [], last_resolved_at: null, last_revealed_at: null } }],
    ["a status without its unlocked flag", "vault_status", () => c.vaultStatus(), { protocol_version: 13, vault_path: "", daemon_reachable: true, outdated_daemon: false }],
    ["a count given as a text", "secret_strength_report", () => c.secretStrengthReport(), { checked: "1", entries: [] }],
    ["an outcome of null", "try_auto_restash", () => c.tryAutoRestash({ unlockMethod: "keystore" }), { unlock_outcome: null }],
    ["a breach map holding a text", "breach_last", () => c.breachLast(), { checked_at: "2026-01-01T00:00:00Z", pwned: { a: "3" } }],
    ["a later secret's provider given as a number", "list_secrets", () => c.listSecrets(), [secret("a"), { ...secret("b"), inventory: { provider: 7 } }]],
    ["a usage's environment given as a number", "list_secrets", () => c.listSecrets(), [{ ...secret("a"), inventory: { usages: [{ platform: "p", env: 1 }] } }]],
    ["a field's label given as a number", "describe_secret", () => c.describeSecret({ name: "a" }), { secret: { ...secret("a"), fields: [{ name: "u", kind: "text", label: 1 }] }, stats }],
    ["a use count without its week", "describe_secret", () => c.describeSecret({ name: "a" }), { secret: secret("a"), stats: { ...stats, last_7d: undefined } }],
    ["a field to collect without its field", "secret_health_scan", () => c.secretHealthScan(), scan({ fix: "collect_field", field_kind: "text", label: "CVV" })],
    ["a merge without its target", "secret_health_scan", () => c.secretHealthScan(), scan({ fix: "merge_into", field: "f", field_kind: "text" })],
    ["a retype to a number", "secret_health_scan", () => c.secretHealthScan(), scan({ fix: "retype", to: 3 })],
    ["a strength entry's reuse group given as a number", "secret_strength_report", () => c.secretStrengthReport(), { checked: 1, entries: [{ name: "a", bucket: "weak", entropy_bits: 1, length: 1, reuse_group: 1 }] }],
    ["a party's email given as a number", "party_list", () => c.partyList(), [{ id: "p", kind: "person", name: "A", email: 1 }]],
    ["a party-anchored space without its party", "space_list", () => c.spaceList(), [{ space: { ...spaceRecord, anchor: { kind: "party" } }, members: [] }]],
    ["an audit entry's process id given as a text", "audit_log", () => c.auditLog(), [{ ...auditRecord, peer_pid: "12" }]],
  ])("%s is refused deep inside the answer", async (_, command, run, answer) => {
    fake.handle(command, () => answer);
    await expect(run()).rejects.toEqual(unexpected(command));
  });

  it.each([
    ["members the native side leaves out", () => c.listSecrets(), "list_secrets", [secret("a")]],
    ["members the page does not read", () => c.vaultStatus(), "vault_status", { protocol_version: 13, unlocked: true, vault_path: "", daemon_reachable: true, outdated_daemon: false, build: 9 }],
    ["no chord registered", () => c.quickAccessShortcutStatus(), "quick_access_shortcut_status", null],
    ["no breach check yet", () => c.breachLast(), "breach_last", null],
    ["a reuse group's name", () => c.secretStrengthReport(), "secret_strength_report", { checked: 1, entries: [{ name: "a", bucket: "weak", entropy_bits: 1, length: 1, reuse_group: "shared-1" }] }],
    ["a repair the page does not know", () => c.secretHealthScan(), "secret_health_scan", scan({ fix: "later_repair" })],
  ])("accepts an answer with %s", async (_, run, command, answer) => {
    fake.handle(command, () => answer);
    await expect(run()).resolves.toBeDefined();
  });
});
