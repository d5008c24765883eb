import { Check, Cloud, RefreshCcw } from "lucide-react";
import { useState } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { syncConfigure, syncNow } from "../../../lib/commands";
import { DEFAULT_RELAY_URL } from "../../../lib/makerLinks";
import type { SyncReport, SyncStatus } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { SettingsCard } from "../SettingsCard";
import { pairErrorText } from "./pairErrorText";
import { busyButton, busyField } from "../../../lib/busyButton";

// An example of the token's shape, not a token.
const TOKEN_EXAMPLE = "eyJhbGciOi…";

/** The relay address and bearer token of a paired vault, and one sync on request. */
export function RelayCard({ status, onChanged }: { status: SyncStatus; onChanged: () => void }) {
  const t = useTranslate();
  const [url, setUrl] = useState(status.relay_url ?? DEFAULT_RELAY_URL);
  const [seenUrl, setSeenUrl] = useState(status.relay_url);
  const [token, setToken] = useState("");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const [report, setReport] = useState<SyncReport | null>(null);

  // The field follows the daemon's address when that changes.
  if (status.relay_url !== seenUrl) {
    setSeenUrl(status.relay_url);
    setUrl(status.relay_url ?? DEFAULT_RELAY_URL);
  }

  // An address or token typed but not saved holds every way out of the tab.
  const stored = status.relay_url ?? DEFAULT_RELAY_URL;
  const hold = useLeaveHold(url !== stored || token !== "", () => {
    setUrl(stored);
    setToken("");
  });

  // The relay's Save, refused as locked, is made again after the unlock with what is typed then.
  const afterUnlock = useSavesAfterUnlock({ save: () => void save() });

  const run = async (action: () => Promise<void>, key?: "save") => {
    setBusy(true);
    setError(null);
    try {
      await action();
    } catch (failure) {
      if (key !== undefined) afterUnlock.refused(key, failure);
      setError(pairErrorText(failure, t));
    } finally {
      setBusy(false);
    }
  };

  const save = () =>
    run(async () => {
      const relayUrl = url.trim();
      const bearerToken = token.trim();
      await syncConfigure({ relayUrl: relayUrl || null, bearerToken: bearerToken || null });
      setToken("");
      setReport(null);
      setSaved(true);
      onChanged();
    }, "save");

  const clearToken = () =>
    run(async () => {
      await syncConfigure({ clearBearerToken: true });
      setToken("");
      onChanged();
    });

  const sync = () =>
    run(async () => {
      setReport(await syncNow());
      setSaved(false);
      onChanged();
    });

  const canSave = url.trim() !== "" || token.trim() !== "";
  const canSync = (!!status.relay_url || url.trim() !== "") && status.bearer_set;

  return (
    <SettingsCard icon={Cloud} title={t("pair.relay.title")} help={t("pair.relay.help")}>
      <div className="flex flex-col gap-3" onBlur={hold.onBlur}>
        <label className="flex flex-col gap-1 text-sm text-paper-dim">
          {t("pair.relay.urlLabel")}
          <input
            className="field-control font-mono"
            type="url"
            value={url}
            placeholder={DEFAULT_RELAY_URL || undefined}
            spellCheck={false}
            {...busyField(busy, (e) => setUrl(e.target.value))}
          />
        </label>
        <label className="flex flex-col gap-1 text-sm text-paper-dim">
          <span>
            {t("pair.relay.bearerLabel")}
            {status.bearer_set && <span className="ml-2 text-good">{t("pair.relay.bearerSet")}</span>}
          </span>
          <input
            className="field-control font-mono"
            type="password"
            value={token}
            placeholder={status.bearer_set ? t("pair.relay.bearerPlaceholder") : TOKEN_EXAMPLE}
            autoComplete="off"
            spellCheck={false}
            {...busyField(busy, (e) => setToken(e.target.value))}
          />
        </label>
        <div className="flex flex-wrap items-center gap-2">
          <button type="button" className="btn-primary inline-flex items-center gap-1.5" {...busyButton(busy, !canSave)} onClick={() => void save()}>
            <Check size={14} aria-hidden="true" />
            {t("common.save")}
          </button>
          {status.bearer_set && (
            <button type="button" className="btn-ghost text-bad" {...busyButton(busy)} onClick={() => void clearToken()}>
              {t("pair.relay.clearToken")}
            </button>
          )}
          <button
            type="button"
            className="btn-secondary inline-flex items-center gap-1.5"
            title={canSync ? t("pair.relay.syncTooltip") : t("pair.relay.syncTooltipMissing")}
            {...busyButton(busy, !canSync)}
            onClick={() => void sync()}
          >
            <RefreshCcw size={14} aria-hidden="true" />
            {t("pair.relay.syncNow")}
          </button>
          {saved && report === null && <span className="text-sm text-good">{t("pair.relay.saved")}</span>}
        </div>
      </div>
      <LeaveQuestion hold={hold} />
      {report !== null && (
        <dl className="grid grid-cols-4 gap-2 text-center">
          {(
            [
              ["pair.relay.counter.pulled", report.pulled],
              ["pair.relay.counter.pushed", report.pushed],
              ["pair.relay.counter.keptLocal", report.kept_local],
              ["pair.relay.counter.rejected", report.rejected_remote],
            ] as const
          ).map(([key, count]) => (
            <div key={key} className="rounded-md bg-ink-900 p-2">
              <dt className="text-xs text-paper-dim">{t(key)}</dt>
              <dd className="font-mono text-lg text-paper">{count}</dd>
            </div>
          ))}
        </dl>
      )}
      {error !== null && (
        <p role="alert" className="text-sm text-bad">
          {error}
        </p>
      )}
    </SettingsCard>
  );
}
