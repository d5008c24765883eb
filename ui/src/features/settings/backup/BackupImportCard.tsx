import { TriangleAlert, Upload } from "lucide-react";
import { useState } from "react";
import { SegmentedChoice } from "../../../components/SegmentedChoice";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { backupImport } from "../../../lib/commands";
import { openFileDialog } from "../../../lib/fileDialogs";
import type { BackupImportReport } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { SettingsCard } from "../SettingsCard";
import { BACKUP_EXTENSIONS, BACKUP_POLICIES, backupErrorText, importMissing, type BackupPolicy } from "./backupModel";
import { CardAction, FailureLine, SuccessLine } from "./cardParts";
import { PassphraseField } from "./PassphraseField";

export function BackupImportCard({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const [src, setSrc] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [policy, setPolicy] = useState<BackupPolicy>("fail");
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [report, setReport] = useState<BackupImportReport | null>(null);
  // A passphrase typed but not used holds every way out of the tab.
  const hold = useLeaveHold(passphrase !== "", () => setPassphrase(""));

  const choose = () => {
    openFileDialog({
      title: t("settings.backup.import.dialogTitle"),
      filters: [{ name: t("settings.backup.export.filterName"), extensions: BACKUP_EXTENSIONS }],
    }).then(
      (path) => {
        if (path !== null) setSrc(path);
      },
      (failure: unknown) => setError(backupErrorText(failure, t)),
    );
  };

  const missing = importMissing(src, passphrase);

  const run = () => {
    if (busy || missing.length > 0) return;
    setBusy(true);
    setError(null);
    setReport(null);
    backupImport({ src, backupPassphrase: passphrase, onConflict: policy, reason: t("settings.backup.import.reason") }).then(
      (result) => {
        setBusy(false);
        setReport(result);
        setPassphrase("");
        onChanged();
      },
    ).catch(
      (failure: unknown) => {
        setBusy(false);
        setError(backupErrorText(failure, t));
      },
    );
  };

  const policyLabel = t("settings.backup.import.collisionLabel");
  return (
    <SettingsCard icon={Upload} title={t("settings.backup.import.title")} help={t("settings.backup.import.help")} onBlur={hold.onBlur}>
      <div className="field-label">
        <span className="field-label-text">{t("settings.backup.import.srcLabel")}</span>
        <div className="flex gap-2">
          <input readOnly aria-label={t("settings.backup.import.srcLabel")} className="field-control flex-1 font-mono" value={src} />
          <button type="button" className="btn-ghost" onClick={choose}>
            {t("settings.backup.export.choose")}
          </button>
        </div>
      </div>
      <PassphraseField label={t("settings.backup.import.passLabel")} value={passphrase} onChange={setPassphrase} />
      <div className="field-label">
        <span className="field-label-text">{policyLabel}</span>
        <SegmentedChoice
          label={policyLabel}
          value={policy}
          options={BACKUP_POLICIES.map((value) => ({ value, label: t(`settings.backup.import.policy.${value}`) }))}
          onChange={setPolicy}
        />
        <p className={`flex items-center gap-1.5 text-xs ${policy === "overwrite" ? "text-warn" : "text-paper-faint"}`}>
          {policy === "overwrite" && <TriangleAlert size={12} aria-hidden="true" />}
          {t(`settings.backup.import.policyHelp.${policy}`)}
        </p>
      </div>
      <LeaveQuestion hold={hold} />
      <CardAction label={t("settings.backup.import.cta")} busyLabel={t("settings.backup.import.busy")} busy={busy} missing={missing} onClick={run} />
      {report !== null && <SuccessLine>{t("settings.backup.import.report", { ...report })}</SuccessLine>}
      <FailureLine text={error} />
    </SettingsCard>
  );
}
