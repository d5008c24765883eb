import { KeyRound } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { rotatePassphrase } from "../../../lib/commands";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useManagedTimeouts } from "../../../lib/useManagedTimeouts";
import { SettingsCard } from "../SettingsCard";
import { backupErrorText, rotateMissing } from "./backupModel";
import { CardAction, FailureLine, SuccessLine } from "./cardParts";
import { NewPassphraseFields } from "./NewPassphraseFields";
import { useNewPassphrase } from "./useNewPassphrase";

/** How long the rotation's success stays on screen before the unlock screen. */
const UNLOCK_AFTER_ROTATION_MS = 1_200;

export function PassphraseRotateCard({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const navigate = useNavigate();
  const later = useManagedTimeouts();
  const pass = useNewPassphrase();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [rotated, setRotated] = useState(false);
  // A new passphrase typed but not set holds every way out of the tab.
  const hold = useLeaveHold(pass.passphrase !== "" || pass.confirm !== "", pass.clear);

  const missing = rotateMissing(pass.passphrase, pass.confirm);

  const run = () => {
    if (busy || missing.length > 0) return;
    setBusy(true);
    setError(null);
    rotatePassphrase({ newPassphrase: pass.passphrase, reason: t("settings.backup.rotate.reason") }).then(
      () => {
        setBusy(false);
        setRotated(true);
        pass.clear();
        onChanged();
        later(() => {
          void navigate("/", { replace: true });
        }, UNLOCK_AFTER_ROTATION_MS);
      },
    ).catch(
      (failure: unknown) => {
        setBusy(false);
        setError(backupErrorText(failure, t));
      },
    );
  };

  return (
    <SettingsCard
      icon={KeyRound}
      onBlur={hold.onBlur}
      title={t("settings.backup.rotate.title")}
      help={
        <>
          {t("settings.backup.rotate.warn.pre")}
          <code className="font-mono text-paper">tovrik install --force</code>
          {t("settings.backup.rotate.warn.post")}
        </>
      }
    >
      <NewPassphraseFields
        pass={pass}
        passLabel={t("settings.backup.rotate.passLabel")}
        confirmLabel={t("settings.backup.rotate.confirmLabel")}
      />
      <LeaveQuestion hold={hold} />
      <CardAction label={t("settings.backup.rotate.cta")} busyLabel={t("settings.backup.rotate.busy")} busy={busy} missing={missing} onClick={run} />
      {rotated && <SuccessLine>{t("settings.backup.rotate.ok")}</SuccessLine>}
      <FailureLine text={error} />
    </SettingsCard>
  );
}
