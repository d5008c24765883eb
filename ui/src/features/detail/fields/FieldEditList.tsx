import { GripVertical, Trash2, Undo2 } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { useTranslate } from "../../../i18n";
import { secretPlaceholder } from "../../../lib/fields";
import { fieldKindLabelKey, fieldKinds, normaliseFieldId } from "../../../lib/templates";
import type { FieldKind } from "../../../lib/types";
import { clashingNames, draftName, moveDraft, type FieldDraft } from "../fieldPlan";
import { busyButton, busyField } from "../../../lib/busyButton";

export interface FieldEditListProps {
  secretName: string;
  drafts: readonly FieldDraft[];
  onChange: (drafts: FieldDraft[]) => void;
  /** Their save runs: the rows say so and take no change until it is done. */
  busy: boolean;
}

/** The fields as editable rows: renamed, retyped, relabelled, removed and reordered. */
export function FieldEditList({ secretName, drafts, onChange, busy }: FieldEditListProps) {
  const t = useTranslate();
  const [dragging, setDragging] = useState<number | null>(null);
  const [announcement, setAnnouncement] = useState("");
  // The grip just moved with the keyboard: it takes the focus once, as it lands, and never again
  // on a later change (typing in a label, a removal).
  const movedGrip = useRef<number | null>(null);
  const grips = useRef(new Map<number, HTMLButtonElement>());
  const clashes = clashingNames(drafts);

  useEffect(() => {
    if (movedGrip.current === null) return;
    grips.current.get(movedGrip.current)?.focus();
    movedGrip.current = null;
  }, [drafts]);

  const update = (index: number, patch: Partial<FieldDraft>) =>
    onChange(drafts.map((d, i) => (i === index ? { ...d, ...patch } : d)));

  const moveByKey = (index: number, to: number) => {
    if (to < 0 || to >= drafts.length) return;
    const moved = drafts[index] as FieldDraft;
    onChange(moveDraft(drafts, index, to));
    movedGrip.current = moved.startIndex;
    const label = moved.label.trim() !== "" ? moved.label.trim() : draftName(moved);
    setAnnouncement(t("secrets.fields.reordered", { field: label, position: to + 1, total: drafts.length }));
  };

  return (
    <div className="field-edit-list">
      <p className="field-edit-hint">{t("secrets.fields.editHelp")}</p>
      {drafts.map((draft, index) => {
        const name = draftName(draft);
        return (
          <div
            key={draft.startIndex}
            className={`field-edit-row${draft.removed ? " field-edit-removed" : ""}`}
            data-draft={draft.original}
            data-dragging={dragging === draft.startIndex ? "" : undefined}
            onDragOver={(event) => {
              if (dragging !== null) event.preventDefault();
            }}
            onDragEnter={() => {
              if (dragging === null) return;
              const from = drafts.findIndex((d) => d.startIndex === dragging);
              if (from !== index && from >= 0) onChange(moveDraft(drafts, from, index));
            }}
            onDrop={(event) => {
              event.preventDefault();
              setDragging(null);
            }}
          >
            <button
              type="button"
              className="field-grip"
              draggable={!busy}
              {...busyButton(busy)}
              aria-label={t("secrets.fields.reorderAria")}
              title={t("secrets.fields.reorderTitle")}
              ref={(node) => {
                if (node) grips.current.set(draft.startIndex, node);
                else grips.current.delete(draft.startIndex);
              }}
              onDragStart={(event) => {
                event.dataTransfer?.setData("text/plain", name);
                setDragging(draft.startIndex);
              }}
              onDragEnd={() => setDragging(null)}
              onKeyDown={(event) => {
                if (event.key === "ArrowUp" || event.key === "ArrowDown") {
                  event.preventDefault();
                  if (!busy) moveByKey(index, index + (event.key === "ArrowUp" ? -1 : 1));
                }
              }}
            >
              <GripVertical size={14} aria-hidden="true" />
            </button>
            <div className="field-edit-inputs">
              <input
                className="field-control"
                aria-label={t("secrets.fields.labelLabel")}
                maxLength={128}
                placeholder={draft.slug}
                value={draft.label}
                disabled={draft.removed}
                {...busyField(busy, (event) => update(index, { label: event.target.value }))}
              />
              <input
                className="field-control font-mono"
                aria-label={t("secrets.fields.slugLabel")}
                value={draft.slug}
                disabled={draft.removed}
                spellCheck={false}
                autoCapitalize="off"
                {...busyField(busy, (event) => update(index, { slug: normaliseFieldId(event.target.value) }))}
              />
              <select
                className="field-control"
                aria-label={t("secrets.fields.kindLabel")}
                value={draft.kind}
                disabled={draft.removed}
                {...busyField(busy, (event) => update(index, { kind: event.target.value as FieldKind }))}
              >
                {fieldKinds.map((k) => (
                  <option key={k} value={k}>
                    {t(fieldKindLabelKey(k))}
                  </option>
                ))}
              </select>
              <p className="field-edit-ref">
                {t("secrets.fields.resolvesAs")} <code>{secretPlaceholder(secretName, name)}</code>
              </p>
              {!draft.removed && clashes.has(name) && (
                <p className="field-error" role="alert">
                  {t("secrets.fields.nameTaken")}
                </p>
              )}
              {draft.removed && <p className="field-help">{t("secrets.fields.markedForRemoval")}</p>}
            </div>
            <button
              type="button"
              className="field-edit-delete"
              aria-pressed={draft.removed}
              title={t(draft.removed ? "secrets.fields.undoRemove" : "secrets.fields.removeTitle")}
              aria-label={t(draft.removed ? "secrets.fields.undoRemove" : "secrets.fields.removeTitle")}
              {...busyButton(busy)}
              onClick={() => update(index, { removed: !draft.removed })}
            >
              {draft.removed ? <Undo2 size={14} aria-hidden="true" /> : <Trash2 size={14} aria-hidden="true" />}
            </button>
          </div>
        );
      })}
      <div className="sr-only" aria-live="polite">
        {announcement}
      </div>
    </div>
  );
}
