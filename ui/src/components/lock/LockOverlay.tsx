import { useCallback, useEffect, useLayoutEffect, useState } from "react";
import { useTranslate } from "../../i18n";
import { coverTakesKeys, useCoverHeldForTyping } from "../../lib/coverKeys";
import { focusPlace, settleFocus, useFocusCover } from "../../lib/focusKeeper";
import { inertBehind } from "../../lib/inertBehind";
import { LOCK_BUTTON_PLACE } from "../../lib/lockCover";
import { shownScreenEntry } from "../../lib/screenEntry";
import { cycleTab } from "../../lib/tabCycle";
import { blurPasswordInput } from "../../lib/unlock";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { DaemonHelpCard } from "./DaemonHelpCard";
import { UnlockScreen } from "./UnlockScreen";

/** How long the cover fades out after an unlock. */
export const LOCK_OVERLAY_LEAVE_MS = 440;

/** Where the focus goes after an unlock when the place it had before the lock went. */
const AFTER_LOCK = [() => focusPlace(LOCK_BUTTON_PLACE), shownScreenEntry];

/** Covers the main window while the vault counts as locked. */
export function LockOverlay() {
  const t = useTranslate();
  const { status, locked: vaultLocked, stale, daemonReachable, refresh } = useVaultStatus();
  // Unlocked elsewhere while the user was typing the passphrase, the cover stays, blank, until the
  // typing stops.
  const heldForTyping = useCoverHeldForTyping();
  const locked = vaultLocked || heldForTyping;
  // Held for the typing, the cover shows no form from then until it has gone.
  const [blank, setBlank] = useState(false);
  if (heldForTyping && !vaultLocked && !blank) setBlank(true);
  else if (vaultLocked && blank) setBlank(false);
  // Hidden while unlocked and no fresh answer since: a blank cover, neither secrets nor a form.
  const waiting = stale && status?.unlocked === true;
  const [seen, setSeen] = useState({ locked, waiting });
  const [shown, setShown] = useState(locked);
  const [leaving, setLeaving] = useState(false);
  const [wasWaiting, setWasWaiting] = useState(waiting);
  // Its form takes the focus the page loses under it, once any dialog has closed.
  // Unlocked after a lock, a focus that had no place before the lock, or whose place went with it
  // (the header's Lock button, gone while locked and drawn anew), goes to the Lock button, else to
  // the screen's entry: never to the body. The window's first cover, before any answer, has none.
  const [afterLock, setAfterLock] = useState(false);
  const focusCover = useFocusCover<HTMLDivElement>(afterLock ? AFTER_LOCK : []);
  const [cover, setCover] = useState<HTMLDivElement | null>(null);
  const coverRef = useCallback(
    (element: HTMLDivElement | null) => {
      setCover(element);
      const release = focusCover(element);
      return () => {
        release();
        setCover(null);
      };
    },
    [focusCover],
  );

  // Follows the lock state in the render that learns of it, so the cover never lags a frame.
  if (seen.locked !== locked || seen.waiting !== waiting) {
    setSeen({ locked, waiting });
    if (locked) {
      setAfterLock(status !== null);
      setShown(true);
      setLeaving(false);
      setWasWaiting(waiting);
    } else if (wasWaiting) {
      // Only waiting for a fresh answer: no fade, the window simply shows again.
      setWasWaiting(false);
      setShown(false);
      setLeaving(false);
    } else if (shown) {
      setLeaving(true);
    }
  }

  useEffect(() => {
    if (!locked) blurPasswordInput();
  }, [locked]);

  // Everything else is behind the cover until it starts to leave, whatever layer draws it (a menu
  // left open, portalled beside the page): nothing there keeps the focus, takes a press or hears a
  // key. Tab goes round the cover's own controls.
  useLayoutEffect(() => {
    if (cover === null || leaving) return;
    const release = inertBehind(cover);
    const releaseKeys = coverTakesKeys(cover, (event) => cycleTab(cover, event));
    settleFocus();
    return () => {
      releaseKeys();
      release();
    };
  }, [cover, leaving]);

  useEffect(() => {
    if (!leaving) return;
    const timer = window.setTimeout(() => {
      setShown(false);
      setLeaving(false);
      setBlank(false);
    }, LOCK_OVERLAY_LEAVE_MS);
    return () => window.clearTimeout(timer);
  }, [leaving]);

  if (!shown) return null;
  let content = null;
  if (!waiting && !blank) content = daemonReachable ? <UnlockScreen onUnlocked={refresh} /> : <DaemonHelpCard />;
  return (
    <div
      ref={coverRef}
      className={leaving ? "lock-overlay is-leaving" : "lock-overlay"}
      role="dialog"
      aria-modal="true"
      aria-label={t("status.vault.locked")}
      // With no form (waiting for the vault's state, or for the typing to stop) the cover itself
      // holds the focus it took.
      tabIndex={content === null ? -1 : undefined}
    >
      {content}
    </div>
  );
}
