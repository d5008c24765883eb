import { useEffect, useRef, type ReactNode } from "react";

export interface DialogShellProps {
  open: boolean;
  /** Called when the user dismisses the dialog (Escape or a press on the backdrop). */
  onClose: () => void;
  /** Id of the element that labels the dialog. */
  titleId: string;
  className: string;
  destructive?: boolean;
  /**
   * The element that gets the focus back when the dialog closes, looked up then; by default the
   * one that had it when the dialog opened. For an opener that is replaced while the dialog is open.
   */
  returnFocus?: () => HTMLElement | null;
  children?: ReactNode;
}

/** A native modal dialog driven by `open`: the page decides when it closes, the user only asks. */
export function DialogShell({ open, onClose, titleId, className, destructive = false, returnFocus, children }: DialogShellProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const opener = useRef<HTMLElement | null>(null);
  const returnTo = useRef(returnFocus);
  useEffect(() => {
    returnTo.current = returnFocus;
  });

  useEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    if (open && !dialog.open) {
      opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      dialog.showModal();
    } else if (!open && dialog.open) {
      // A field that keeps the focus while its dialog hides goes on blinking
      // its caret unseen, and WebKit repaints for it every frame until reload.
      const focused = document.activeElement;
      if (focused instanceof HTMLElement && dialog.contains(focused)) focused.blur();
      dialog.close();
    }
  }, [open]);

  // A dialog that goes away while open (its owner unmounts it) never sees its close event.
  useEffect(() => {
    const dialog = ref.current;
    return () => {
      if (dialog?.open) restoreFocus(returnTo.current?.() ?? opener.current);
    };
  }, []);

  return (
    <dialog
      ref={ref}
      className={className}
      aria-labelledby={titleId}
      data-destructive={destructive ? "" : undefined}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
      onClose={() => restoreFocus(returnTo.current?.() ?? opener.current)}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      {children}
    </dialog>
  );
}

function restoreFocus(element: HTMLElement | null) {
  if (element?.isConnected) element.focus();
}
