import { CircleAlert, CircleCheck, CircleX } from "lucide-react";
import { memo, useState } from "react";
import { useI18n } from "../../i18n";
import { formatDateTime } from "../../lib/dates";
import type { AuditEntry } from "../../lib/types";
import { outcomeGroup, toolColors } from "./auditModel";

const outcomeColour = { ok: "text-good", denied: "text-bad", other: "text-warn" } as const;
const outcomeIcon = { ok: CircleCheck, denied: CircleX, other: CircleAlert } as const;

/** One audit line. Tools, actors and paths come from agents: they are shown as text only. */
export const AuditEntryRow = memo(function AuditEntryRow({ entry }: { entry: AuditEntry }) {
  const { t, locale } = useI18n();
  const [peerOpen, setPeerOpen] = useState(false);
  const group = outcomeGroup(entry.outcome);
  const Icon = outcomeIcon[group];
  const colours = toolColors(entry.tool);
  const hasPeer = entry.peer_pid != null || Boolean(entry.peer_exe_path) || Boolean(entry.peer_exe_sha256);

  return (
    <li className="flex items-start gap-3 px-3 py-2" data-testid="audit-row">
      <Icon size={16} className={`mt-0.5 flex-none ${outcomeColour[group]}`} aria-hidden="true" />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-center gap-2 text-sm">
          <span
            className="rounded px-1.5 py-0.5 font-mono text-[11px]"
            style={{ background: colours.background, color: colours.foreground }}
          >
            {entry.tool}
          </span>
          {entry.secret_name !== null && <span className="truncate font-mono text-paper">{entry.secret_name}</span>}
          {entry.destination && <span className="text-paper-dim">→ {entry.destination.kind}</span>}
          {hasPeer && (
            <button
              type="button"
              className="text-xs text-accent hover:underline"
              title={t("activity.peer.tooltip")}
              aria-expanded={peerOpen}
              onClick={() => setPeerOpen((open) => !open)}
            >
              {t(peerOpen ? "activity.peer.hide" : "activity.peer.show")}
            </button>
          )}
        </div>
        <p className="text-xs text-paper-faint">
          {formatDateTime(entry.ts, locale)} · {entry.actor}
        </p>
        {peerOpen && (
          <div className="mt-1 flex flex-col font-mono text-[11px] text-paper-dim" data-testid="peer-details">
            {entry.peer_pid != null && <span>pid: {entry.peer_pid}</span>}
            {entry.peer_exe_path && <span className="break-all">exe: {entry.peer_exe_path}</span>}
            {entry.peer_exe_sha256 && <span className="break-all">sha256: {entry.peer_exe_sha256}</span>}
          </div>
        )}
      </div>
      <span className={`flex-none text-[11px] font-semibold uppercase ${outcomeColour[group]}`}>{entry.outcome}</span>
    </li>
  );
});
