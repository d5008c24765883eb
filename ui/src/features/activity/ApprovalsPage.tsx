import { ShieldAlert, ShieldCheck } from "lucide-react";
import { useCallback, useState } from "react";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useTranslate } from "../../i18n";
import { approvalDecide, pendingApprovals } from "../../lib/commands";
import { errorText, isLockedError } from "../../lib/errors";
import { createRunSequence, usePolling } from "../../lib/polling";
import { toast } from "../../lib/toast";
import type { PendingApproval } from "../../lib/types";
import { ApprovalCard } from "./ApprovalCard";
import { approvalFocusPlan } from "./approvalFocus";
import { useFocusPlan } from "../../lib/focusKeeper";

const APPROVALS_INTERVAL_MS = 3_000;

export function ApprovalsPage() {
  const t = useTranslate();
  // A decided request's card goes: its focus goes to the next card's same button.
  const listRef = useFocusPlan<HTMLUListElement>(approvalFocusPlan);
  const [requests, setRequests] = useState<PendingApproval[] | null>(null);
  const [locked, setLocked] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [busy, setBusy] = useState<ReadonlySet<string>>(new Set());
  const [runs] = useState(createRunSequence);

  const refresh = useCallback(async () => {
    const run = runs.next();
    try {
      const list = await pendingApprovals();
      if (!runs.accept(run)) return;
      setRequests(list);
      setLocked(false);
      setError(null);
    } catch (failure) {
      if (!runs.accept(run)) return;
      // Refused as locked, the requests shown stay; the locked note shows only where none were read.
      if (isLockedError(failure)) {
        setLocked(true);
      } else {
        setLocked(false);
        setError(errorText(failure));
      }
    }
  }, [runs]);

  usePolling(refresh, APPROVALS_INTERVAL_MS);

  const decide = async (request: PendingApproval, approve: boolean) => {
    setBusy((ids) => new Set(ids).add(request.id));
    try {
      await approvalDecide({ requestId: request.id, approve, ttlSecs: null, once: false });
      toast.success(t(approve ? "approve.toast.approved" : "approve.toast.denied", { name: request.name }));
      void refresh();
    } catch (failure) {
      toast.error(errorText(failure));
    } finally {
      setBusy((ids) => {
        const next = new Set(ids);
        next.delete(request.id);
        return next;
      });
    }
  };

  let body;
  if (locked && requests === null) {
    body = (
      <div className="card flex items-center gap-3 border-warn/40 p-4 text-sm text-warn">
        <ShieldAlert size={20} className="flex-none" aria-hidden="true" />
        {t("approve.locked")}
      </div>
    );
  } else if (requests === null) {
    body =
      error !== null ? (
        <div role="alert" className="card flex items-center gap-3 p-4 text-sm text-paper">
          <ShieldAlert size={20} className="flex-none text-bad" aria-hidden="true" />
          <span className="min-w-0 flex-1">{error}</span>
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={() => void refresh()}>
            {t("common.retry")}
          </button>
        </div>
      ) : (
        <SkeletonRows rows={3} />
      );
  } else if (requests.length === 0) {
    body = (
      <div className="card flex flex-col items-center gap-1 p-8 text-center">
        <ShieldCheck size={28} className="text-good" aria-hidden="true" />
        <p className="text-sm text-paper">{t("approve.empty.title")}</p>
        <p className="text-xs text-paper-dim">{t("approve.empty.hint")}</p>
      </div>
    );
  } else {
    body = (
      <ul ref={listRef} className="flex flex-col gap-3">
        {requests.map((request) => (
          <ApprovalCard
            key={request.id}
            request={request}
            busy={busy.has(request.id)}
            onDecide={(approve) => void decide(request, approve)}
          />
        ))}
      </ul>
    );
  }

  return (
    <main data-screen="ApprovalsPage" className="mx-auto flex w-full max-w-4xl flex-col gap-4 overflow-y-auto p-6">
      <header className="flex flex-col gap-1">
        <h1 className="text-xl font-semibold text-paper">{t("approve.title")}</h1>
        <p className="text-sm text-paper-dim">{t("approve.subtitle")}</p>
      </header>
      {body}
    </main>
  );
}
