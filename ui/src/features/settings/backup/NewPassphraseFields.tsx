import { Sparkles } from "lucide-react";
import { useTranslate } from "../../../i18n";
import { GeneratedPassphraseBox } from "./GeneratedPassphraseBox";
import { PassphraseField } from "./PassphraseField";
import type { NewPassphrase } from "./useNewPassphrase";

/** A new passphrase and its confirmation, with the generator and the box showing what it made. */
export function NewPassphraseFields({
  pass,
  passLabel,
  confirmLabel,
}: {
  pass: NewPassphrase;
  passLabel: string;
  confirmLabel: string;
}) {
  const t = useTranslate();
  return (
    <>
      <PassphraseField label={passLabel} value={pass.passphrase} onChange={pass.setPassphrase} meter />
      <PassphraseField
        label={confirmLabel}
        value={pass.confirm}
        onChange={pass.setConfirm}
        error={pass.mismatch ? t("settings.backup.mismatch") : null}
      />
      <div>
        <button type="button" className="btn-secondary" onClick={pass.generate}>
          <Sparkles size={14} aria-hidden="true" />
          {t("settings.backup.generate")}
        </button>
      </div>
      {pass.generated !== null && <GeneratedPassphraseBox value={pass.generated} />}
    </>
  );
}
