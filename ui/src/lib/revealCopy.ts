// Showing and copying a secret's values. Values reach the page only when shown; a copy goes
// straight from the native side to the clipboard and is cleared again after a while.
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from "react";
import { clearClipboardIfOurs, otpLiveStop, revealSecret } from "./commands";
import { secretErrorText } from "./secretErrorText";
import {
  CLIPBOARD_CLEAR_MS,
  copyStateFrom,
  liveRefreshAt,
  msUntil,
  revealStateFrom,
  type CopyState,
  type RevealState,
} from "./revealTiming";
import { useVaultStatus } from "./vaultStatusContext";

export interface PendingCaptureOverride {
  name: string;
  field?: string;
  action: "reveal" | "copy";
}

export interface RevealCopy {
  reveal: RevealState | null;
  copy: CopyState | null;
  pendingCaptureOverride: PendingCaptureOverride | null;
  /**
   * True once the value is shown; false when it is not (a failure, or a capture question that was
   * cancelled, replaced or dropped). While the capture question is open it waits for the answer.
   */
  onReveal: (name: string, field?: string | null) => Promise<boolean>;
  onHide: () => void;
  onCopy: (name: string, field?: string | null) => Promise<void>;
  onConfirmCaptureOverride: () => Promise<void>;
  cancelCaptureOverride: () => void;
}

function target(name: string, field?: string): string {
  return field ? `${name}.${field}` : name;
}

/** The text the presence prompt shows for a reveal. */
export function revealReason(name: string, field?: string | null): string {
  return `Reveal ${target(name, field ?? undefined)}`;
}

/** The text the presence prompt shows for a copy. */
export function copyReason(name: string, field?: string | null): string {
  return `Copy ${target(name, field ?? undefined)} to clipboard`;
}

function isCaptureRefusal(error: unknown): boolean {
  return typeof error === "object" && error !== null && (error as { code?: unknown }).code === "screen_recording_active";
}

function fieldOf(field?: string | null): string | undefined {
  return field === null || field === undefined ? undefined : field;
}

/**
 * The reveal and copy actions of one screen. `setError` gets null when an action starts and the
 * failure's text when it fails; a refusal because the screen is being captured asks first instead.
 */
export function useRevealCopy(setError: (text: string | null) => void): RevealCopy {
  // A stale status (the window was hidden) counts as locked until the next fresh answer.
  const { locked } = useVaultStatus();
  const [reveal, setReveal] = useState<RevealState | null>(null);
  const [copy, setCopy] = useState<CopyState | null>(null);
  const [pending, setPending] = useState<PendingCaptureOverride | null>(null);
  const revealRef = useRef<RevealState | null>(null);
  const errorRef = useRef(setError);
  // The waiting reveal of the open capture question, told whether its value was shown.
  const answerRef = useRef<((shown: boolean) => void) | null>(null);
  const lockedRef = useRef(locked);
  // Counts the renders that learned of a lock (or a stale status), so a reply can tell whether
  // one came while it was on its way.
  const locks = useRef(0);
  useEffect(() => {
    errorRef.current = setError;
    revealRef.current = reveal;
  });
  useLayoutEffect(() => {
    lockedRef.current = locked;
    if (locked) locks.current += 1;
  }, [locked]);

  const answer = useCallback((shown: boolean) => {
    const waiting = answerRef.current;
    answerRef.current = null;
    waiting?.(shown);
  }, []);

  // Opens a capture question; the promise tells whether the value ended up shown. A question
  // asked while the status is stale or locked would be dropped unseen, so it is answered at once.
  const ask = useCallback(
    (question: PendingCaptureOverride) => {
      answer(false);
      if (lockedRef.current) return Promise.resolve(false);
      setPending(question);
      return new Promise<boolean>((resolve) => {
        answerRef.current = resolve;
      });
    },
    [answer],
  );

  // A locked vault takes every shown value and open question with it, in the render that learns of it.
  if (locked && (reveal !== null || pending !== null)) {
    setReveal(null);
    setPending(null);
  }

  // Dropped or abandoned questions leave nothing waiting.
  useEffect(() => {
    if (locked) answer(false);
  }, [locked, answer]);
  useEffect(() => () => answer(false), [answer]);

  const runReveal = useCallback(async (name: string, field: string | undefined, acknowledged: boolean): Promise<boolean | { asked: Promise<boolean> }> => {
    errorRef.current(null);
    const locksBefore = locks.current;
    try {
      const reply = await revealSecret({
        name,
        reason: revealReason(name, field),
        copyToClipboard: false,
        acknowledgedScreenCapture: acknowledged,
        field: field ?? null,
      });
      // A value arriving on a locked or stale status, or after a lock during the wait, would be
      // taken away again before anyone saw it: it is not shown, and the caller is told so.
      if (lockedRef.current || locks.current !== locksBefore) return false;
      setReveal(revealStateFrom(name, field, reply, Date.now()));
      return true;
    } catch (error) {
      if (!acknowledged && isCaptureRefusal(error)) {
        return { asked: ask({ name, ...(field ? { field } : {}), action: "reveal" }) };
      }
      errorRef.current(secretErrorText(error));
      return false;
    }
  }, [ask]);

  const runCopy = useCallback(async (name: string, field: string | undefined, acknowledged: boolean) => {
    errorRef.current(null);
    try {
      const reply = await revealSecret({
        name,
        reason: copyReason(name, field),
        copyToClipboard: true,
        acknowledgedScreenCapture: acknowledged,
        field: field ?? null,
      });
      setCopy(copyStateFrom(name, field, Date.now()));
      const count = reply.clipboard_change_count;
      if (count !== null && count !== undefined) {
        // Never cancelled: the native side clears only while the clipboard still holds this copy.
        setTimeout(() => {
          clearClipboardIfOurs({ expectedChangeCount: count }).catch(() => undefined);
        }, CLIPBOARD_CLEAR_MS);
      }
    } catch (error) {
      if (!acknowledged && isCaptureRefusal(error)) void ask({ name, ...(field ? { field } : {}), action: "copy" });
      else errorRef.current(secretErrorText(error));
    }
  }, [ask]);

  // Hides the value when its time is up.
  useEffect(() => {
    if (reveal === null) return undefined;
    const timer = setTimeout(() => setReveal(null), msUntil(reveal.expiresAt, Date.now()));
    return () => clearTimeout(timer);
  }, [reveal]);

  // Keeps a live one-time code on screen across period boundaries.
  useEffect(() => {
    if (reveal === null) return undefined;
    const boundary = liveRefreshAt(reveal);
    if (boundary === null) return undefined;
    const shown = reveal;
    const timer = setTimeout(() => {
      revealSecret({
        name: shown.name,
        reason: revealReason(shown.name, shown.field),
        copyToClipboard: false,
        acknowledgedScreenCapture: false,
        field: shown.field ?? null,
        liveOnly: true,
      }).then(
        (reply) => {
          if (revealRef.current === shown) setReveal(revealStateFrom(shown.name, shown.field, reply, Date.now()));
        },
        () => undefined, // the code simply expires
      );
    }, msUntil(boundary, Date.now()));
    return () => clearTimeout(timer);
  }, [reveal]);

  // Drops the "Copied" mark when its time is up.
  useEffect(() => {
    if (copy === null) return undefined;
    const timer = setTimeout(() => setCopy(null), msUntil(copy.expiresAt, Date.now()));
    return () => clearTimeout(timer);
  }, [copy]);

  const onHide = useCallback(() => {
    const hidden = revealRef.current;
    revealRef.current = null;
    setReveal(null);
    if (hidden?.otpLiveUntil !== undefined) otpLiveStop().catch(() => undefined);
  }, []);

  const onReveal = useCallback(
    async (name: string, field?: string | null): Promise<boolean> => {
      const outcome = await runReveal(name, fieldOf(field), false);
      return typeof outcome === "boolean" ? outcome : outcome.asked;
    },
    [runReveal],
  );
  const onCopy = useCallback((name: string, field?: string | null) => runCopy(name, fieldOf(field), false), [runCopy]);

  const onConfirmCaptureOverride = useCallback(async () => {
    const asked = pending;
    setPending(null);
    if (asked === null) return;
    if (asked.action === "reveal") answer((await runReveal(asked.name, asked.field, true)) === true);
    else await runCopy(asked.name, asked.field, true);
  }, [pending, runReveal, runCopy, answer]);

  const cancelCaptureOverride = useCallback(() => {
    setPending(null);
    answer(false);
  }, [answer]);

  return useMemo(
    () => ({
      reveal,
      copy,
      pendingCaptureOverride: pending,
      onReveal,
      onHide,
      onCopy,
      onConfirmCaptureOverride,
      cancelCaptureOverride,
    }),
    [reveal, copy, pending, onReveal, onHide, onCopy, onConfirmCaptureOverride, cancelCaptureOverride],
  );
}
