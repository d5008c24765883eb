import { ArrowRight, FingerprintPattern, KeyRound } from "lucide-react";
import { useTranslate } from "../../i18n";
import { useUnlock } from "../../lib/unlock";
import { KeyholeMark } from "../KeyholeMark";
import { UnlockError } from "./UnlockError";

/** The unlock form: the stored-passphrase button when one is stored, and the passphrase field. */
export function UnlockScreen({ onUnlocked }: { onUnlocked: () => unknown }) {
  const t = useTranslate();
  const unlock = useUnlock(onUnlocked);
  const { busy, passphrase } = unlock;
  const canSubmit = !busy && passphrase !== "";

  const input = (
    <input
      className="unlock-pass-input"
      type="password"
      autoFocus={!unlock.showAutoUnlock}
      placeholder={t("status.unlock.passphrasePlaceholder")}
      aria-label={t("status.unlock.passphraseLabel")}
      disabled={busy}
      value={passphrase}
      onChange={(event) => unlock.setPassphrase(event.target.value)}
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
            disabled={busy}
            onClick={() => void unlock.unlockBiometric()}
          >
            {unlock.autoKind === "biometrics" ? (
              <FingerprintPattern size={16} aria-hidden="true" />
            ) : (
              <KeyRound size={16} aria-hidden="true" />
            )}
            {unlock.autoLabel}
          </button>
          <form className="unlock-pass-row" onSubmit={(event) => void unlock.unlockPassphrase(event)}>
            {input}
            <button
              type="submit"
              className="btn-secondary unlock-pass-go"
              aria-label={t("status.unlock.withPassphrase")}
              disabled={!canSubmit}
            >
              <ArrowRight size={16} aria-hidden="true" />
            </button>
          </form>
        </div>
      ) : (
        <form className="unlock-actions" onSubmit={(event) => void unlock.unlockPassphrase(event)}>
          {input}
          <button type="submit" className="btn-primary unlock-primary" disabled={!canSubmit}>
            <KeyRound size={16} aria-hidden="true" />
            {t("status.unlock.withPassphrase")}
          </button>
        </form>
      )}
      <UnlockError error={unlock.error} isUserAction={unlock.errorIsUserAction} />
    </div>
  );
}
