// The main window's background duties: badge counts, agents' reveal requests, the update dot
// and the first-run jump. Each swallows its own failures and keeps what it had.
import { useEffect, useRef, useState } from "react";
import { useNavigate } from "react-router";
import {
  checkForUpdate,
  pendingApprovals,
  pendingRevealRequests,
  rotationDue,
  secretHealthScan,
  shouldLaunchOnboarding,
  showMainWindowCmd,
} from "../../lib/commands";
import { useSequencedPolling } from "../../lib/polling";
import { readUpdateAvailable, UPDATE_AVAILABLE_KEY, UPDATE_CHECK_INTERVAL_MS, UPDATE_CHECKED_AT_KEY } from "../../lib/updates";
import { loadShellVersion } from "../../lib/version";
import { healthBadgeCount } from "./badges";

export const APPROVALS_INTERVAL_MS = 5_000;
export const HEALTH_INTERVAL_MS = 30_000;
export const REVEAL_REQUESTS_INTERVAL_MS = 5_000;

export interface LayoutDuties {
  approvals: number;
  health: number;
  updateDot: boolean;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

function lastUpdateCheck(): number {
  try {
    const value = Number(storage()?.getItem(UPDATE_CHECKED_AT_KEY) ?? 0);
    return Number.isFinite(value) ? value : 0;
  } catch {
    return 0;
  }
}

function remember(key: string, value: string | null): void {
  try {
    if (value === null) storage()?.removeItem(key);
    else storage()?.setItem(key, value);
  } catch {
    // The next layout simply checks again.
  }
}

export function useLayoutDuties(unlocked: boolean, createdAtRoot: boolean): LayoutDuties {
  const navigate = useNavigate();
  const [approvals, setApprovals] = useState(0);
  const [health, setHealth] = useState(0);
  const [updateDot, setUpdateDot] = useState(false);
  const seenRequests = useRef(new Set<string>());

  useSequencedPolling(pendingApprovals, (list) => setApprovals(list.length), APPROVALS_INTERVAL_MS, unlocked);

  useSequencedPolling(
    () => Promise.all([secretHealthScan(), rotationDue({ withinDays: 0 })]),
    ([scan, due]) => setHealth(healthBadgeCount(scan.findings, due)),
    HEALTH_INTERVAL_MS,
    unlocked,
  );

  useSequencedPolling(
    pendingRevealRequests,
    (pending) => {
      const seen = seenRequests.current;
      const ids = new Set(pending.map((request) => request.id));
      for (const id of seen) if (!ids.has(id)) seen.delete(id);
      let fresh = false;
      for (const id of ids) {
        if (!seen.has(id)) {
          seen.add(id);
          fresh = true;
        }
      }
      if (!fresh) return;
      showMainWindowCmd().catch(() => undefined);
      void navigate("/secrets");
    },
    REVEAL_REQUESTS_INTERVAL_MS,
    unlocked,
  );

  // The update dot, and at most one update check a day across restarts.
  useEffect(() => {
    let live = true;
    void (async () => {
      // Without the shell's own version nothing is compared: the stored note stays as it is.
      const version = (await loadShellVersion()) ?? "";
      if (!live) return;
      setUpdateDot(readUpdateAvailable(version) !== null);
      if (Date.now() - lastUpdateCheck() < UPDATE_CHECK_INTERVAL_MS) return;
      try {
        const info = await checkForUpdate();
        if (!live || !info.checked) return;
        remember(UPDATE_CHECKED_AT_KEY, String(Date.now()));
        if (info.update_available && info.latest) {
          remember(UPDATE_AVAILABLE_KEY, info.latest);
          setUpdateDot(true);
        } else {
          remember(UPDATE_AVAILABLE_KEY, null);
          setUpdateDot(false);
        }
      } catch {
        // Nothing recorded: the next layout tries again.
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  // A first run goes to the wizard, but only from a layout that started on the status page.
  const atRoot = useRef(createdAtRoot);
  useEffect(() => {
    let live = true;
    shouldLaunchOnboarding().then(
      (launch) => {
        if (live && launch && atRoot.current) void navigate("/onboarding", { replace: true });
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [navigate]);

  return { approvals, health, updateDot };
}
