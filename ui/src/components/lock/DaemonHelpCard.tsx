import { TriangleAlert } from "lucide-react";
import { useTranslate } from "../../i18n";
import { useVaultStatus } from "../../lib/vaultStatusContext";

/** How to start the background daemon, or how to update one that is too old for this window. */
export function DaemonHelpCard() {
  const t = useTranslate();
  const { status } = useVaultStatus();
  const outdated = status?.outdated_daemon === true;
  return (
    <section className="card w-full max-w-md p-5">
      {outdated ? (
        <>
          <h2 className="flex items-center gap-2 text-base font-semibold text-warn">
            <TriangleAlert size={18} aria-hidden="true" />
            {t("status.daemon.outdated")}
          </h2>
          <p className="mt-2 text-sm text-paper-dim">{t("status.daemon.outdatedHelp")}</p>
          <pre className="mt-3 overflow-x-auto rounded-lg bg-ink-950 p-3 font-mono text-xs text-paper-dim">
            <code>{["brew upgrade wenvara", t("status.daemon.outdatedOrInstaller"), "tovrik daemon restart"].join("\n")}</code>
          </pre>
        </>
      ) : (
        <>
          <h2 className="text-base font-semibold text-paper">{t("status.daemon.notRunning")}</h2>
          <p className="mt-2 text-sm text-paper-dim">
            {t("status.daemon.helpBeforeCode")}
            <code>tovrikd</code>
            {t("status.daemon.helpAfterCode")}
          </p>
          <pre className="mt-3 overflow-x-auto rounded-lg bg-ink-950 p-3 font-mono text-xs text-paper-dim">
            <code>{["tovrik install", t("status.daemon.orInstalled"), "tovrikd"].join("\n")}</code>
          </pre>
        </>
      )}
      <p className="mt-3 text-xs text-paper-faint">{t("status.daemon.autoDetect")}</p>
    </section>
  );
}
