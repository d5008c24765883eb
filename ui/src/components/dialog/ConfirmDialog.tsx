import { useEffect, useId, useRef, type ReactNode } from "react";
import { useTranslate } from "../../i18n";
import { ModalDialog } from "./ModalDialog";

export interface ConfirmDialogProps {
  open: boolean;
  title: ReactNode;
  body: ReactNode;
  confirmLabel: ReactNode;
  cancelLabel?: ReactNode;
  destructive?: boolean;
  onConfirm: () => void;
  onCancel: () => void;
  /** Where the focus goes when it closes, when not back to the element that opened it. */
  returnFocus?: () => HTMLElement | null;
}

/** The standard question before an action. A destructive one starts on Cancel, so Enter never
 * confirms it by accident. */
export function ConfirmDialog({
  open,
  title,
  body,
  confirmLabel,
  cancelLabel,
  destructive = false,
  onConfirm,
  onCancel,
  returnFocus,
}: ConfirmDialogProps) {
  const t = useTranslate();
  const titleId = useId();
  const confirmRef = useRef<HTMLButtonElement>(null);
  const cancelRef = useRef<HTMLButtonElement>(null);

  // Runs after the dialog has opened itself (a child's effects run first).
  useEffect(() => {
    if (open) (destructive ? cancelRef : confirmRef).current?.focus();
  }, [open, destructive]);

  return (
    <ModalDialog open={open} onClose={onCancel} titleId={titleId} destructive={destructive} returnFocus={returnFocus}>
      <div className="flex w-full max-w-[26rem] flex-col gap-3 p-5">
        <h2 id={titleId} className="text-base font-semibold text-paper">
          {title}
        </h2>
        <div className="text-sm text-paper-dim">{body}</div>
        <div className="mt-2 flex justify-end gap-2">
          <button ref={cancelRef} type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onCancel}>
            {cancelLabel ?? t("common.cancel")}
          </button>
          <button
            ref={confirmRef}
            type="button"
            className={destructive ? "btn-danger rounded-md px-4 py-2 text-sm font-medium" : "btn-primary"}
            onClick={onConfirm}
          >
            {confirmLabel}
          </button>
        </div>
      </div>
    </ModalDialog>
  );
}
