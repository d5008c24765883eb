import { CircleCheck, LoaderCircle, Trash2, TriangleAlert } from "lucide-react";
import { Link } from "react-router";
import { useTranslate } from "../../../i18n";
import type { ImportReport } from "../../../lib/types";
import { importedSecretsLink, importFailedText } from "./importModel";
import { busyButton } from "../../../lib/busyButton";

export type ShredState = "idle" | "busy" | "done";

/** The commit's report, the failed rows and the offer to delete the export file. */
export function ImportDoneStep({
  result,
  file,
  shred,
  shredError,
  onShred,
  onAgain,
}: {
  result: ImportReport;
  file: string;
  shred: ShredState;
  shredError: string | null;
  onShred: () => void;
  onAgain: () => void;
}) {
  const t = useTranslate();
  const failed = result.failed.length;
  return (
    <div className="flex flex-col gap-3">
      <div className="flex flex-col gap-1">
        <p className="flex items-center gap-2 text-sm font-semibold text-good">
          <CircleCheck size={16} aria-hidden="true" />
          {t("import.done.title")}
        </p>
        <p className="text-sm text-paper-dim">
          {t("import.done.counts", { added: result.added, updated: result.updated, skipped: result.skipped, failed })}
        </p>
      </div>

      {failed > 0 && (
        <div className="flex flex-col gap-1" data-testid="import-failed">
          <p className="text-sm font-semibold text-bad">{t("import.done.failedTitle")}</p>
          <ul className="flex flex-col gap-0.5 text-sm text-paper-dim">
            {result.failed.map((row, i) => (
              <li key={`${row.name}-${i}`}>
                <code className="font-mono text-paper">{row.name}</code>
                {" — "}
                {importFailedText(row.code, t)}
              </li>
            ))}
          </ul>
        </div>
      )}

      {result.added + result.updated > 0 && (
        <div>
          <Link className="btn-secondary" to={importedSecretsLink(result.tag)}>
            {t("import.done.view")}
          </Link>
        </div>
      )}

      {/* With failed rows the export is the only copy of those items, so it is not offered for deletion. */}
      {failed === 0 && (
        <div className="flex flex-col gap-2 rounded-md border border-warn/50 bg-warn/10 p-3" data-testid="import-shred">
          <p className="flex items-center gap-2 text-sm font-semibold text-warn">
            <TriangleAlert size={14} aria-hidden="true" />
            {t("import.done.deleteTitle")}
          </p>
          <p className="text-sm text-paper-dim">{t("import.done.deleteHelp")}</p>
          <code className="break-all font-mono text-xs text-paper">{file}</code>
          {shred === "done" ? (
            <p role="status" className="flex items-center gap-2 text-sm text-good">
              <CircleCheck size={14} aria-hidden="true" />
              {t("import.done.shredded")}
            </p>
          ) : (
            <div>
              <button type="button" className="btn-danger px-3 py-1.5 text-sm" {...busyButton(shred === "busy")} onClick={onShred}>
                {shred === "busy" ? <LoaderCircle size={14} className="animate-spin" aria-hidden="true" /> : <Trash2 size={14} aria-hidden="true" />}
                {shred === "busy" ? t("import.done.shredding") : t("import.done.shred")}
              </button>
            </div>
          )}
          {shredError !== null && (
            <p role="alert" className="text-sm text-bad">
              {shredError}
            </p>
          )}
          <p className="text-xs text-paper-faint">{t("import.done.shredNote")}</p>
        </div>
      )}

      <div>
        <button type="button" className="btn-ghost" onClick={onAgain}>
          {t("import.done.again")}
        </button>
      </div>
    </div>
  );
}
