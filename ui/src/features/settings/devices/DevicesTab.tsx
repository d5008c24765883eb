import { Link2, QrCode, ShieldCheck, Smartphone, Trash2 } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { useI18n } from "../../../i18n";
import { syncForget, syncStatus } from "../../../lib/commands";
import { formatDateTime } from "../../../lib/dates";
import { firstFocusable, useFocusPlan } from "../../../lib/focusKeeper";
import { stepFocusPlan } from "../../../lib/stepFocus";
import type { SyncStatus } from "../../../lib/types";
import { InitiatorFlow } from "./InitiatorFlow";
import { pairErrorText } from "./pairErrorText";
import { RelayCard } from "./RelayCard";
import { ResponderFlow } from "./ResponderFlow";

type Mode = "choose" | "initiator" | "responder";

/**
 * A focus lost with a pairing step goes to the next step's first control; back at the chooser (Done,
 * Cancel), to the choice that started the flow that went (its steps are marked `data-flow="<mode>-..."`).
 */
const pairingStepFocus = stepFocusPlan("[data-pairing-steps]", {
  mark: "data-flow",
  entry: (now, before) => {
    const started = before?.split("-")[0];
    const choice = started === undefined ? null : now.querySelector(`[data-pair-mode='${started}']`);
    return choice ?? firstFocusable(now);
  },
});

/** Whether this vault is paired for sync, its relay, and pairing a new device in either role. */
export function DevicesTab({ standalone = false }: { standalone?: boolean }) {
  const { t, locale } = useI18n();
  const [status, setStatus] = useState<SyncStatus | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [mode, setMode] = useState<Mode>("choose");
  const [forgetting, setForgetting] = useState(false);
  const [forgetError, setForgetError] = useState<string | null>(null);
  const stepsRef = useFocusPlan<HTMLDivElement>(pairingStepFocus);

  const load = useCallback(() => {
    syncStatus().then(
      (next) => {
        setStatus(next);
        setLoadError(null);
      },
      (failure: unknown) => setLoadError(pairErrorText(failure, t)),
    );
  }, [t]);

  useEffect(load, [load]);

  const reportError = useCallback((failure: unknown) => setError(failure === null ? null : pairErrorText(failure, t)), [t]);

  const forget = () => {
    setForgetting(false);
    setForgetError(null);
    syncForget().then(load, (failure: unknown) => setForgetError(pairErrorText(failure, t)));
  };

  if (status === null) {
    if (loadError !== null) {
      return (
        <div role="alert" className="card flex items-center justify-between gap-3 p-4 text-sm text-bad">
          {loadError}
          <button
            type="button"
            className="btn-secondary"
            onClick={() => {
              setLoadError(null);
              load();
            }}
          >
            {t("common.retry")}
          </button>
        </div>
      );
    }
    return <p className="text-sm text-paper-dim">{t("common.loading")}</p>;
  }

  const choose = (next: Mode) => {
    setError(null);
    setMode(next);
  };
  const backToChooser = () => setMode("choose");
  const done = () => {
    setMode("choose");
    load();
  };
  const flow = { force: status.paired, onError: reportError, onCancel: backToChooser, onDone: done };

  return (
    <div data-screen="DevicesTab" className="flex flex-col gap-4">
      {standalone ? (
        <header className="flex flex-col gap-1">
          <h1 className="flex items-center gap-2 text-lg font-semibold text-paper">
            <Link2 size={18} className="text-accent" aria-hidden="true" />
            {t("pair.header.title")}
          </h1>
          <p className="text-sm text-paper-dim">{t("pair.header.sub")}</p>
        </header>
      ) : (
        <p className="text-sm text-paper-dim">{t("pair.embedded.intro")}</p>
      )}

      <section aria-label={status.paired ? t("pair.status.paired") : t("pair.status.notPaired")} className="card flex flex-col gap-3 p-4">
        <h2 className="flex items-center gap-2 text-sm font-semibold text-paper">
          {status.paired ? (
            <ShieldCheck size={16} className="text-good" aria-hidden="true" />
          ) : (
            <Smartphone size={16} className="text-paper-dim" aria-hidden="true" />
          )}
          {status.paired ? t("pair.status.paired") : t("pair.status.notPaired")}
        </h2>
        <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
          <dt className="text-paper-dim">{t("pair.status.deviceId")}</dt>
          <dd className="font-mono break-all text-paper">{status.device_id}</dd>
          {status.repo_id && (
            <>
              <dt className="text-paper-dim">{t("pair.status.repoId")}</dt>
              <dd className="font-mono break-all text-paper">{status.repo_id}</dd>
            </>
          )}
          {status.paired_at && (
            <>
              <dt className="text-paper-dim">{t("pair.status.pairedAt")}</dt>
              <dd className="text-paper">{formatDateTime(status.paired_at, locale)}</dd>
            </>
          )}
        </dl>
        {status.paired && (
          <div className="flex items-center gap-3">
            <button type="button" className="btn-ghost inline-flex items-center gap-1.5 text-bad" onClick={() => setForgetting(true)}>
              <Trash2 size={14} aria-hidden="true" />
              {t("pair.status.forget")}
            </button>
            {forgetError !== null && (
              <span role="alert" className="text-sm text-bad">
                {forgetError}
              </span>
            )}
          </div>
        )}
      </section>

      {status.paired && <RelayCard status={status} onChanged={load} />}

      {error !== null && (
        <div role="alert" className="card p-3 text-sm text-bad">
          {error}
        </div>
      )}

      <div ref={stepsRef} data-pairing-steps="">
        {mode === "choose" && (
          <div className="grid gap-3 sm:grid-cols-2">
            {(
              [
                ["initiator", QrCode, "pair.mode.initiator"],
                ["responder", Smartphone, "pair.mode.responder"],
              ] as const
            ).map(([next, Icon, key]) => (
              <button key={next} type="button" data-pair-mode={next} className="card flex flex-col items-start gap-2 p-4 text-left" onClick={() => choose(next)}>
                <span className="flex items-center gap-2 text-sm font-semibold text-paper">
                  <Icon size={16} className="text-accent" aria-hidden="true" />
                  {t(`${key}.title`)}
                </span>
                <span className="text-sm text-paper-dim">{t(`${key}.help`)}</span>
                {status.paired && <span className="text-xs text-warn">{t("pair.mode.alreadyPaired")}</span>}
              </button>
            ))}
          </div>
        )}
        {mode === "initiator" && <InitiatorFlow {...flow} />}
        {mode === "responder" && <ResponderFlow {...flow} />}
      </div>

      <ConfirmDialog
        open={forgetting}
        destructive
        title={t("pair.status.forgetConfirm.title")}
        body={t("pair.status.forgetConfirm.body")}
        confirmLabel={t("pair.status.forget")}
        onCancel={() => setForgetting(false)}
        onConfirm={forget}
      />
    </div>
  );
}
