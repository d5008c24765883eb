import type { TextKey } from "../../../i18n";
import { restartDaemon, startService, wireClaude } from "../../../lib/commands";

export interface Remedy {
  label: TextKey;
  toast: TextKey;
  run: () => Promise<unknown>;
}

const START_SERVICE: Remedy = {
  label: "health.action.startService",
  toast: "health.toast.serviceStarted",
  run: startService,
};
const RESTART: Remedy = { label: "health.action.restartDaemon", toast: "health.toast.daemonRestarted", run: restartDaemon };
const WIRE_CLAUDE: Remedy = { label: "health.action.wireClaude", toast: "health.toast.claudeWired", run: wireClaude };

const REMEDIES: Readonly<Record<string, Remedy>> = {
  launchd: START_SERVICE,
  "daemon.socket": RESTART,
  "daemon.status": RESTART,
  "claude.hooks": WIRE_CLAUDE,
  "claude.mcp": WIRE_CLAUDE,
  "hooks.protocol": WIRE_CLAUDE,
};

/** The one-click remedy of a check that did not pass, or null. */
export function remedyFor(check: { name: string; status: string }): Remedy | null {
  if (check.status === "pass") return null;
  return Object.hasOwn(REMEDIES, check.name) ? (REMEDIES[check.name] ?? null) : null;
}

/** The remediation text shows only for a check that did not pass and has no remedy button. */
export function showsRemediation(check: { name: string; status: string; remediation: string | null }): boolean {
  return check.status !== "pass" && check.remediation !== null && remedyFor(check) === null;
}
