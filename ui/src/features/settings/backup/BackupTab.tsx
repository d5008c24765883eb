import { Lock } from "lucide-react";
import { useState } from "react";
import { useNavigate } from "react-router";
import { useTranslate } from "../../../i18n";
import { SettingsCard } from "../SettingsCard";
import { BackupExportCard } from "./BackupExportCard";
import { BackupImportCard } from "./BackupImportCard";
import { ImportWizard } from "./ImportWizard";
import { PassphraseRotateCard } from "./PassphraseRotateCard";

/** Moving secrets into or out of the vault in bulk; `unlocked` is null until the status is known. */
export function BackupTab({ unlocked, onChanged }: { unlocked: boolean | null; onChanged: () => void }) {
  const t = useTranslate();
  const navigate = useNavigate();
  // A rotation locks the vault; its card stays until it has sent the user to the unlock screen.
  const [rotated, setRotated] = useState(false);
  if (unlocked === null) return <p className="text-sm text-paper-dim">{t("settings.backup.checking")}</p>;
  if (!unlocked && !rotated) {
    return (
      <SettingsCard icon={Lock} title={t("settings.backup.locked.title")} help={t("settings.backup.locked.help")}>
        <div>
          <button type="button" className="btn-primary" onClick={() => void navigate("/", { replace: true })}>
            {t("settings.backup.locked.cta")}
          </button>
        </div>
      </SettingsCard>
    );
  }
  return (
    <div className="flex flex-col gap-4">
      <ImportWizard onChanged={onChanged} />
      <p className="text-sm text-paper-dim">{t("settings.backup.intro")}</p>
      <BackupExportCard onChanged={onChanged} />
      <BackupImportCard onChanged={onChanged} />
      <PassphraseRotateCard
        onChanged={() => {
          setRotated(true);
          onChanged();
        }}
      />
    </div>
  );
}
