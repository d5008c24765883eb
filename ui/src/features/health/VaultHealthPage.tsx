import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { useLocation, useNavigate } from "react-router";
import { ConfirmDialog } from "../../components/dialog";
import { RefreshButton } from "../../components/RefreshButton";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useI18n, usePlural } from "../../i18n";
import { breachCheck, breachLast, secretHealthApply, secretMergeField, secretRetype } from "../../lib/commands";
import { errorText, isLockedError } from "../../lib/errors";
import { createRunSequence, usePolling } from "../../lib/polling";
import { toast } from "../../lib/toast";
import type { BreachSnapshot, FieldKind, Finding, SecretKind } from "../../lib/types";
import { BreachSection } from "./BreachSection";
import { FindingsSection, LaterSections } from "./HealthSections";
import { buildHealthModel } from "./healthModel";
import { healthCounts, healthScore, readLastVisit, saveLastVisit, type VisitRecord } from "./healthScore";
import { findingKey, repairPreviewLines, visitLine } from "./healthText";
import { HEALTH_INTERVAL_MS, loadHealth, type HealthData } from "./loadHealth";
import { ScoreCard } from "./ScoreCard";
import { secretLink } from "./secretLink";

function runRepair(finding: Finding): Promise<unknown> {
  const { fix } = finding;
  switch (fix.fix) {
    case "retype":
      return secretRetype({ name: finding.secret, kind: fix.to as SecretKind });
    case "merge_into":
      return secretMergeField({
        source: finding.secret,
        target: String(fix.target),
        field: String(fix.field),
        kind: fix.field_kind as FieldKind,
        consume: false,
      });
    default:
      return secretHealthApply({ finding });
  }
}

function LoadErrorCard({ error }: { error: string }) {
  const { t } = useI18n();
  return (
    <div role="alert" className="card border-bad/50 p-3 text-sm text-bad">
      {t("vaultHealth.loadError")}: {error}
    </div>
  );
}

export function VaultHealthPage() {
  const { t, locale } = useI18n();
  const plural = usePlural();
  const navigate = useNavigate();
  const { hash } = useLocation();

  const [data, setData] = useState<HealthData | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [busyKey, setBusyKey] = useState<string | null>(null);
  const [confirming, setConfirming] = useState<Finding | null>(null);
  const [snapshot, setSnapshot] = useState<BreachSnapshot | null>(null);
  const [breachRunning, setBreachRunning] = useState(false);
  const [failedCount, setFailedCount] = useState(0);
  // Read once: the line compares against the visit before this one for as long as the page stays.
  const [previousVisit] = useState<VisitRecord | null>(() => readLastVisit());
  const [runs] = useState(createRunSequence);
  // When the data or the snapshot last changed: the model's "now" and the saved visit's time.
  const [computedAt, setComputedAt] = useState(0);

  const load = useCallback(async () => {
    const run = runs.next();
    try {
      const loaded = await loadHealth();
      if (runs.accept(run)) {
        setData(loaded.data);
        setSnapshot(loaded.snapshot);
        setComputedAt(Date.now());
        setLoadError(null);
      }
    } catch (error) {
      // A locked vault is covered by the lock screen; it is no failure of the check.
      if (runs.accept(run) && !isLockedError(error)) setLoadError(errorText(error));
    }
  }, [runs]);

  usePolling(load, HEALTH_INTERVAL_MS);

  const model = useMemo(
    () =>
      data === null
        ? null
        : buildHealthModel({
            ...data,
            breached: data.breachEnabled && snapshot ? snapshot.pwned : null,
            now: computedAt,
          }),
    [data, snapshot, computedAt],
  );

  const current = useMemo<VisitRecord | null>(() => {
    if (model === null) return null;
    const counts = healthCounts(model);
    return { at: computedAt, score: healthScore(counts, model.total), counts };
  }, [model, computedAt]);

  useEffect(() => {
    if (current !== null) saveLastVisit(current);
  }, [current]);

  const scrolledHash = useRef("");
  useEffect(() => {
    const target = hash.replace(/^#/, "");
    if (model === null || target === "" || target === scrolledHash.current) return;
    scrolledHash.current = target;
    document.getElementById(`health-${target}`)?.scrollIntoView({ behavior: "smooth", block: "start" });
  }, [hash, model]);

  const onFix = (finding: Finding) => {
    if (finding.fix.fix === "collect_field") {
      navigate(secretLink(finding.secret, String(finding.fix.field)));
      return;
    }
    setConfirming(finding);
  };

  const applyRepair = async (finding: Finding) => {
    setConfirming(null);
    setBusyKey(findingKey(finding));
    try {
      await runRepair(finding);
      toast.success(t("vaultHealth.toast.applied", { name: finding.secret }));
    } catch (error) {
      const code = (error as { code?: unknown } | null)?.code;
      toast.error(code === "stale_finding" ? t("vaultHealth.toast.stale") : errorText(error));
    } finally {
      setBusyKey(null);
      void load();
    }
  };

  const runBreachCheck = async () => {
    setBreachRunning(true);
    try {
      const report = await breachCheck({ names: null });
      setFailedCount(report.failed);
      setSnapshot(await breachLast().catch(() => snapshot));
      setComputedAt(Date.now());
      toast.success(plural("breach.toast.done", report.results.length));
    } catch (error) {
      const code = (error as { code?: unknown } | null)?.code;
      toast.error(code === "breach_check_disabled" ? t("breach.toast.disabled") : errorText(error));
    } finally {
      setBreachRunning(false);
    }
  };

  const header = (
    <header className="flex items-start gap-3">
      <div className="flex min-w-0 flex-1 flex-col gap-1">
        <h1 className="text-xl font-semibold text-paper">{t("vaultHealth.title")}</h1>
        <p className="text-sm text-paper-dim">{t("vaultHealth.subtitle")}</p>
      </div>
      {/* While the first check is on its way the header shows as refreshing; after a failed one it is ready. */}
      <RefreshButton
        load={load}
        waiting={model === null && loadError === null}
        className="btn-ghost flex-none px-3 py-1.5 text-sm"
        text={t("common.refresh")}
      />
    </header>
  );

  return (
    <main data-screen="VaultHealthPage" className="mx-auto flex w-full max-w-4xl flex-col gap-4 overflow-y-auto p-6">
      {header}
      {loadError !== null && <LoadErrorCard error={loadError} />}
      {model === null || current === null || data === null ? (
        loadError === null && <SkeletonRows rows={6} />
      ) : (
        <>
          <ScoreCard score={current.score} checked={data.checked} visit={visitLine(previousVisit, current, t, locale)} />
          <FindingsSection model={model} busyKey={busyKey} onFix={onFix} />
          <BreachSection
            enabled={data.breachEnabled}
            snapshot={snapshot}
            breached={model.breached}
            failed={failedCount}
            running={breachRunning}
            onRun={() => void runBreachCheck()}
          />
          <LaterSections model={model} />
        </>
      )}
      <ConfirmDialog
        open={confirming !== null}
        title={t("vaultHealth.confirm.title")}
        confirmLabel={t("vaultHealth.confirm.apply")}
        body={
          confirming && (
            <div className="flex flex-col gap-2" data-testid="repair-preview">
              {repairPreviewLines(confirming, t).map((line) => (
                <p key={line}>{line}</p>
              ))}
            </div>
          )
        }
        onConfirm={() => {
          if (confirming) void applyRepair(confirming);
        }}
        onCancel={() => setConfirming(null)}
      />
    </main>
  );
}
