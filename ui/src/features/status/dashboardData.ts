import { auditLog, listSecrets, pendingApprovals, syncStatus } from "../../lib/commands";
import type { AuditEntry, SyncStatus, UpdateInfo } from "../../lib/types";

export const DASHBOARD_INTERVAL_MS = 10_000;
export const DASHBOARD_ACTIVITY_LIMIT = 5;

export interface DashboardData {
  secretCount: number | null;
  protectedCount: number;
  approvals: number | null;
  activity: AuditEntry[] | null;
  sync: SyncStatus | "error" | null;
}

export type UpdateState = UpdateInfo | "error" | null;

export const EMPTY_DASHBOARD: DashboardData = {
  secretCount: null,
  protectedCount: 0,
  approvals: null,
  activity: null,
  sync: null,
};

/** The four reads together; each one that fails leaves only its own card empty. */
export async function loadDashboard(): Promise<DashboardData> {
  const [secrets, approvals, activity, sync] = await Promise.allSettled([
    listSecrets({ scope: null }),
    pendingApprovals(),
    auditLog({ limit: DASHBOARD_ACTIVITY_LIMIT, offset: 0 }),
    syncStatus(),
  ]);
  const list = secrets.status === "fulfilled" ? secrets.value : null;
  return {
    secretCount: list?.length ?? null,
    protectedCount: list?.filter((s) => s.never_reveal).length ?? 0,
    approvals: approvals.status === "fulfilled" ? approvals.value.length : null,
    activity: activity.status === "fulfilled" ? activity.value.slice(0, DASHBOARD_ACTIVITY_LIMIT) : null,
    sync: sync.status === "fulfilled" ? sync.value : "error",
  };
}
