import { CircleCheck, RefreshCw, TriangleAlert, Wrench } from "lucide-react";
import { Link } from "react-router";
import { useTranslate } from "../../i18n";
import type { Finding } from "../../lib/types";
import { CappedList } from "./HealthSection";
import { findingKey, fixLabel } from "./healthText";
import { secretLink } from "./secretLink";
import { busyButton } from "../../lib/busyButton";

export function FindingGroup({
  detector,
  findings,
  busyKey,
  onFix,
}: {
  detector: string;
  findings: readonly Finding[];
  busyKey: string | null;
  onFix: (finding: Finding) => void;
}) {
  const t = useTranslate();
  return (
    <div className="flex flex-col gap-1.5" data-detector={detector}>
      <h3 className="text-sm font-medium text-paper">
        {t(`vaultHealth.detector.${detector}.title`)} <span className="text-paper-faint">({findings.length})</span>
      </h3>
      <p className="text-xs text-paper-dim">{t(`vaultHealth.detector.${detector}.body`)}</p>
      <CappedList
        items={findings}
        render={(finding) => {
          const key = findingKey(finding);
          const high = finding.confidence === "high";
          return (
            <li key={`${key}:${JSON.stringify(finding.fix)}`} className="flex items-center gap-3 rounded-md px-2 py-1.5 hover:bg-ink-700/40">
              <Link
                to={secretLink(finding.secret)}
                title={finding.secret}
                className="min-w-0 flex-1 truncate font-mono text-sm text-paper hover:underline"
              >
                {finding.secret}
              </Link>
              <span className={`flex flex-none items-center gap-1 text-xs ${high ? "text-good" : "text-warn"}`}>
                {high ? <CircleCheck size={12} aria-hidden="true" /> : <TriangleAlert size={12} aria-hidden="true" />}
                {t(high ? "vaultHealth.confidence.high" : "vaultHealth.confidence.low")}
              </span>
              <button
                type="button"
                className="btn-secondary flex-none px-2 py-1 text-xs"
                {...busyButton(busyKey !== null)}
                onClick={() => onFix(finding)}
              >
                {busyKey === key ? (
                  <RefreshCw size={14} className="animate-spin" aria-hidden="true" />
                ) : (
                  <Wrench size={14} aria-hidden="true" />
                )}
                {fixLabel(finding.fix, t)}
              </button>
            </li>
          );
        }}
      />
    </div>
  );
}
