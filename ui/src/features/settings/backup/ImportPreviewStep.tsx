import { LoaderCircle, ShieldCheck } from "lucide-react";
import { useSyncExternalStore } from "react";
import { usePlural, useTranslate } from "../../../i18n";
import type { ImportPreview, SpaceWithMembers } from "../../../lib/types";
import type { ImportPlan } from "./importPlan";
import { ImportPreviewTable } from "./ImportPreviewTable";
import { busyButton } from "../../../lib/busyButton";

/** The review of a previewed export: summary, bulk actions, one row per item and the commit. */
export function ImportPreviewStep({
  preview,
  plan,
  spaces,
  spaceId,
  busy,
  onSpace,
  onCommit,
  onBack,
}: {
  preview: ImportPreview;
  plan: ImportPlan;
  spaces: SpaceWithMembers[];
  spaceId: string | null;
  busy: boolean;
  onSpace: (id: string | null) => void;
  onCommit: () => void;
  onBack: () => void;
}) {
  const t = useTranslate();
  const plural = usePlural();
  const { counts } = preview;
  // Drawn again on every change of the plan; the rows only where their own row changed.
  useSyncExternalStore(plan.subscribe, plan.version);
  const readiness = plan.readiness();

  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-col gap-1 text-sm">
        <p className="text-paper">{t("import.preview.detected", { format: t(`import.format.${preview.format_detected}`) })}</p>
        <p className="text-paper-dim">{plural("import.preview.ready", counts.total)}</p>
        {counts.conflicts > 0 && <p className="text-warn">{plural("import.preview.conflicts", counts.conflicts)}</p>}
        {counts.unsupported > 0 && <p className="text-paper-dim">{plural("import.preview.unsupported", counts.unsupported)}</p>}
        <p className="flex items-center gap-1.5 text-xs text-paper-faint">
          <ShieldCheck size={14} aria-hidden="true" />
          {t("import.preview.privacy")}
        </p>
      </div>

      <div className="flex flex-wrap items-center gap-2">
        <button type="button" className="btn-ghost" onClick={plan.importAll}>
          {t("import.preview.includeAll")}
        </button>
        <button
          type="button"
          className="btn-ghost"
          disabled={counts.conflicts === 0}
          onClick={plan.skipConflicts}
        >
          {t("import.preview.skipAllConflicts")}
        </button>
        <label className="ml-auto flex items-center gap-2 text-sm text-paper-dim">
          {t("import.preview.space")}
          <select className="field-control w-auto px-2 py-1" value={spaceId ?? ""} onChange={(event) => onSpace(event.target.value === "" ? null : event.target.value)}>
            <option value="">{t("import.preview.spaceNone")}</option>
            {spaces.map(({ space }) => (
              <option key={space.id} value={space.id}>
                {space.name}
              </option>
            ))}
          </select>
        </label>
      </div>

      <ImportPreviewTable items={preview.items} plan={plan} />
      <p className="text-xs text-paper-faint">{t("import.preview.tagNote", { tag: preview.import_tag })}</p>

      <div className="flex flex-wrap items-center gap-3">
        <button type="button" className="btn-primary" {...busyButton(busy, readiness.selected === 0 || readiness.blocked)} onClick={onCommit}>
          {busy && <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />}
          {busy ? t("import.run.busy") : plural("import.preview.commit", readiness.selected)}
        </button>
        {readiness.selected === 0 && <span className="text-xs text-paper-faint">{t("import.preview.nothing")}</span>}
        <button type="button" className="btn-ghost ml-auto" {...busyButton(busy)} onClick={onBack}>
          {t("import.preview.back")}
        </button>
      </div>
    </div>
  );
}
