import { useId } from "react";
import { ModalDialog } from "../../../components/dialog";
import { useTranslate } from "../../../i18n";
import { countdownSeconds, type RevealState } from "../../../lib/revealTiming";
import { useSecondTick } from "../useSecondTick";

/** A revealed value in large type, for reading it off the screen; it goes when the value hides. */
export function LargeTypeDialog({
  label,
  reveal,
  onHide,
  returnFocus,
}: {
  label: string;
  reveal: RevealState | null;
  onHide: () => void;
  /** The control that opened it, looked up when it closes (the one it had is replaced meanwhile). */
  returnFocus: () => HTMLElement | null;
}) {
  const t = useTranslate();
  const titleId = useId();
  const now = useSecondTick(reveal?.shownAt ?? null);
  const seconds = reveal ? countdownSeconds(reveal.expiresAt, now) : 0;
  const open = reveal !== null && seconds > 0;
  return (
    <ModalDialog open={open} onClose={onHide} titleId={titleId} returnFocus={returnFocus}>
      <div className="large-type">
        <h2 id={titleId} className="large-type-title">
          {label}
        </h2>
        <p className="large-type-value select-all" data-large-type="">
          {open ? reveal.value : ""}
        </p>
        <div className="large-type-foot flex items-center justify-between">
          <span>{t("secrets.row.countdown", { seconds })}</span>
          <button type="button" className="btn-secondary" onClick={onHide}>
            {t("secrets.row.hideTitle")}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
