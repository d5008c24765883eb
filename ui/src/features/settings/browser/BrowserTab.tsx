import { Circle, CircleCheck, ExternalLink, FolderOpen, RefreshCw, TriangleAlert } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { SkeletonRows } from "../../../components/SkeletonRows";
import { useTranslate } from "../../../i18n";
import {
  browserOpenExtensionsPage,
  browserRevealExtensionFolder,
  browserSetupInstall,
  browserSetupStatus,
} from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { toast } from "../../../lib/toast";
import type { BrowserSetupStatus, BrowserStatusEntry } from "../../../lib/types";
import { SettingsCard } from "../SettingsCard";
import { browserRowState, extensionPageBrowsers, installButton } from "./browserState";
import { busyButton } from "../../../lib/busyButton";

const STATE_TEXT = {
  notFound: "browser.state.notFound",
  connected: "browser.state.connected",
  stale: "browser.state.stale",
  notConnected: "browser.state.notConnected",
} as const;

function BrowserStateRow({ entry }: { entry: BrowserStatusEntry }) {
  const t = useTranslate();
  const state = browserRowState(entry);
  return (
    <li data-browser={entry.id} data-state={state} className={["flex items-center gap-2 text-sm", state === "notFound" ? "opacity-50" : ""].join(" ")}>
      {state === "connected" ? (
        <CircleCheck size={14} className="text-good" aria-hidden="true" />
      ) : state === "stale" ? (
        <TriangleAlert size={14} className="text-warn" aria-hidden="true" />
      ) : (
        <Circle size={14} className="text-paper-faint" aria-hidden="true" />
      )}
      <span className="text-paper">{entry.label}</span>
      <span className="text-paper-dim">{t(STATE_TEXT[state])}</span>
    </li>
  );
}

/** The browser helper connection and loading the extension. */
export function BrowserTab() {
  const t = useTranslate();
  const [status, setStatus] = useState<BrowserSetupStatus | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [installing, setInstalling] = useState(false);

  const load = useCallback(() => {
    browserSetupStatus().then(
      (next) => {
        setStatus(next);
        setError(null);
      },
      (failure: unknown) => {
        setError(errorText(failure));
        toast.error(errorText(failure));
      },
    );
  }, []);

  useEffect(load, [load]);

  const install = async () => {
    setInstalling(true);
    try {
      const results = await browserSetupInstall();
      for (const r of results) if (r.result === "failed") toast.error(`${r.id}: ${r.error ?? ""}`);
      const count = results.filter((r) => r.result === "written" || r.result === "unchanged").length;
      if (count > 0) toast.success(t("browser.toast.installed", { count }));
      else toast.error(t("browser.toast.nothing"));
      load();
    } catch (failure) {
      toast.error(errorText(failure));
    } finally {
      setInstalling(false);
    }
  };

  const act = (action: () => Promise<unknown>) => {
    action().catch((failure: unknown) => toast.error(errorText(failure)));
  };

  const header = (
    <header className="flex items-start justify-between gap-3">
      <div>
        <h2 className="text-base font-semibold text-paper">{t("browser.title")}</h2>
        <p className="text-sm text-paper-dim">{t("browser.subtitle")}</p>
      </div>
      {status?.supported !== false && (
        <button type="button" className="btn-secondary inline-flex items-center gap-1.5" {...busyButton(installing)} onClick={load}>
          <RefreshCw size={14} aria-hidden="true" />
          {t("browser.recheck")}
        </button>
      )}
    </header>
  );

  if (status === null) {
    return (
      <div data-screen="BrowserTab" className="flex flex-col gap-3">
        {header}
        {error !== null ? (
          <div role="alert" className="card flex items-center justify-between gap-3 p-3 text-sm text-bad">
            {error}
            <button type="button" className="btn-secondary" onClick={load}>
              {t("common.retry")}
            </button>
          </div>
        ) : (
          <SkeletonRows rows={5} />
        )}
      </div>
    );
  }

  if (!status.supported) {
    return (
      <div data-screen="BrowserTab" className="flex flex-col gap-3">
        {header}
        <p className="card p-4 text-sm text-paper-dim">{t("browser.unsupported")}</p>
      </div>
    );
  }

  const button = installButton(status, installing);
  const found = status.browsers.filter((b) => b.found);
  return (
    <div data-screen="BrowserTab" className="flex flex-col gap-3">
      {header}
      <SettingsCard title={t("browser.section.connection")} help={t("browser.connection.body")}>
        <div>
          <button
            type="button"
            className={button.ghost ? "btn-ghost" : "btn-primary"}
            {...busyButton(installing, button.disabled)}
            onClick={() => void install()}
          >
            {t(button.label)}
          </button>
        </div>
        {!status.host_present && <p className="text-sm text-warn">{t("browser.hostMissing")}</p>}
        {found.length === 0 && <p className="text-sm text-warn">{t("browser.connection.none")}</p>}
        <ul className="flex flex-col gap-1">
          {status.browsers.map((entry) => (
            <BrowserStateRow key={entry.id} entry={entry} />
          ))}
        </ul>
      </SettingsCard>
      <SettingsCard title={t("browser.section.extension")}>
        {!status.extension_present && <p className="text-sm text-warn">{t("browser.extension.missing")}</p>}
        <ol className="flex list-decimal flex-col gap-2 pl-5 text-sm">
          {[1, 2, 3].map((n) => (
            <li key={n}>
              <p className="text-paper">{t(`browser.step${n}.title`)}</p>
              <p className="text-paper-dim">{t(`browser.step${n}.body`)}</p>
            </li>
          ))}
        </ol>
        <div className="flex flex-wrap gap-2">
          {extensionPageBrowsers(status.browsers).map((entry) => (
            <button
              key={entry.id}
              type="button"
              className="btn-secondary inline-flex items-center gap-1.5 text-sm"
              onClick={() => act(() => browserOpenExtensionsPage({ browser: entry.id }))}
            >
              <ExternalLink size={14} aria-hidden="true" />
              {t("browser.openPage", { browser: entry.label })}
            </button>
          ))}
          <button
            type="button"
            className="btn-secondary inline-flex items-center gap-1.5 text-sm"
            disabled={!status.extension_present}
            onClick={() => act(browserRevealExtensionFolder)}
          >
            <FolderOpen size={14} aria-hidden="true" />
            {t("browser.revealFolder")}
          </button>
        </div>
        {status.extension_dir && <code className="font-mono text-xs break-all text-paper-dim">{status.extension_dir}</code>}
        <p className="text-xs text-paper-faint">{t("browser.idNote", { id: status.extension_id ?? "" })}</p>
      </SettingsCard>
    </div>
  );
}
