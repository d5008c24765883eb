import { useCallback, useEffect, useLayoutEffect, useRef, type ReactNode } from "react";
import { canTakeFocus, firstFocusable, settleFocus, useFocusPlan } from "../../lib/focusKeeper";
import { cardOf, returnPlace } from "./returnPlace";
import { entryControl, shownScreen } from "../../lib/screenEntry";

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
  const openerCard = useRef<Element | null>(null);
  const returnTo = useRef(returnFocus);
  useEffect(() => {
    returnTo.current = returnFocus;
  });
  // A focus lost with the dialog (it closed under the lock cover) comes back here once it can;
  // a dialog opened from nowhere a control (a shortcut pressed on the page) gives it to the screen.
  const planRef = useFocusPlan<HTMLDialogElement>(() => [
    () => returnTo.current?.(),
    () => returnPlace(opener.current, openerCard.current),
    screenEntry,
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
    if (open && !dialog.open) {
      opener.current = document.activeElement instanceof HTMLElement ? document.activeElement : null;
      openerCard.current = cardOf(opener.current);
      dialog.showModal();
      // The browser gives the focus to the first thing in the dialog that can scroll or take it:
      // a scrolling body ahead of its controls (the add sheet in a narrow window) would hold it,
      // where no key does anything. Its first control takes it instead.
      if (!isControl(document.activeElement)) firstFocusable(dialog)?.focus();
    } else if (!open && dialog.open) {
      // A field that keeps the focus while its dialog hides goes on blinking
      // its caret unseen, and WebKit repaints for it every frame until reload.
      const focused = document.activeElement;
      if (focused instanceof HTMLElement && dialog.contains(focused)) focused.blur();
      dialog.close();
      restoreFocus(returnTo.current?.() ?? returnPlace(opener.current, openerCard.current));
    }
  }, [open]);

  // A dialog that goes away while open (its owner unmounts it) never sees its close event.
  useEffect(() => {
    const dialog = ref.current;
    return () => {
      if (dialog?.open) restoreFocus(returnTo.current?.() ?? returnPlace(opener.current, openerCard.current));
    };
  }, []);

  return (
    <dialog
      ref={dialogRef}
      className={className}
      aria-labelledby={titleId}
      data-destructive={destructive ? "" : undefined}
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

/** The entry control of the main window's screen, when one shows. */
function screenEntry(): HTMLElement | null {
  const screen = shownScreen();
  return screen === null ? null : entryControl(screen);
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
