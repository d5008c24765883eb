import { useCallback, useEffect, useLayoutEffect, useRef, type ReactNode } from "react";
import { canTakeFocus, firstFocusable, settleFocus, useFocusPlan } from "../../lib/focusKeeper";
import { cardOf, returnPlace } from "./returnPlace";
import { shownScreenEntry } from "../../lib/screenEntry";
import { useUnderLockCover } from "../../lib/lockCover";
import { closeModal, holdModal, isHeld, showModal } from "../../lib/modalStack";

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

/**
 * A native modal dialog driven by `open`: the page decides when it closes, the user only asks.
 * Under the lock cover it leaves the top layer, where it would be drawn above the cover and keep
 * the keys, and is shown again as it was, with its focus, once the cover goes.
 */
export function DialogShell({ open, onClose, titleId, className, destructive = false, returnFocus, children }: DialogShellProps) {
  const ref = useRef<HTMLDialogElement>(null);
  const opener = useRef<HTMLElement | null>(null);
  const openerCard = useRef<Element | null>(null);
  // The last element in the dialog that had the focus: the one to give it back to after the lock
  // cover, even when a layer above the dialog (the palette that locked) had it at the lock.
  const lastFocused = useRef<HTMLElement | null>(null);
  const underCover = useUnderLockCover();
  const returnTo = useRef(returnFocus);
  useEffect(() => {
    returnTo.current = returnFocus;
  });
  // A focus lost with the dialog (it closed under the lock cover) comes back here once it can;
  // a dialog opened from nowhere a control (a shortcut pressed on the page) gives it to the screen.
  const planRef = useFocusPlan<HTMLDialogElement>(() => [
    () => returnTo.current?.(),
    () => returnPlace(opener.current, openerCard.current),
    shownScreenEntry,
  ]);
  const dialogRef = useCallback(
    (element: HTMLDialogElement | null) => {
      ref.current = element;
      return planRef(element);
    },
    [planRef],
  );

  // Opened and closed in the same task as the key or click that asked for it: the opener noted
  // and the focus given back before the user's next key can move the focus elsewhere.
  useLayoutEffect(() => {
    const dialog = ref.current;
    if (!dialog) return;
    if (!open) {
      // Held under the cover, it closes unseen, and the keeper gives the focus it stood in for
      // to the opener once the cover goes.
      if (dialog.open || isHeld(dialog)) {
        const shown = dialog.open;
        closeModal(dialog);
        if (shown) restoreFocus(returnTo.current?.() ?? returnPlace(opener.current, openerCard.current));
      }
    } else if (underCover) {
      if (dialog.open) {
        const active = document.activeElement;
        holdModal(dialog, active instanceof HTMLElement && dialog.contains(active) ? active : lastFocused.current);
      } else if (!isHeld(dialog)) {
        // Opened while covered: from no control the user can see.
        opener.current = null;
        openerCard.current = null;
        lastFocused.current = null;
        holdModal(dialog, null);
      }
    } else if (!dialog.open && !isHeld(dialog)) {
      lastFocused.current = null;
      opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      openerCard.current = cardOf(opener.current);
      showModal(dialog);
      // The browser gives the focus to the first thing in the dialog that can scroll or take it:
      // a scrolling body ahead of its controls (the add sheet in a narrow window) would hold it,
      // where no key does anything. Its first control takes it instead.
      if (!isControl(document.activeElement)) firstFocusable(dialog)?.focus();
    }
  }, [open, underCover]);

  // A dialog that goes away while open (its owner unmounts it) never sees its close event.
  useEffect(() => {
    const dialog = ref.current;
    return () => {
      if (!dialog) return;
      const shown = dialog.open;
      closeModal(dialog);
      if (shown) restoreFocus(returnTo.current?.() ?? returnPlace(opener.current, openerCard.current));
    };
  }, []);

  return (
    <dialog
      ref={dialogRef}
      className={className}
      aria-labelledby={titleId}
      data-destructive={destructive ? "" : undefined}
      onFocus={(event) => {
        if (event.target instanceof HTMLElement && event.target !== event.currentTarget) lastFocused.current = event.target;
      }}
      onCancel={(event) => {
        event.preventDefault();
        onClose();
      }}
      // Escape and the arrows the dialog itself answers are its own: its cancel still follows
      // Escape and the arrows still move in it, but the page's own keys never hear them. A key a
      // layer inside it took (prevented) is that layer's to keep.
      onKeyDown={(event) => {
        if (event.defaultPrevented) return;
        if (event.key === "Escape" || event.key === "ArrowDown" || event.key === "ArrowUp") event.stopPropagation();
      }}
      onMouseDown={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      {children}
    </dialog>
  );
}

/** An element that takes keys of its own: a native control or link, or one given a tab stop. */
function isControl(element: Element | null): boolean {
  return element !== null && element.matches("button, input, select, textarea, a[href], [tabindex]");
}

// An element under the lock cover can not take the focus: the keeper gives it to the cover, and
// back to the element once the cover goes.
function restoreFocus(element: HTMLElement | null) {
  if (canTakeFocus(element)) element.focus();
  else settleFocus();
}
