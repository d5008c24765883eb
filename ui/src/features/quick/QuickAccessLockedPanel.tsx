import { ArrowRight, FingerprintPattern, KeyRound } from "lucide-react";
import { KeyholeMark } from "../../components/KeyholeMark";
import { useTranslate } from "../../i18n";
import { showMainWindowCmd } from "../../lib/commands";
import { useUnlock } from "../../lib/unlock";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { withBlurHold } from "./blurHold";
import { UnlockError } from "../../components/lock/UnlockError";
import { busyButton, busyField, busyForm } from "../../lib/busyButton";

/** Quick Access while the vault is locked: unlock here, or go to the main window. */
export function QuickAccessLockedPanel({ onOpenMain }: { onOpenMain?: () => void }) {
  const t = useTranslate();
  const { daemonReachable, refresh } = useVaultStatus();
  const unlock = useUnlock(refresh);
  const openMain = () => {
    if (onOpenMain) onOpenMain();
    else showMainWindowCmd().catch(() => undefined);
  };

  if (!daemonReachable) {
    return (
      <div className="quick-unlock">
        <KeyholeMark size={40} />
        <p className="text-sm text-bad">{t("quick.daemonDown")}</p>
        <button type="button" className="btn-secondary" onClick={openMain}>
          {t("quick.locked.openMain")}
        </button>
      </div>
    );
  }

  const { busy, passphrase } = unlock;
  return (
    <div className="quick-unlock">
      <KeyholeMark size={40} unlocking={unlock.success} />
      <h1 className="text-base font-semibold text-paper">{t("quick.locked.title")}</h1>
      <p className="text-sm text-paper-dim">{t("quick.locked.sub")}</p>
      <div className="flex w-full max-w-[20rem] flex-col gap-2">
        {unlock.showAutoUnlock && (
          <button
            type="button"
            className="btn-primary unlock-primary w-full"
            autoFocus
            {...busyButton(busy)}
            onClick={() => void withBlurHold(unlock.unlockBiometric)}
          >
            {unlock.autoKind === "biometrics" ? (
              <FingerprintPattern size={16} aria-hidden="true" />
            ) : (
              <KeyRound size={16} aria-hidden="true" />
            )}
            {unlock.autoLabel}
          </button>
        )}
        <form className="unlock-pass-row" {...busyForm(busy)} onSubmit={(event) => void unlock.unlockPassphrase(event)}>
          <input
            className="unlock-pass-input"
            type="password"
            autoFocus={!unlock.showAutoUnlock}
            placeholder={t("status.unlock.passphrasePlaceholder")}
            aria-label={t("status.unlock.passphraseLabel")}
            value={passphrase}
            {...busyField(busy, (event) => unlock.setPassphrase(event.target.value))}
          />
          <button
            type="submit"
            className="btn-secondary unlock-pass-go"
            aria-label={t("status.unlock.withPassphrase")}
            {...busyButton(busy, passphrase === "")}
          >
            <ArrowRight size={16} aria-hidden="true" />
          </button>
        </form>
        <UnlockError error={unlock.error} isUserAction={unlock.errorIsUserAction} />
      </div>
      <button type="button" className="btn-ghost text-xs" onClick={openMain}>
        {t("quick.locked.openMain")}
      </button>
    </div>
  );
}
