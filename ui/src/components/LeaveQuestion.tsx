import { useTranslate } from "../i18n";
import type { LeaveHold } from "../lib/useLeaveHold";

/** An editor's question before its changes go: Keep editing, or Discard. */
export function LeaveQuestion({ hold }: { hold: LeaveHold }) {
  const t = useTranslate();
  const { asked, keys, keep, discard, keepButtonAt } = hold;
  if (asked === null) return null;
  return (
    <div className="field-discard" role="alert" data-leave-question="" onKeyDown={keys}>
      <span>{t("secrets.fields.discardAsk")}</span>
      <button ref={keepButtonAt} type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={keep}>
        {t("secrets.fields.keepEditing")}
      </button>
      <button type="button" className="btn-danger rounded-md px-3 py-1.5 text-sm" onClick={discard}>
        {t("secrets.fields.discard")}
      </button>
    </div>
  );
}
