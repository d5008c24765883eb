import { FileUp, LoaderCircle } from "lucide-react";
import { useEffect, useId, useRef } from "react";
import { useTranslate } from "../../../i18n";
import { onFileDrop } from "../../../lib/bridge";
import { openFileDialog } from "../../../lib/fileDialogs";
import type { ImportFormat } from "../../../lib/types";
import { IMPORT_FILE_EXTENSIONS, IMPORT_FORMATS } from "./importModel";
import { busyButton } from "../../../lib/busyButton";

export type FormatChoice = ImportFormat | "auto";

/** Choosing the export: the open dialog or a file dropped on the window, and its format. */
export function ImportPickStep({
  file,
  format,
  busy,
  onFile,
  onFormat,
  onPreview,
  onError,
}: {
  file: string | null;
  format: FormatChoice;
  busy: boolean;
  onFile: (path: string) => void;
  onFormat: (format: FormatChoice) => void;
  onPreview: () => void;
  onError: (error: unknown) => void;
}) {
  const t = useTranslate();
  const formatId = useId();
  const onFileRef = useRef(onFile);
  useEffect(() => {
    onFileRef.current = onFile;
  });

  // Drops count only while this step is on screen.
  useEffect(() => {
    let stop: (() => void) | null = null;
    let gone = false;
    onFileDrop((paths) => {
      const first = paths[0];
      if (first !== undefined) onFileRef.current(first);
    }).then(
      (unlisten) => {
        if (gone) unlisten();
        else stop = unlisten;
      },
      () => undefined, // without the shell there are no drops; the dialog still works
    );
    return () => {
      gone = true;
      stop?.();
    };
  }, []);

  const choose = () => {
    openFileDialog({
      title: t("import.pick.dialogTitle"),
      filters: [{ name: t("import.pick.filterName"), extensions: IMPORT_FILE_EXTENSIONS }],
    }).then((path) => {
      if (path !== null) onFile(path);
    }, onError);
  };

  return (
    <div className="flex flex-col gap-3">
      <p className="text-sm text-paper-dim">{t("import.pick.howto")}</p>
      <div className="flex flex-wrap items-center gap-3">
        <button type="button" className="btn-ghost" {...busyButton(busy)} onClick={choose}>
          <FileUp size={14} aria-hidden="true" />
          {t("import.pick.choose")}
        </button>
        <span className="text-xs text-paper-faint">{t("import.pick.drop")}</span>
      </div>
      {file !== null && <code className="break-all rounded bg-ink-800 px-2 py-1 font-mono text-xs text-paper">{file}</code>}
      <div className="flex flex-wrap items-end gap-3">
        <div className="field-label">
          <label htmlFor={formatId} className="field-label-text">
            {t("import.pick.format")}
          </label>
          <select id={formatId} className="field-control w-auto" value={format} onChange={(event) => onFormat(event.target.value as FormatChoice)}>
            <option value="auto">{t("import.pick.formatAuto")}</option>
            {IMPORT_FORMATS.map((value) => (
              <option key={value} value={value}>
                {t(`import.format.${value}`)}
              </option>
            ))}
          </select>
        </div>
        <button type="button" className="btn-primary" {...busyButton(busy, file === null)} onClick={onPreview}>
          {busy && <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />}
          {busy ? t("import.pick.analyzing") : t("import.pick.analyze")}
        </button>
      </div>
    </div>
  );
}
