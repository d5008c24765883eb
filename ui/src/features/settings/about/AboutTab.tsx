import { CloudDownload, Copy, FolderGit2, Info, RefreshCw, Stethoscope } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslate } from "../../../i18n";
import { checkForUpdate, copyDiagnosticJson, vaultStatus } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { CHANGELOG_URL, HOME_PAGE_URL, isHttpsUrl, SECURITY_POLICY_URL } from "../../../lib/makerLinks";
import { toast } from "../../../lib/toast";
import type { UpdateInfo } from "../../../lib/types";
import { loadShellVersion } from "../../../lib/version";
import { ErrorLine, SettingsCard } from "../SettingsCard";
import {
  downloadHref,
  fallbackDiagnostic,
  protocolText,
  storeUpdateResult,
  UNKNOWN_VERSION,
  unreachableUpdate,
  VAULT_FORMAT,
} from "./aboutLogic";
import { busyButton } from "../../../lib/busyButton";

function ExternalLink({ href, children }: { href: string; children: React.ReactNode }) {
  if (!isHttpsUrl(href)) return null;
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" className="text-accent underline">
      {children}
    </a>
  );
}

function localStore(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** Versions, the manual update check, the diagnostic copy and the project card. */
export function AboutTab() {
  const t = useTranslate();
  // undefined while asking; null when the shell could not say.
  const [version, setVersion] = useState<string | null | undefined>(undefined);
  const [protocol, setProtocol] = useState<string | null>(null);
  const [vaultPath, setVaultPath] = useState<string | null>(null);
  const [diagError, setDiagError] = useState<string | null>(null);
  const [checking, setChecking] = useState(false);
  const [update, setUpdate] = useState<UpdateInfo | null>(null);

  useEffect(() => {
    let live = true;
    void (async () => {
      const shown = await loadShellVersion();
      if (!live) return;
      setVersion(shown);
      try {
        const status = await vaultStatus();
        if (!live) return;
        setProtocol(protocolText(status.protocol_version));
        setVaultPath(status.vault_path ? status.vault_path : null);
      } catch (failure) {
        if (live) setDiagError(errorText(failure));
      }
    })();
    return () => {
      live = false;
    };
  }, []);

  const shownVersion = version ?? UNKNOWN_VERSION;

  const check = async () => {
    setChecking(true);
    let result: UpdateInfo;
    try {
      result = await checkForUpdate();
    } catch {
      result = unreachableUpdate(shownVersion);
    }
    const store = localStore();
    if (store) storeUpdateResult(result, store);
    setUpdate(result);
    setChecking(false);
  };

  const copyDiagnostic = async () => {
    setDiagError(null);
    let text: string;
    try {
      text = await copyDiagnosticJson();
    } catch {
      text = fallbackDiagnostic({ uiVersion: version ?? null, protocol, vaultPath, now: new Date() });
    }
    try {
      await navigator.clipboard.writeText(text);
      toast.success(t("settings.about.diagnostic.copied"));
    } catch (failure) {
      setDiagError(errorText(failure));
    }
  };

  const available = update !== null && update.checked && update.update_available && update.latest !== null;
  const href = update !== null ? downloadHref(update.url) : null;

  return (
    <div data-screen="AboutTab" className="flex flex-col gap-4">
      <SettingsCard icon={Info} title={t("settings.about.version.title")} help={t("settings.about.version.help")}>
        <dl className="grid grid-cols-[auto_1fr] gap-x-4 gap-y-1 text-sm">
          <dt className="text-paper-dim">{t("settings.about.version.ui")}</dt>
          <dd data-about="ui" className="font-mono text-paper">
            {version === undefined ? "" : shownVersion}
          </dd>
          <dt className="text-paper-dim">{t("settings.about.version.protocol")}</dt>
          <dd data-about="protocol" className="font-mono text-paper">
            {protocol ?? UNKNOWN_VERSION}
          </dd>
          <dt className="text-paper-dim">{t("settings.about.version.vaultFormat")}</dt>
          <dd className="font-mono text-paper">v{VAULT_FORMAT}</dd>
          {vaultPath !== null && (
            <>
              <dt className="text-paper-dim">{t("settings.about.version.vaultPath")}</dt>
              <dd className="font-mono break-all text-paper">{vaultPath}</dd>
            </>
          )}
        </dl>
      </SettingsCard>

      <SettingsCard icon={CloudDownload} title={t("settings.about.update.title")} help={t("settings.about.update.help")}>
        <div>
          <button type="button" className="btn-secondary inline-flex items-center gap-1.5" {...busyButton(checking)} onClick={() => void check()}>
            <RefreshCw size={14} className={checking ? "animate-spin" : ""} aria-hidden="true" />
            {checking ? t("settings.about.update.checking") : t("settings.about.update.cta")}
          </button>
        </div>
        {update !== null && !update.checked && <p className="text-sm text-paper-dim">{t("settings.about.update.offline")}</p>}
        {update !== null && update.checked && !available && (
          <p className="text-sm text-good">{t("settings.about.update.upToDate", { version: update.current })}</p>
        )}
        {available && (
          <div className="flex flex-col gap-1 text-sm">
            <p className="flex items-center gap-2 text-warn">
              {t("settings.about.update.available", { version: update.latest ?? "" })}
              {href !== null && (
                <a href={href} target="_blank" rel="noopener noreferrer" className="inline-flex items-center gap-1 text-accent underline">
                  <CloudDownload size={14} aria-hidden="true" />
                  {t("settings.about.update.download")}
                </a>
              )}
            </p>
            <p className="text-paper-dim">{t("settings.about.update.restartHint")}</p>
          </div>
        )}
      </SettingsCard>

      <SettingsCard
        icon={Stethoscope}
        title={t("settings.about.diagnostic.title")}
        help={
          <>
            {t("settings.about.diagnostic.help.pre")}
            <code>tovrik doctor --json</code>
            {t("settings.about.diagnostic.help.post")}
          </>
        }
      >
        <div>
          <button type="button" className="btn-secondary inline-flex items-center gap-1.5" onClick={() => void copyDiagnostic()}>
            <Copy size={14} aria-hidden="true" />
            {t("settings.about.diagnostic.cta")}
          </button>
        </div>
        <ErrorLine text={diagError} />
      </SettingsCard>

      <SettingsCard icon={FolderGit2} title={t("settings.about.project.title")}>
        <p className="text-sm text-paper-dim">{t("settings.about.project.p1")}</p>
        <p className="text-sm text-paper-dim">{t("settings.about.project.p2")}</p>
        <p className="text-sm text-paper-dim">{t("settings.about.project.p3")}</p>
        <div className="flex flex-wrap gap-4 text-sm">
          <ExternalLink href={HOME_PAGE_URL}>{t("settings.about.links.home")}</ExternalLink>
          <ExternalLink href={SECURITY_POLICY_URL}>{t("settings.about.links.security")}</ExternalLink>
          <ExternalLink href={CHANGELOG_URL}>{t("settings.about.links.changelog")}</ExternalLink>
        </div>
      </SettingsCard>
    </div>
  );
}
