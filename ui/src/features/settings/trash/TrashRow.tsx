import { ShieldAlert, Trash2, Undo2 } from "lucide-react";
import { memo, type ReactNode } from "react";
import { useI18n } from "../../../i18n";
import { formatDateTime } from "../../../lib/dates";
import { answerConfirmKeys } from "../../../lib/confirmKeys";
import { useFocusPlace } from "../../../lib/focusKeeper";
import type { PurgeText, PurgeTone } from "./purgeText";
import { trashRowPlace } from "./trashRowPlace";
import { busyButton } from "../../../lib/busyButton";

const TONE_CLASS = { normal: "", soon: "text-amber-400", pending: "text-bad" } as const;

export interface TrashRowProps {
  name: string;
  scope: string | null;
  deletedAt: string | null;
  /** How its purge date reads, as `purgeText` gives it. */
  purgeKey: PurgeText["key"];
  purgeDays: number | undefined;
  purgeTone: PurgeTone;
  busy: boolean;
  /** Its purge confirmation is open. */
  open: boolean;
  /** The name typed into the open confirmation; empty on every other row, so typing redraws one row. */
  typed: string;
  onRestore: (name: string) => Promise<void>;
  onOpenConfirm: (name: string) => void;
  onType: (typed: string) => void;
  onPurge: (name: string, typed: string) => Promise<void>;
  onCancel: () => void;
}

/**
 * A row's place in the list: its position told to screen readers, which only the rows near the
 * screen are drawn, and its name for the focus keeper. Its content is drawn apart, so a row that
 * only moves (one before it gone) is not drawn again.
 */
export function TrashRowItem({
  name,
  position,
  count,
  open,
  children,
}: {
  name: string;
  position: number;
  count: number;
  /** Its confirmation is open: it is taller than the others. */
  open: boolean;
  children: ReactNode;
}) {
  const placeRef = useFocusPlace<HTMLLIElement>(trashRowPlace(name));
  return (
    <li
      ref={placeRef}
      data-trash-row={name}
      data-open={open ? "" : undefined}
      aria-posinset={position + 1}
      aria-setsize={count}
      className="card flex flex-col gap-2 p-3"
    >
      {children}
    </li>
  );
}

/**
 * One trashed secret's content. Every prop is a value or a callback the list keeps stable, so a
 * change to one row (its confirmation opened, it busy, it gone after a poll) redraws that row only.
 */
export const TrashRow = memo(function TrashRow({
  name,
  scope,
  deletedAt,
  purgeKey,
  purgeDays,
  purgeTone,
  busy,
  open,
  typed,
  onRestore,
  onOpenConfirm,
  onType,
  onPurge,
  onCancel,
}: TrashRowProps) {
  const { t, locale } = useI18n();
  return (
    <>
      <div className="flex items-center gap-3">
        <div className="min-w-0 flex-1">
          <p className="truncate font-mono text-sm text-paper">
            {name}
            {scope ? <span className="text-paper-dim"> [{scope}]</span> : null}
          </p>
          <p className="text-xs text-paper-dim">
            {deletedAt ? t("trash.deletedAt", { when: formatDateTime(deletedAt, locale) }) : t("trash.deletedAtUnknown")}
            {" · "}
            <span data-purge-tone={purgeTone} className={TONE_CLASS[purgeTone]}>
              {t(purgeKey, purgeDays === undefined ? undefined : { days: purgeDays })}
            </span>
          </p>
        </div>
        <button
          type="button"
          className="btn-secondary inline-flex items-center gap-1.5 text-sm"
          data-trash-action="restore"
          {...busyButton(busy, open)}
          onClick={() => void onRestore(name)}
        >
          <Undo2 size={14} aria-hidden="true" />
          {t("trash.restore")}
        </button>
        {!open && (
          <button
            type="button"
            className="btn-ghost inline-flex items-center gap-1.5 text-sm text-bad"
            data-trash-action="purge"
            {...busyButton(busy)}
            onClick={() => onOpenConfirm(name)}
          >
            <ShieldAlert size={14} aria-hidden="true" />
            {t("trash.purgeNow")}
          </button>
        )}
      </div>
      {open && (
        <div
          className="flex flex-col gap-2 border-t border-ink-700 pt-2"
          onKeyDown={(event) =>
            answerConfirmKeys(event, { canConfirm: !busy && typed === name, onConfirm: () => void onPurge(name, typed), onCancel })
          }
        >
          <p className="text-sm text-paper-dim">
            {t("trash.confirm.beforeName")} <code className="font-mono text-paper">{name}</code>{" "}
            {t("trash.confirm.afterName")}
          </p>
          <div className="flex gap-2">
            <input
              className="field-control flex-1 font-mono"
              aria-label={t("trash.confirm.beforeName")}
              placeholder={name}
              value={typed}
              autoFocus
              autoComplete="off"
              spellCheck={false}
              onChange={(e) => onType(e.target.value)}
            />
            <button
              type="button"
              className="btn-danger inline-flex items-center gap-1.5 text-sm"
              {...busyButton(busy, typed !== name)}
              onClick={() => void onPurge(name, typed)}
            >
              <Trash2 size={14} aria-hidden="true" />
              {t("trash.purgePermanently")}
            </button>
            <button type="button" className="btn-ghost text-sm" onClick={onCancel}>
              {t("common.cancel")}
            </button>
          </div>
        </div>
      )}
    </>
  );
});
