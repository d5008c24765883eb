import { Clock, ShieldAlert } from "lucide-react";
import { useI18n } from "../../i18n";
import { relativeTime } from "../../lib/dates";
import { busyButton } from "../../lib/busyButton";
import type { PendingApproval } from "../../lib/types";

/** One waiting request. Its reason and folder come from an agent: they are shown as text only. */
export function ApprovalCard({
  request,
  busy,
  onDecide,
}: {
  request: PendingApproval;
  busy: boolean;
  onDecide: (approve: boolean) => void;
}) {
  const { t, locale } = useI18n();
  return (
    <li className="card flex items-start gap-3 p-4" aria-label={request.name}>
      <ShieldAlert size={20} className="mt-0.5 flex-none text-warn" aria-hidden="true" />
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <p className="truncate font-mono text-sm text-paper">{request.name}</p>
        {request.reason !== null && request.reason !== "" && (
          <p className="line-clamp-2 text-sm text-paper-dim">“{request.reason}”</p>
        )}
        {request.cwd !== null && request.cwd !== "" && (
          <p className="truncate text-xs text-paper-faint">{t("approve.card.session", { cwd: request.cwd })}</p>
        )}
        <p className="flex items-center gap-1 text-xs text-paper-faint">
          <Clock size={12} aria-hidden="true" />
          {relativeTime(request.requested_at, locale)}
        </p>
      </div>
      <div className="flex flex-none gap-2">
        <button type="button" className="btn-ghost px-3 py-1.5 text-sm" {...busyButton(busy)} onClick={() => onDecide(false)}>
          {t("approve.card.deny")}
        </button>
        <button type="button" className="btn-primary" {...busyButton(busy)} onClick={() => onDecide(true)}>
          {t("approve.card.approve")}
        </button>
      </div>
    </li>
  );
}
