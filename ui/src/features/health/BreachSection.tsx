import { CircleCheck, RefreshCw, ShieldAlert, TriangleAlert } from "lucide-react";
import { Link } from "react-router";
import { useI18n, usePlural } from "../../i18n";
import { relativeTime } from "../../lib/dates";
import type { BreachSnapshot } from "../../lib/types";
import { HealthSecretList, HealthSection } from "./HealthSection";
import type { BreachedSecret } from "./healthModel";
import { secretLink } from "./secretLink";
import { busyButton } from "../../lib/busyButton";

export function BreachSection({
  enabled,
  snapshot,
  breached,
  failed,
  running,
  onRun,
}: {
  enabled: boolean;
  snapshot: BreachSnapshot | null;
  breached: readonly BreachedSecret[];
  failed: number;
  running: boolean;
  onRun: () => void;
}) {
  const { t, locale } = useI18n();
  const plural = usePlural();

  if (!enabled) {
    return (
      <section id="health-breaches" aria-label={t("breach.section.title")} className="card flex scroll-mt-4 items-start gap-3 p-4">
        <ShieldAlert size={20} className="flex-none text-paper-faint" aria-hidden="true" />
        <div className="flex min-w-0 flex-col gap-1">
          <h2 className="text-sm font-semibold text-paper">{t("breach.section.title")}</h2>
          <p className="text-xs text-paper-dim">{t("breach.section.disabled")}</p>
          <Link to="/settings#security" className="text-xs text-accent hover:underline">
            {t("breach.section.openSettings")}
          </Link>
        </div>
      </section>
    );
  }

  return (
    <HealthSection id="breaches" title={t("breach.section.title")} body={t("breach.section.body")} count={breached.length} tone="bad">
      <div className="flex flex-wrap items-center gap-3">
        <button type="button" className="btn-ghost px-3 py-1.5 text-sm" {...busyButton(running)} onClick={onRun}>
          <RefreshCw size={14} className={running ? "animate-spin" : undefined} aria-hidden="true" />
          {t(running ? "breach.section.running" : "breach.section.run")}
        </button>
        <span className="text-xs text-paper-faint">
          {snapshot
            ? t("breach.section.lastRun", { when: relativeTime(snapshot.checked_at, locale) })
            : t("breach.section.neverRun")}
        </span>
      </div>
      {failed > 0 && (
        <p className="flex items-center gap-2 text-xs text-warn">
          <TriangleAlert size={14} aria-hidden="true" />
          {plural("breach.section.failed", failed)}
        </p>
      )}
      {snapshot !== null &&
        (breached.length === 0 ? (
          <p className="flex items-center gap-2 text-sm text-paper-dim">
            <CircleCheck size={16} className="text-good" aria-hidden="true" />
            {t("breach.section.clean")}
          </p>
        ) : (
          <HealthSecretList
            rows={breached.map((b) => ({ name: b.secret.name, text: plural("breach.section.seen", b.count) }))}
            actionLabel={t("breach.section.change")}
            href={(name) => secretLink(name)}
          />
        ))}
    </HealthSection>
  );
}
