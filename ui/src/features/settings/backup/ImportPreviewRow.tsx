import { memo } from "react";
import { KindIcon } from "../../../components/KindIcon";
import { useTranslate } from "../../../i18n";
import type { ImportPreviewItem } from "../../../lib/types";
import type { EffectiveRow, ImportChoice, ImportConflict } from "./importModel";

const MAX_FIELD_CHIPS = 4;

/** Every row is this tall, its message line kept even when empty, so a scrolled list knows where each row is. */
export const IMPORT_ROW_HEIGHT = 88;

const CONFLICT_COLOUR: Record<ImportConflict, string> = {
  none: "var(--color-good)",
  exists: "var(--color-warn)",
  trashed: "var(--color-bad)",
};

const CHOICE_LABEL: Record<ImportChoice, string> = {
  import: "import.action.add",
  update: "import.action.update",
  skip: "import.action.skip",
};

function messageOf(row: EffectiveRow): { key: string; className: string } | null {
  if (!row.valid) return { key: "import.preview.invalidName", className: "text-bad" };
  if (row.duplicate) return { key: "import.preview.duplicateName", className: "text-bad" };
  if (row.conflict !== "none" && row.choice === "skip") return { key: "import.preview.nameTaken", className: "text-warn" };
  return null;
}

function RowMessage({ row }: { row: EffectiveRow }) {
  const t = useTranslate();
  const message = messageOf(row);
  if (message === null) return null;
  const text = t(message.key);
  return (
    <p className={`truncate text-xs ${message.className}`} title={text}>
      {text}
    </p>
  );
}

/**
 * One item of the export: its proposed name (editable), its fields, its status and the action.
 * Drawn again only when its own row changes: the callbacks take the row's position.
 */
export const ImportPreviewRow = memo(function ImportPreviewRow({
  position,
  item,
  row,
  onName,
  onChoice,
}: {
  position: number;
  item: ImportPreviewItem;
  row: EffectiveRow;
  onName: (position: number, name: string) => void;
  onChoice: (position: number, choice: ImportChoice) => void;
}) {
  const t = useTranslate();
  const shownFields = item.fields.slice(0, MAX_FIELD_CHIPS);
  const more = item.fields.length - shownFields.length;
  const colour = CONFLICT_COLOUR[row.conflict];
  return (
    <tr
      data-row={item.index}
      data-position={position}
      aria-rowindex={position + 2}
      className="border-t border-ink-700 align-top"
      style={{ height: IMPORT_ROW_HEIGHT, opacity: row.choice === "skip" ? 0.55 : 1 }}
    >
      <td className="px-3 py-2">
        <div className="flex items-start gap-2">
          <KindIcon kind={item.kind} size={24} title={t(`secrets.add.kind.${item.kind}`)} />
          <div className="flex min-w-0 flex-1 flex-col gap-1">
            <input
              className={`field-control px-2 py-1 font-mono text-sm ${row.valid && !row.duplicate ? "" : "border-bad"}`}
              aria-label={t("import.preview.nameLabel", { title: item.title })}
              aria-invalid={!row.valid || row.duplicate}
              spellCheck={false}
              value={row.name}
              onChange={(event) => {
                // Upper-cased in place so the caret stays where the user is typing.
                const input = event.target;
                const { selectionStart, selectionEnd } = input;
                input.value = input.value.toUpperCase();
                if (selectionStart !== null && selectionEnd !== null) input.setSelectionRange(selectionStart, selectionEnd);
                onName(position, input.value);
              }}
            />
            <p className="truncate text-xs text-paper-faint">
              {t("import.preview.from", { title: item.title })}
              {item.folder !== null && ` · ${item.folder}`}
            </p>
            <div className="h-4">
              <RowMessage row={row} />
            </div>
          </div>
        </div>
      </td>
      <td className="hidden px-3 py-2 md:table-cell">
        {item.fields.length === 0 ? (
          <span className="text-xs text-paper-faint">{t("import.preview.noFields")}</span>
        ) : (
          <div className="flex max-h-[4.5rem] flex-wrap gap-1 overflow-hidden">
            {shownFields.map((field) => (
              <span key={field.slug} className="tag-chip font-mono" title={field.label ?? field.slug}>
                {field.slug}
              </span>
            ))}
            {more > 0 && <span className="tag-chip">+{more}</span>}
          </div>
        )}
      </td>
      <td className="px-3 py-2">
        <span
          className="inline-flex rounded-full px-2 py-0.5 text-xs font-medium"
          data-conflict={row.conflict}
          style={{ color: colour, background: `color-mix(in srgb, ${colour} 14%, transparent)` }}
        >
          {t(`import.conflict.${row.conflict}`)}
        </span>
      </td>
      <td className="px-3 py-2">
        <select
          className="field-control px-2 py-1 text-sm"
          aria-label={t("import.preview.col.action")}
          value={row.choice}
          onChange={(event) => onChoice(position, event.target.value as ImportChoice)}
        >
          {row.options.map((choice) => (
            <option key={choice} value={choice}>
              {t(CHOICE_LABEL[choice])}
            </option>
          ))}
        </select>
      </td>
    </tr>
  );
});
