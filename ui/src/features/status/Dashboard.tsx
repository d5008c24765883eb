import { Activity, BellRing, CircleArrowUp, KeyRound, RefreshCw } from "lucide-react";
import { useEffect, useState } from "react";
import { Link } from "react-router";
import { useI18n } from "../../i18n";
import { checkForUpdate } from "../../lib/commands";
import { formatDateTime, relativeTime } from "../../lib/dates";
import { useSequencedPolling } from "../../lib/polling";
import type { AuditEntry } from "../../lib/types";
import { DashboardCard } from "./DashboardCard";
import {
  DASHBOARD_INTERVAL_MS,
  EMPTY_DASHBOARD,
  loadDashboard,
  type DashboardData,
  type UpdateState,
} from "./dashboardData";

const linkClass = "text-xs text-accent hover:underline";
const DASH = "—";

function outcomeClass(outcome: string): "text-good" | "text-bad" | "text-paper-faint" {
  if (outcome === "ok") return "text-good";
  if (outcome === "denied" || outcome === "error") return "text-bad";
  return "text-paper-faint";
}

function ActivityRows({ entries }: { entries: AuditEntry[] }) {
  const { t, locale } = useI18n();
  if (entries.length === 0) return <p className="text-sm text-paper-dim">{t("governance.dashboard.activityEmpty")}</p>;
  return (
    <ul className="flex flex-col gap-1.5">
      {entries.map((entry, index) => (
        <li
          key={`${entry.ts}-${index}`}
          className="flex items-center gap-2 text-xs"
          title={formatDateTime(entry.ts, locale)}
        >
          <span className="rounded bg-ink-700 px-1.5 py-0.5 font-mono text-[10px] text-paper-dim">{entry.tool}</span>
          <span className="min-w-0 flex-1 truncate font-mono text-paper">{entry.secret_name ?? entry.actor}</span>
          <span className={`text-[10px] font-semibold uppercase ${outcomeClass(entry.outcome)}`}>{entry.outcome}</span>
          <span className="text-paper-faint">{relativeTime(entry.ts, locale)}</span>
        </li>
      ))}
    </ul>
  );
}

export function Dashboard() {
  const { t, locale } = useI18n();
  const [data, setData] = useState<DashboardData>(EMPTY_DASHBOARD);
  const [update, setUpdate] = useState<UpdateState>(null);

  useSequencedPolling(loadDashboard, setData, DASHBOARD_INTERVAL_MS);

  useEffect(() => {
    let live = true;
    checkForUpdate().then(
      (info) => live && setUpdate(info),
      () => live && setUpdate("error"),
    );
    return () => {
      live = false;
    };
  }, []);

  const { secretCount, protectedCount, approvals, activity, sync } = data;

  return (
    <div className="grid grid-cols-1 gap-3 md:grid-cols-2">
      <DashboardCard
        icon={KeyRound}
        title={t("governance.dashboard.secrets")}
        action={
          <Link to="/secrets" className={linkClass}>
            {t("governance.dashboard.openSecrets")}
          </Link>
        }
      >
        <p className="text-3xl font-semibold text-paper">{secretCount ?? DASH}</p>
        {protectedCount > 0 && (
          <p className="text-xs text-paper-faint">{t("governance.dashboard.protected", { count: protectedCount })}</p>
        )}
      </DashboardCard>

      <DashboardCard
        icon={BellRing}
        title={t("governance.dashboard.approvals")}
        action={
          approvals !== null && approvals > 0 ? (
            <Link to="/approvals" className="btn-primary px-3 py-1 text-xs">
              {t("governance.dashboard.approvalsReview")}
            </Link>
          ) : null
        }
      >
        {approvals === null ? (
          <p className="text-3xl font-semibold text-paper">{DASH}</p>
        ) : approvals > 0 ? (
          <p className="text-3xl font-semibold text-warn">{approvals}</p>
        ) : (
          <p className="text-sm text-paper-dim">{t("governance.dashboard.approvalsNone")}</p>
        )}
      </DashboardCard>

      <DashboardCard
        icon={Activity}
        title={t("governance.dashboard.activity")}
        className="md:col-span-2"
        action={
          <Link to="/activity" className={linkClass}>
            {t("governance.dashboard.activityAll")}
          </Link>
        }
      >
        {activity === null ? <p className="text-sm text-paper-dim">{DASH}</p> : <ActivityRows entries={activity} />}
      </DashboardCard>

      <DashboardCard
        icon={RefreshCw}
        title={t("governance.dashboard.sync")}
        action={
          <Link to={{ pathname: "/settings", hash: "#devices" }} className={linkClass}>
            {t("governance.dashboard.syncOpen")}
          </Link>
        }
      >
        <p className="text-sm text-paper-dim">
          {sync === null
            ? DASH
            : sync === "error"
              ? t("governance.dashboard.syncUnavailable")
              : sync.paired
                ? sync.paired_at
                  ? `${t("governance.dashboard.syncPaired")} ${t("governance.dashboard.syncSince", {
                      when: relativeTime(sync.paired_at, locale),
                    })}`
                  : t("governance.dashboard.syncPaired")
                : t("governance.dashboard.syncOff")}
        </p>
      </DashboardCard>

      <DashboardCard
        icon={CircleArrowUp}
        title={t("governance.dashboard.update")}
        action={
          <Link to={{ pathname: "/settings", hash: "#about" }} className={linkClass}>
            {t("governance.dashboard.updateOpen")}
          </Link>
        }
      >
        {update === null ? (
          <p className="text-sm text-paper-dim">{DASH}</p>
        ) : update === "error" || !update.checked ? (
          <p className="text-sm text-paper-dim">{t("governance.dashboard.updateUnknown")}</p>
        ) : update.update_available && update.latest ? (
          <p className="text-sm text-accent">{t("governance.dashboard.updateAvailable", { version: update.latest })}</p>
        ) : (
          <p className="text-sm text-paper-dim">{t("governance.dashboard.upToDate", { version: update.current })}</p>
        )}
      </DashboardCard>
    </div>
  );
}
