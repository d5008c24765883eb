import { LoaderCircle, RefreshCw } from "lucide-react";
import { useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { useTranslate } from "../../../i18n";
import { busyButton } from "../../../lib/busyButton";
import { restartDaemon } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { toast } from "../../../lib/toast";
import { ErrorLine, SettingsCard } from "../SettingsCard";

export function RestartDaemonCard() {
  const t = useTranslate();
  const [asking, setAsking] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const restart = () => {
    setAsking(false);
    setBusy(true);
    setError(null);
    restartDaemon().then(
      () => {
        setBusy(false);
        toast.success(t("settings.security.daemon.toast"));
      },
    ).catch(
      (failure: unknown) => {
        setBusy(false);
        setError(errorText(failure));
      },
    );
  };

  return (
    <SettingsCard icon={RefreshCw} title={t("settings.security.daemon.title")} help={t("settings.security.daemon.help")}>
      <div>
        {/* The confirmation gives the focus back to it while the restart runs. */}
        <button type="button" className="btn-secondary inline-flex items-center gap-2" {...busyButton(busy)} onClick={() => setAsking(true)}>
          {busy && <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />}
          {busy ? t("settings.security.daemon.restarting") : t("settings.security.daemon.restartNow")}
        </button>
      </div>
      <ErrorLine text={error} />
      <ConfirmDialog
        open={asking}
        destructive
        title={t("settings.security.daemon.confirm.title")}
        body={t("settings.security.daemon.confirm.body")}
        confirmLabel={t("settings.security.daemon.title")}
        onCancel={() => setAsking(false)}
        onConfirm={restart}
      />
    </SettingsCard>
  );
}
