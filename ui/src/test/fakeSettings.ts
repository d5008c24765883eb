// The fake's answers for the settings tabs: parties, pairing and sync, the doctor report,
// agents and the browser set-up. Kept apart from the shared handlers so each tab's data stays
// in one place.
import type { AgentStatus, BrowserSetupStatus, DoctorCheck, Party, PartyPatch, SyncStatus } from "../lib/types";
import type { FakeBridge, FakeError, Handler } from "./fakeBridge";

function relayRefusal(message: string): FakeError {
  return { code: "bad_argument", kind: "local", message };
}

// The native side refuses a relay URL that is neither https nor plain http to this machine, and
// the forms URL parsers read differently: white space, control characters or backslashes, a user
// part, a host not written as it is read (the fake looks only for percent-encoding there).
function relayRefusalOf(url: unknown): FakeError | null {
  if (typeof url !== "string") return null;
  const text = url.trim();
  if (/[\s\\]/u.test(text) || [...text].some((c) => c.charCodeAt(0) < 0x20 || c.charCodeAt(0) === 0x7f)) {
    return relayRefusal("relay URL must not contain white space, control characters or backslashes");
  }
  const parts = /^([a-z][a-z0-9+.-]*):\/\/([^/?#]*)/i.exec(text);
  if (!parts) return relayRefusal("relay URL must use https");
  const authority = parts[2] ?? "";
  if (authority.includes("@")) return relayRefusal("relay URL must not contain a user name or password");
  if (authority.includes("%")) return relayRefusal("relay URL must name its host plainly");
  const scheme = (parts[1] ?? "").toLowerCase();
  const host = (/^(\[[^\]]*\]|[^:]*)/.exec(authority)?.[1] ?? "").toLowerCase();
  if (host === "") return relayRefusal("relay URL must use https");
  if (scheme === "https") return null;
  const loopback = host === "localhost" || host === "[::1]" || /^127\.\d{1,3}\.\d{1,3}\.\d{1,3}$/.test(host);
  return scheme === "http" && loopback ? null : relayRefusal("relay URL must use https");
}

function refuseRelay(url: unknown): void {
  const refusal = relayRefusalOf(url);
  if (refusal) throw refusal;
}

export const DOCTOR_PASSING: DoctorCheck[] = [
  { name: "daemon.socket", status: "pass", detail: "listening", remediation: null },
  { name: "daemon.status", status: "pass", detail: "protocol 13", remediation: null },
  { name: "claude.hooks", status: "pass", detail: "installed", remediation: null },
];

export const AGENTS: AgentStatus[] = [
  { id: "cursor", label: "Cursor", wired: true },
  { id: "codex", label: "Codex", wired: false },
];

// This platform has no browser helper yet, so the status says unsupported.
export const BROWSER_UNSUPPORTED: BrowserSetupStatus = {
  supported: false,
  host_path: null,
  host_present: false,
  extension_dir: null,
  extension_present: false,
  extension_id: "abcdefghijklmnop",
  browsers: [
    {
      id: "chrome",
      label: "Google Chrome",
      found: true,
      app_installed: true,
      manifest_installed: false,
      manifest_ok: false,
      manifest_path: "/home/dev/.config/google-chrome/NativeMessagingHosts/org.wenvara.browser_host.json",
      host_path: null,
    },
  ],
};

export interface SettingsFakeState {
  doctor: DoctorCheck[];
  agents: AgentStatus[];
  browser: BrowserSetupStatus;
}

export function settingsFakeState(): SettingsFakeState {
  return { doctor: DOCTOR_PASSING, agents: AGENTS, browser: BROWSER_UNSUPPORTED };
}

const PAIRED_AT = "2026-03-10T12:00:00Z";

function paired(sync: SyncStatus, repo: string): void {
  sync.paired = true;
  sync.repo_id = repo;
  sync.paired_at = PAIRED_AT;
}

export function addSettingsHandlers(h: Map<string, Handler>): void {
  h.set("party_create", (args, f) => {
    const draft = args.draft as Omit<Party, "id" | "created_at">;
    const party: Party = { ...draft, id: `party-${f.state.parties.length + 1}`, created_at: PAIRED_AT };
    f.state.parties.push(party);
    return party;
  });
  h.set("party_update", (args, f) => {
    const party = f.state.parties.find((p) => p.id === args.id);
    if (!party) throw { code: "not_found", kind: "daemon", message: `party not found: ${String(args.id)}` };
    const patch = (args.patch ?? {}) as PartyPatch & Record<string, unknown>;
    const fields = party as unknown as Record<string, unknown>;
    for (const [key, value] of Object.entries(patch)) {
      if (!key.startsWith("clear_")) fields[key] = value;
      else if (value === true) Reflect.deleteProperty(fields, key.slice("clear_".length));
    }
    return party;
  });
  h.set("party_delete", (args, f) => {
    f.state.parties = f.state.parties.filter((p) => p.id !== args.id);
    return null;
  });

  h.set("sync_configure", (args, f) => {
    refuseRelay(args.relayUrl);
    const sync = f.state.sync;
    if (args.clearRelayUrl) sync.relay_url = null;
    else if (typeof args.relayUrl === "string" && args.relayUrl.trim() !== "") sync.relay_url = args.relayUrl.trim();
    if (args.clearBearerToken) sync.bearer_set = false;
    else if (typeof args.bearerToken === "string" && args.bearerToken.trim() !== "") sync.bearer_set = true;
    return null;
  });
  h.set("sync_now", () => ({ pulled: 2, pushed: 1, kept_local: 0, rejected_remote: 0 }));
  h.set("sync_forget", (_, f) => {
    f.state.sync = { ...f.state.sync, paired: false, repo_id: null, paired_at: null };
    return null;
  });
  h.set("pair_init_start", (args, f) => {
    refuseRelay(args.relayUrl);
    if (f.state.sync.paired && !args.force) throw { code: "already_paired", kind: "daemon", message: "already paired" };
    return {
      pair_session: `init-${String(args.sessionId)}`,
      pairing_code: ["amber", "falcon", "river", "stone", "maple", "orbit"],
      qr_uri: "tovrik-pair://amber-falcon-river-stone-maple-orbit",
      outbound_msg_b64: "SU5JVC1NU0c=",
    };
  });
  h.set("pair_init_finish", (args, f) => {
    if (args.peerMsgB64 !== "UkVTUC1NU0c=") throw { code: "bad_request", kind: "daemon", message: "bad peer message" };
    paired(f.state.sync, "repo-1");
    return { sealed_handoff_b64: "U0VBTEVE", repo_id: "repo-1" };
  });
  h.set("pair_accept_start", () => ({ pair_session: "resp-1", outbound_msg_b64: "UkVTUC1NU0c=" }));
  h.set("pair_accept_finish", (args, f) => {
    if (args.sealedHandoffB64 !== "U0VBTEVE") throw { code: "bad_request", kind: "daemon", message: "bad handoff" };
    paired(f.state.sync, "repo-1");
    return { repo_id: "repo-1" };
  });

  h.set("run_doctor", (_, f) => settings(f).doctor);
  h.set("agent_status", (_, f) => settings(f).agents);
  h.set("browser_setup_status", (_, f) => settings(f).browser);
  h.set("browser_setup_install", (_, f) => {
    if (!settings(f).browser.supported) {
      throw { code: "browser_unsupported_platform", kind: "local", message: "browser autofill is not available on this platform" };
    }
    return settings(f).browser.browsers.map((b) => ({ id: b.id, result: "written", error: null }));
  });
}

function settings(f: FakeBridge): SettingsFakeState {
  return f.state.settings;
}
