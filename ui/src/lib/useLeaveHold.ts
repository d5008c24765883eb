import { useCallback, useEffect, useRef, useState, type FocusEvent, type KeyboardEvent } from "react";
import { answerConfirmKeys } from "./confirmKeys";
import { canTakeFocus } from "./focusable";
import { holdLeaving, type LeaveRequest } from "./leaving";
import { placeOf, returnTo, TEXT_ENTRY, type TypingPlace } from "./typingPlace";

export interface LeaveHold {
  /** Who asked the question shown now: the editor's own Cancel, or a way out; null when none is shown. */
  asked: "cancel" | "wayOut" | null;
  /** The editor's own Cancel: the question when there are changes (the focus stays on Cancel), else `leave` at once. */
  cancel: (leave: () => void) => void;
  /** A way out inside the editor (another row, Escape on its sheet): the question when there are changes, else at once. */
  leave: (proceed: () => void) => void;
  keep: () => void;
  discard: () => void;
  /** The question's keys: Enter discards, Escape keeps editing. */
  keys: (event: KeyboardEvent<HTMLElement>) => void;
  /** On the editor's root: notes where the user types, for Keep editing to give it back. */
  onBlur: (event: FocusEvent<HTMLElement>) => void;
  /** The question's Keep editing button. */
  keepButtonAt: (element: HTMLButtonElement | null) => void;
}

/**
 * An editor's part in the hold on the ways out: while it has `changed`, every way out waits on its
 * question (Keep editing stays, Discard runs `onDiscard` and takes the way out). Keep editing gives
 * the focus back where the user was typing, text and caret as they were (else to the editor's
 * control that had it last, else `fallback`); asked by the editor's own Cancel, to that Cancel.
 */
export function useLeaveHold(changed: boolean, onDiscard: () => void, fallback?: () => Element | null): LeaveHold {
  const [asked, setAsked] = useState<LeaveHold["asked"]>(null);
  const waiting = useRef<LeaveRequest | null>(null);
  const release = useRef<(() => void) | null>(null);
  const typing = useRef<TypingPlace | null>(null);
  const lastControl = useRef<Element | null>(null);
  const asker = useRef<Element | null>(null);
  const keepButton = useRef<HTMLButtonElement | null>(null);
  const latest = useRef({ changed, onDiscard, fallback });
  useEffect(() => {
    latest.current = { changed, onDiscard, fallback };
  });

  const ask = useCallback((request: LeaveRequest | null, by: "cancel" | "wayOut") => {
    waiting.current?.stay?.();
    waiting.current = request;
    asker.current = document.activeElement;
    setAsked(by);
    // Asked again while shown: the focus goes to the question again.
    if (by === "wayOut") keepButton.current?.focus();
  }, []);

  useEffect(() => {
    if (!changed) return;
    const stop = holdLeaving((request) => ask(request, "wayOut"));
    release.current = stop;
    return () => {
      stop();
      release.current = null;
    };
  }, [changed, ask]);

  useEffect(() => {
    if (asked === "wayOut") keepButton.current?.focus();
  }, [asked]);

  /** Ends the question; the way out that waited on it, if any, is handed back. */
  const end = (): LeaveRequest | null => {
    const request = waiting.current;
    waiting.current = null;
    setAsked(null);
    return request;
  };

  const leave = (proceed: () => void) => {
    if (latest.current.changed) ask({ proceed }, "wayOut");
    else proceed();
  };

  const cancel = (leaveNow: () => void) => {
    if (latest.current.changed) ask({ proceed: leaveNow }, "cancel");
    else leaveNow();
  };

  const discard = () => {
    const request = end();
    release.current?.();
    latest.current.onDiscard();
    request?.proceed();
  };

  const keep = () => {
    const by = asked;
    end()?.stay?.();
    if (by === "cancel" && canTakeFocus(asker.current)) {
      asker.current.focus();
      return;
    }
    if (typing.current !== null && returnTo(typing.current)) return;
    const back = [lastControl.current, latest.current.fallback?.(), asker.current].find(
      (element) => canTakeFocus(element) && !element.closest("[data-leave-question]"),
    );
    if (canTakeFocus(back)) back.focus();
  };

  const keys = (event: KeyboardEvent<HTMLElement>) => answerConfirmKeys(event, { canConfirm: true, onConfirm: discard, onCancel: keep });

  const onBlur = (event: FocusEvent<HTMLElement>) => {
    const element = event.target;
    if (!(element instanceof HTMLElement) || element.closest("[data-leave-question]") !== null) return;
    lastControl.current = element;
    if (element.matches(TEXT_ENTRY)) typing.current = placeOf(element);
  };

  const keepButtonAt = useCallback((element: HTMLButtonElement | null) => {
    keepButton.current = element;
  }, []);

  return { asked, cancel, leave, keep, discard, keys, onBlur, keepButtonAt };
}
