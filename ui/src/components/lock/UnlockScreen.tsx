import { ArrowRight, FingerprintPattern, KeyRound } from "lucide-react";
import { useTranslate } from "../../i18n";
import { useUnlock } from "../../lib/unlock";
import { KeyholeMark } from "../KeyholeMark";
import { UnlockError } from "./UnlockError";
import { busyButton, busyField, busyForm } from "../../lib/busyButton";

/** The unlock form: the stored-passphrase button when one is stored, and the passphrase field. */
export function UnlockScreen({ onUnlocked }: { onUnlocked: () => unknown }) {
  const t = useTranslate();
  const unlock = useUnlock(onUnlocked);
  const { busy, passphrase } = unlock;

  const input = (
    <input
      className="unlock-pass-input"
      type="password"
      autoFocus={!unlock.showAutoUnlock}
      placeholder={t("status.unlock.passphrasePlaceholder")}
      aria-label={t("status.unlock.passphraseLabel")}
      value={passphrase}
      {...busyField(busy, (event) => unlock.setPassphrase(event.target.value))}
    />
  );

  return (
    <div className="unlock-screen">
      <h1 className="sr-only">{t("status.vault.locked")}</h1>
      <KeyholeMark size={84} unlocking={unlock.success} />
      {unlock.showAutoUnlock ? (
        <div className="unlock-actions">
          <button
            type="button"
            className="btn-primary unlock-primary"
            autoFocus
            {...busyButton(busy)}
            onClick={() => void unlock.unlockBiometric()}
          >
            {unlock.autoKind === "biometrics" ? (
              <FingerprintPattern size={16} aria-hidden="true" />
            ) : (
              <KeyRound size={16} aria-hidden="true" />
            )}
            {unlock.autoLabel}
          </button>
          <form className="unlock-pass-row" {...busyForm(busy)} onSubmit={(event) => void unlock.unlockPassphrase(event)}>
            {input}
            <button
              type="submit"
              className="btn-secondary unlock-pass-go"
              aria-label={t("status.unlock.withPassphrase")}
              {...busyButton(busy, passphrase === "")}
            >
              <ArrowRight size={16} aria-hidden="true" />
            </button>
          </form>
        </div>
      ) : (
        <form className="unlock-actions" {...busyForm(busy)} onSubmit={(event) => void unlock.unlockPassphrase(event)}>
          {input}
          <button type="submit" className="btn-primary unlock-primary" {...busyButton(busy, passphrase === "")}>
            <KeyRound size={16} aria-hidden="true" />
            {t("status.unlock.withPassphrase")}
          </button>
        </form>
      )}
      <UnlockError error={unlock.error} isUserAction={unlock.errorIsUserAction} />
    </div>
  );
}
