import { CircleCheck, CircleX, LoaderCircle, Play, RefreshCw, TriangleAlert } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { SkeletonRows } from "../../../components/SkeletonRows";
import { useTranslate } from "../../../i18n";
import { runDoctor } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { toast } from "../../../lib/toast";
import type { DoctorCheck } from "../../../lib/types";
import { remedyFor, showsRemediation, type Remedy } from "./remedies";
import { busyButton } from "../../../lib/busyButton";

function StatusIcon({ status }: { status: string }) {
  if (status === "pass") return <CircleCheck size={16} className="shrink-0 text-good" aria-label="pass" />;
  if (status === "warn") return <TriangleAlert size={16} className="shrink-0 text-warn" aria-label="warn" />;
  return <CircleX size={16} className="shrink-0 text-bad" aria-label="fail" />;
}

/** The machine checks of the doctor report, with a one-click remedy where there is one. */
export function DoctorTab() {
  const t = useTranslate();
  const [checks, setChecks] = useState<DoctorCheck[] | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState<string | null>(null);

  const load = useCallback(() => {
    runDoctor().then(
      (list) => {
        setChecks(list);
        setError(null);
      },
      (failure: unknown) => {
        setChecks([]);
        setError(errorText(failure));
      },
    );
  }, []);

  useEffect(load, [load]);

  const apply = async (check: DoctorCheck, remedy: Remedy) => {
    setRunning(check.name);
    try {
      await remedy.run();
      toast.success(t(remedy.toast));
      load();
    } catch (failure) {
      toast.error(errorText(failure));
    } finally {
      setRunning(null);
    }
  };

  const busy = checks === null || running !== null;
  const allPass = error === null && checks !== null && checks.length > 0 && checks.every((c) => c.status === "pass");

  return (
    <div data-screen="DoctorTab" className="flex flex-col gap-3">
      <header className="flex items-start justify-between gap-3">
        <div>
          <h2 className="text-base font-semibold text-paper">{t("health.title")}</h2>
          <p className="text-sm text-paper-dim">{t("health.subtitle")}</p>
        </div>
        <button type="button" className="btn-secondary inline-flex items-center gap-1.5" {...busyButton(busy)} onClick={load}>
          <RefreshCw size={14} className={busy ? "animate-spin" : ""} aria-hidden="true" />
          {t("health.recheck")}
        </button>
      </header>
      {checks === null ? (
        <SkeletonRows rows={5} />
      ) : (
        <>
          {error !== null && (
            <div role="alert" className="card p-3 text-sm text-bad">
              {error}
            </div>
          )}
          {allPass && (
            <p className="flex items-center gap-2 text-sm text-good">
              <CircleCheck size={16} aria-hidden="true" />
              {t("health.allGood")}
            </p>
          )}
          <ul className="flex flex-col gap-2">
            {checks.map((check) => {
              const remedy = remedyFor(check);
              return (
                <li key={check.name} data-check={check.name} className="card flex items-start gap-3 p-3">
                  <StatusIcon status={check.status} />
                  <div className="min-w-0 flex-1">
                    <p className="font-mono text-sm text-paper">{check.name}</p>
                    {check.detail && <p className="text-sm text-paper-dim">{check.detail}</p>}
                    {showsRemediation(check) && <p className="text-sm text-warn">{check.remediation}</p>}
                  </div>
                  {remedy !== null && (
                    <button
                      type="button"
                      className="btn-secondary inline-flex items-center gap-1.5 text-sm"
                      {...busyButton(running !== null)}
                      onClick={() => void apply(check, remedy)}
                    >
                      {running === check.name ? (
                        <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />
                      ) : (
                        <Play size={14} aria-hidden="true" />
                      )}
                      {t(remedy.label)}
                    </button>
                  )}
                </li>
              );
            })}
          </ul>
        </>
      )}
    </div>
  );
}
