import { useTranslate } from "../../i18n";
import type { ChangedElsewhere } from "../../lib/changedElsewhere";

/** Says that another client renamed or deleted the secret shown, and that what was typed is kept. */
export function ChangedElsewhereNotice({ change, name }: { change: ChangedElsewhere | null; name: string }) {
  const t = useTranslate();
  if (change === null) return null;
  return (
    <div role="alert" className="card border-warn/50 p-3 text-sm text-warn" data-changed-elsewhere={change.kind}>
      {change.kind === "renamed"
        ? t("secrets.detail.renamedElsewhere", { from: change.from, name })
        : t("secrets.detail.deletedElsewhere", { name })}
    </div>
  );
}
