import { Archive } from "lucide-react";
import { useEffect, useState } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { backupExport } from "../../../lib/commands";
import { downloadDir, joinPath, saveFileDialog } from "../../../lib/fileDialogs";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { SettingsCard } from "../SettingsCard";
import { BACKUP_EXTENSIONS, backupErrorText, defaultBackupName, exportMissing } from "./backupModel";
import { CardAction, FailureLine, SuccessLine } from "./cardParts";
import { NewPassphraseFields } from "./NewPassphraseFields";
import { useNewPassphrase } from "./useNewPassphrase";

interface Destination {
  path: string;
  /** Chosen in the save dialog, which already asked before replacing a file. */
  picked: boolean;
}

export function BackupExportCard({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const [dest, setDest] = useState<Destination>({ path: "", picked: false });
  const pass = useNewPassphrase();
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [written, setWritten] = useState<string | null>(null);
  // A passphrase typed but not used holds every way out of the tab.
  const hold = useLeaveHold(pass.passphrase !== "" || pass.confirm !== "", pass.clear);

  useEffect(() => {
    let live = true;
    downloadDir()
      .then((folder) => joinPath(folder, defaultBackupName()))
      .then(
        (path) => {
          if (live) setDest((current) => (current.path === "" ? { path, picked: false } : current));
        },
        () => undefined, // no default; the user chooses one
      );
    return () => {
      live = false;
    };
  }, []);

  const filters = [{ name: t("settings.backup.export.filterName"), extensions: BACKUP_EXTENSIONS }];

  const choose = () => {
    saveFileDialog({ title: t("settings.backup.export.dialogTitle"), defaultPath: dest.path || defaultBackupName(), filters }).then(
      (path) => {
        if (path !== null) setDest({ path, picked: true });
      },
      (failure: unknown) => setError(backupErrorText(failure, t)),
    );
  };

  const missing = exportMissing(dest.path, pass.passphrase, pass.confirm);

  const run = () => {
    if (busy || missing.length > 0) return;
    setBusy(true);
    setError(null);
    setWritten(null);
    const target = dest.path;
    // Only a destination the user picked may replace a file; the default one never does.
    backupExport({ dest: target, backupPassphrase: pass.passphrase, force: dest.picked, reason: t("settings.backup.export.reason") }).then(
      () => {
        setBusy(false);
        setWritten(target);
        // The dialog's replace question covered this export only; the next one must not replace it unasked.
        setDest((current) => (current.path === target ? { path: target, picked: false } : current));
        pass.clear();
        onChanged();
      },
    ).catch(
      (failure: unknown) => {
        setBusy(false);
        setError(backupErrorText(failure, t));
      },
    );
  };

  return (
    <SettingsCard icon={Archive} title={t("settings.backup.export.title")} help={t("settings.backup.export.help")} onBlur={hold.onBlur}>
      <div className="field-label">
        <span className="field-label-text">{t("settings.backup.export.destLabel")}</span>
        <div className="flex gap-2">
          <input
            readOnly
            aria-label={t("settings.backup.export.destLabel")}
            className="field-control flex-1 font-mono"
            placeholder={t("settings.backup.export.destPlaceholder")}
            value={dest.path}
          />
          <button type="button" className="btn-ghost" onClick={choose}>
            {t("settings.backup.export.choose")}
          </button>
        </div>
      </div>
      <NewPassphraseFields
        pass={pass}
        passLabel={t("settings.backup.export.passLabel")}
        confirmLabel={t("settings.backup.export.confirmLabel")}
      />
      <LeaveQuestion hold={hold} />
      <CardAction label={t("settings.backup.export.cta")} busyLabel={t("settings.backup.export.busy")} busy={busy} missing={missing} onClick={run} />
      {written !== null && <SuccessLine>{t("settings.backup.export.ok", { dest: written })}</SuccessLine>}
      <FailureLine text={error} />
    </SettingsCard>
  );
}
