import { Plus, X } from "lucide-react";
import type { Dispatch, SetStateAction } from "react";
import { useTranslate } from "../../i18n";
import { useFocusPlan } from "../../lib/focusKeeper";
import { rowsFocusPlan, type RowsShape } from "../../lib/rowsFocus";
import { fieldKindIcons, fieldKindLabelKey, fieldKinds, fieldInputFor, normaliseFieldId } from "../../lib/templates";
import type { FieldKind, SecretKind } from "../../lib/types/secret";
import { VALUE_INPUT } from "../../lib/valueInput";
import { newRowId, optionalFields, type FieldRow } from "./addModel";

export interface AddFieldRowsProps {
  kind: SecretKind;
  rows: FieldRow[];
  /** A save was tried: blank required rows show their message. */
  attempted: boolean;
  onChange: Dispatch<SetStateAction<FieldRow[]>>;
}

/**
 * A button that goes with what it did leaves the focus where that leads: an optional field's
 * button (gone once its row is added) to the new row, the last; a removed row's button to the
 * next row, else the previous, else the first button that adds a row.
 */
const FIELD_ROWS: RowsShape = {
  part: "section",
  row: "[data-row]",
  fallback: (section) => section.querySelector<HTMLElement>(":scope > div:last-child button"),
};

/** The new secret's fields: template rows, free rows, and buttons that add more. */
export function AddFieldRows({ kind, rows, attempted, onChange }: AddFieldRowsProps) {
  const t = useTranslate();
  const sectionRef = useFocusPlan<HTMLElement>((focused) => rowsFocusPlan(focused, FIELD_ROWS));
  const updateRow = (id: number, patch: Partial<FieldRow>) => onChange((all) => all.map((row) => (row.id === id ? { ...row, ...patch } : row)));
  return (
    <section ref={sectionRef} className="flex flex-col gap-2" aria-label={t("secrets.fields.title")}>
      <h3 className="font-semibold">{t("secrets.fields.title")}</h3>
      <p className="field-help">{t("secrets.add.fields.hint")}</p>
      {rows.map((row) => {
        const Icon = fieldKindIcons[row.kind];
        const rowMissing = attempted && row.required && row.value.trim() === "";
        const input = fieldInputFor(row.kind);
        return (
          <div key={row.id} className="flex flex-wrap items-center gap-2" data-row={row.slug}>
            <Icon size={14} aria-hidden="true" />
            {row.labelKey !== null ? (
              <span className="w-32 shrink-0 text-sm">
                {t(row.labelKey)}
                {row.required && (
                  <span className="text-bad" title={t("create.required")}>
                    {" *"}
                  </span>
                )}
              </span>
            ) : (
              <>
                <input
                  className="field-control w-32 font-mono"
                  aria-label={t("secrets.fields.slugLabel")}
                  placeholder={t("secrets.fields.namePlaceholder")}
                  value={row.slug}
                  onChange={(event) => updateRow(row.id, { slug: normaliseFieldId(event.target.value) })}
                />
                <select
                  className="field-control"
                  aria-label={t("secrets.fields.kindLabel")}
                  value={row.kind}
                  onChange={(event) => updateRow(row.id, { kind: event.target.value as FieldKind })}
                >
                  {fieldKinds.map((k) => (
                    <option key={k} value={k}>
                      {t(fieldKindLabelKey(k))}
                    </option>
                  ))}
                </select>
              </>
            )}
            <input
              className="field-control min-w-40 flex-1"
              type={input.type}
              inputMode={input.inputMode}
              aria-label={row.labelKey !== null ? t(row.labelKey) : t("secrets.fields.value")}
              aria-invalid={rowMissing}
              placeholder={row.kind === "url" ? "https://" : t("secrets.fields.value")}
              value={row.value}
              {...VALUE_INPUT}
              onChange={(event) => updateRow(row.id, { value: event.target.value })}
            />
            {(row.removable || row.labelKey === null) && (
              <button
                type="button"
                className="btn-icon"
                title={t("secrets.fields.removeTitle")}
                aria-label={t("secrets.fields.removeTitle")}
                onClick={() => onChange((all) => all.filter((r) => r.id !== row.id))}
              >
                <X size={14} aria-hidden="true" />
              </button>
            )}
            {rowMissing && row.labelKey !== null && (
              <p className="field-error w-full">{t("create.required.fieldMissing", { field: t(row.labelKey) })}</p>
            )}
          </div>
        );
      })}
      <div className="flex flex-wrap gap-2">
        {optionalFields(kind, rows).map((field) => (
          <button
            key={field.slug}
            type="button"
            className="btn-secondary"
            onClick={() =>
              onChange((all) => [
                ...all,
                { id: newRowId(), slug: field.slug, kind: field.kind, value: "", labelKey: field.labelKey, removable: true, required: false },
              ])
            }
          >
            <Plus size={12} aria-hidden="true" />
            {t(field.labelKey)}
          </button>
        ))}
        <button
          type="button"
          className="btn-secondary"
          onClick={() =>
            onChange((all) => [...all, { id: newRowId(), slug: "", kind: "password", value: "", labelKey: null, removable: true, required: false }])
          }
        >
          <Plus size={12} aria-hidden="true" />
          {t("secrets.fields.add")}
        </button>
      </div>
    </section>
  );
}
