import { Link } from "react-router";
import { useI18n, usePlural } from "../../../i18n";
import { formatDateTime } from "../../../lib/dates";
import type { SecretStats, UsageBucket } from "../../../lib/types";
import { bucketCounts, timelineSegments, type Outcome } from "./governanceModel";

const COLOURS = { ok: "bg-good", denied: "bg-bad", error: "bg-warn" } as const satisfies Record<Outcome, string>;

function Bucket({ title, bucket }: { title: string; bucket: UsageBucket }) {
  const { t } = useI18n();
  const plural = usePlural();
  const counts = bucketCounts(bucket);
  const segments = timelineSegments(bucket);
  const text = (outcome: Outcome, count: number) =>
    outcome === "ok"
      ? t("secrets.timeline.countOk", { count })
      : plural(outcome === "denied" ? "secrets.timeline.countDenied" : "secrets.timeline.countError", count);
  return (
    <div className="flex flex-col gap-1" data-bucket={title}>
      <span className="text-xs text-paper-faint">{title}</span>
      {segments.length === 0 ? (
        <span className="text-sm text-paper-dim">{t("secrets.timeline.noActivity")}</span>
      ) : (
        <>
          <div className="flex h-2 overflow-hidden rounded-full">
            {segments.map((s) => (
              <div key={s.outcome} className={COLOURS[s.outcome]} style={{ width: `${s.width}%` }} title={text(s.outcome, s.count)} data-segment={s.outcome} />
            ))}
          </div>
          <div className="flex gap-3 text-xs text-paper-dim">
            {(["ok", "denied", "error"] as const)
              .filter((o) => o === "ok" || counts[o] > 0)
              .map((o) => (
                <span key={o} className="flex items-center gap-1">
                  <span className={`inline-block h-2 w-2 rounded-full ${COLOURS[o]}`} aria-hidden="true" />
                  {text(o, counts[o])}
                </span>
              ))}
          </div>
        </>
      )}
    </div>
  );
}

/** How agents used the secret over the last week and month. */
export function ActivityTimeline({ name, stats }: { name: string; stats: SecretStats }) {
  const { t, locale } = useI18n();
  const tools = stats.by_tool_30d ?? [];
  const when = (at: string | null) => (at ? formatDateTime(at, locale) : t("secrets.timeline.never"));
  return (
    <section className="card flex flex-col gap-3 p-4" data-card="timeline">
      <div className="flex justify-end">
        <Link to={`/activity?secret=${encodeURIComponent(name)}`} className="text-sm text-accent" title={t("secrets.timeline.auditLinkTitle")}>
          {t("secrets.timeline.auditLink")}
        </Link>
      </div>
      <div className="grid gap-4 md:grid-cols-2">
        <Bucket title={t("secrets.timeline.last7")} bucket={stats.last_7d ?? {}} />
        <Bucket title={t("secrets.timeline.last30")} bucket={stats.last_30d ?? {}} />
      </div>
      <div className="flex flex-col gap-1">
        <span className="text-xs text-paper-faint">{t("secrets.timeline.topTools")}</span>
        {tools.length === 0 ? (
          <span className="text-sm text-paper-dim">{t("secrets.timeline.noActivity")}</span>
        ) : (
          <ul className="text-sm">
            {tools.map((tool) => (
              <li key={tool.tool} className="flex justify-between">
                <span className="font-mono">{tool.tool}</span>
                <span>{tool.count}</span>
              </li>
            ))}
          </ul>
        )}
      </div>
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 text-sm">
        <dt className="text-paper-faint">{t("secrets.timeline.lastResolve")}</dt>
        <dd>{when(stats.last_resolved_at)}</dd>
        <dt className="text-paper-faint">{t("secrets.timeline.lastReveal")}</dt>
        <dd>{when(stats.last_revealed_at)}</dd>
      </dl>
    </section>
  );
}
