import { Lock, LockOpen } from "lucide-react";
import { useState } from "react";
import { SkeletonRows } from "../../components/SkeletonRows";
import { DaemonHelpCard } from "../../components/lock/DaemonHelpCard";
import { useTranslate } from "../../i18n";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { Dashboard } from "./Dashboard";
import { busyButton } from "../../lib/busyButton";

export function StatusPage() {
  const t = useTranslate();
  const { status, daemonReachable, lock } = useVaultStatus();
  const [locking, setLocking] = useState(false);

  let body;
  if (status === null) {
    body = <SkeletonRows rows={4} />;
  } else if (!daemonReachable) {
    body = <DaemonHelpCard />;
  } else {
    const unlocked = status.unlocked;
    const runLock = () => {
      setLocking(true);
      // A failed lock is not reported here: the status that follows tells the truth.
      lock()
        .catch(() => undefined)
        .finally(() => setLocking(false));
    };
    body = (
      <>
        <header className="flex flex-col gap-1">
          <h1 className="text-xl font-semibold text-paper">{t("nav.status")}</h1>
          <p className="text-sm text-paper-dim">{t("status.page.subtitle")}</p>
        </header>
        <section className="card flex items-center gap-4 p-4">
          {unlocked ? (
            <LockOpen size={28} className="flex-none text-good" aria-hidden="true" />
          ) : (
            <Lock size={28} className="flex-none text-paper-faint" aria-hidden="true" />
          )}
          <div className="min-w-0 flex-1">
            <p className="text-[11px] font-semibold tracking-wider text-paper-faint uppercase">{t("status.vault.label")}</p>
            <p className="text-base font-semibold text-paper">{t(unlocked ? "status.vault.unlocked" : "status.vault.locked")}</p>
            <p className="truncate font-mono text-xs text-paper-faint" title={status.vault_path}>
              {status.vault_path}
            </p>
          </div>
          {unlocked && (
            <button type="button" className="btn-ghost flex items-center gap-1.5 px-3 py-1.5 text-sm" {...busyButton(locking)} onClick={runLock}>
              <Lock size={14} aria-hidden="true" />
              {t("status.vault.lock")}
            </button>
          )}
        </section>
        {unlocked && <Dashboard />}
      </>
    );
  }

  return (
    <main data-screen="StatusPage" className="mx-auto flex w-full max-w-4xl flex-col gap-4 overflow-y-auto p-6">
      {body}
    </main>
  );
}
