import { useEffect, useState } from "react";
import { useTranslate } from "../../i18n";
import { useFocusCover } from "../../lib/focusKeeper";
import { cycleTab } from "../../lib/tabCycle";
import { blurPasswordInput } from "../../lib/unlock";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { DaemonHelpCard } from "./DaemonHelpCard";
import { UnlockScreen } from "./UnlockScreen";

/** How long the cover fades out after an unlock. */
export const LOCK_OVERLAY_LEAVE_MS = 440;

/** Covers the main window while the vault counts as locked. */
export function LockOverlay() {
  const t = useTranslate();
  const { status, locked, stale, daemonReachable, refresh } = useVaultStatus();
  // Hidden while unlocked and no fresh answer since: a blank cover, neither secrets nor a form.
  const waiting = stale && status?.unlocked === true;
  const [seen, setSeen] = useState({ locked, waiting });
  const [shown, setShown] = useState(locked);
  const [leaving, setLeaving] = useState(false);
  const [wasWaiting, setWasWaiting] = useState(waiting);
  // Its form takes the focus the page loses under it, once any dialog has closed.
  const coverRef = useFocusCover<HTMLDivElement>();

  // Follows the lock state in the render that learns of it, so the cover never lags a frame.
  if (seen.locked !== locked || seen.waiting !== waiting) {
    setSeen({ locked, waiting });
    if (locked) {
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

  useEffect(() => {
    if (!leaving) return;
    const timer = window.setTimeout(() => {
      setShown(false);
      setLeaving(false);
    }, LOCK_OVERLAY_LEAVE_MS);
    return () => window.clearTimeout(timer);
  }, [leaving]);

  if (!shown) return null;
  let content = null;
  if (!waiting) content = daemonReachable ? <UnlockScreen onUnlocked={refresh} /> : <DaemonHelpCard />;
  return (
    <div
      ref={coverRef}
      className={leaving ? "lock-overlay is-leaving" : "lock-overlay"}
      role="dialog"
      aria-modal="true"
      aria-label={t("status.vault.locked")}
      // With no form yet (waiting for the vault's state) the cover itself holds the focus it took.
      tabIndex={content === null ? -1 : undefined}
      // Everything behind is inert: Tab goes round the cover's own controls.
      onKeyDown={(event) => cycleTab(event.currentTarget, event)}
    >
      {content}
    </div>
  );
}
