// Approvals, grants and reveal requests; updates, diagnostics and the daemon; agents, browser, pairing and sync.
import type {
  AgentStatus,
  BrowserInstallResult,
  BrowserSetupStatus,
  DoctorCheck,
  GrantInfo,
  PairAcceptStarted,
  PairInitFinished,
  PairInitStarted,
  PendingApproval,
  PendingReveal,
  SyncReport,
  SyncStatus,
  UpdateInfo,
} from "../types";
import { listOf, record, text, unread } from "./answerShape";
import * as a from "./answers";
import { call, flag, orNull } from "./call";

export function pendingApprovals(): Promise<PendingApproval[]> {
  return call("pending_approvals", listOf(a.pendingApproval));
}

export function approvalDecide(args: {
  requestId: string;
  approve: boolean;
  ttlSecs?: number | null;
  once?: boolean;
}): Promise<null> {
  return call("approval_decide", unread, {
    requestId: args.requestId,
    approve: args.approve,
    ttlSecs: orNull(args.ttlSecs),
    once: args.once ?? false,
  });
}

export function pendingRevealRequests(): Promise<PendingReveal[]> {
  return call("pending_reveal_requests", listOf(a.pendingReveal));
}

export function revealRequestDismiss(args: { requestId: string }): Promise<null> {
  return call("reveal_request_dismiss", unread, { requestId: args.requestId });
}

export function listGrants(): Promise<GrantInfo[]> {
  return call("list_grants", listOf(a.grantInfo));
}

export function releaseGrants(args: { name: string }): Promise<null> {
  return call("release_grants", unread, { name: args.name });
}

export function checkForUpdate(): Promise<UpdateInfo> {
  return call("check_for_update", a.updateInfo);
}

/** The diagnostic report as indented JSON text. */
export function copyDiagnosticJson(): Promise<string> {
  return call("copy_diagnostic_json", text);
}

export function restartDaemon(): Promise<null> {
  return call("restart_daemon", unread);
}

export function runDoctor(): Promise<DoctorCheck[]> {
  return call("run_doctor", listOf(a.doctorCheck));
}

export function startService(): Promise<null> {
  return call("start_service", unread);
}

export function wireClaude(): Promise<null> {
  return call("wire_claude", unread);
}

export function agentStatus(): Promise<AgentStatus[]> {
  return call("agent_status", listOf(a.agentStatus));
}

export function wireAgent(args: { client: string }): Promise<null> {
  return call("wire_agent", unread, { client: args.client });
}

export function browserSetupStatus(): Promise<BrowserSetupStatus> {
  return call("browser_setup_status", a.browserSetupStatus);
}

export function browserSetupInstall(): Promise<BrowserInstallResult[]> {
  return call("browser_setup_install", listOf(a.browserInstallResult));
}

export function browserOpenExtensionsPage(args: { browser: string }): Promise<null> {
  return call("browser_open_extensions_page", unread, { browser: args.browser });
}

export function browserRevealExtensionFolder(): Promise<null> {
  return call("browser_reveal_extension_folder", unread);
}

export function pairInitStart(args: { relayUrl: string; sessionId: string; force?: boolean }): Promise<PairInitStarted> {
  return call("pair_init_start", record({ pair_session: text, pairing_code: listOf(text), outbound_msg_b64: text, qr_uri: text }), { relayUrl: args.relayUrl, sessionId: args.sessionId, force: flag(args.force) });
}

export function pairInitFinish(args: { pairSession: string; peerMsgB64: string }): Promise<PairInitFinished> {
  return call("pair_init_finish", record({ sealed_handoff_b64: text, repo_id: text }), { pairSession: args.pairSession, peerMsgB64: args.peerMsgB64 });
}

export function pairAcceptStart(args: { pairingCode: string; force?: boolean }): Promise<PairAcceptStarted> {
  return call("pair_accept_start", record({ pair_session: text, outbound_msg_b64: text }), { pairingCode: args.pairingCode, force: flag(args.force) });
}

export function pairAcceptFinish(args: {
  pairSession: string;
  peerMsgB64: string;
  sealedHandoffB64: string;
}): Promise<{ repo_id: string }> {
  return call("pair_accept_finish", record({ repo_id: text }), {
    pairSession: args.pairSession,
    peerMsgB64: args.peerMsgB64,
    sealedHandoffB64: args.sealedHandoffB64,
  });
}

export function syncStatus(): Promise<SyncStatus> {
  return call("sync_status", a.syncStatus);
}

export function syncConfigure(args: {
  relayUrl?: string | null;
  clearRelayUrl?: boolean;
  bearerToken?: string | null;
  clearBearerToken?: boolean;
}): Promise<null> {
  return call("sync_configure", unread, {
    relayUrl: orNull(args.relayUrl),
    clearRelayUrl: flag(args.clearRelayUrl),
    bearerToken: orNull(args.bearerToken),
    clearBearerToken: flag(args.clearBearerToken),
  });
}

export function syncNow(): Promise<SyncReport> {
  return call("sync_now", a.syncReport);
}

export function syncForget(): Promise<null> {
  return call("sync_forget", unread);
}
