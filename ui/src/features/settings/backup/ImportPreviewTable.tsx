import { useRef, useState, type FocusEvent, type ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import type { ImportPreviewItem } from "../../../lib/types";
import type { ImportPlan } from "./importPlan";
import { IMPORT_ROW_HEIGHT, ImportPreviewRow } from "./ImportPreviewRow";
import { drawRuns, useScrollWindow, windowedRuns } from "../../../lib/windowedRows";

/** The scroller's height (max-h-[28rem]) until it is measured. */
const SCROLLER_HEIGHT = 448;

function rowPosition(target: EventTarget | null): number | null {
  const row = target instanceof Element ? target.closest<HTMLElement>("tr[data-position]") : null;
  return row ? Number(row.dataset.position) : null;
}

/**
 * Rows of the scrolled-past or not yet reached part of the list, as space of their height. Its
 * cell spans the columns of the narrow layout, which has no fields column: a wider span would add
 * a column there.
 */
function Spacer({ rows }: { rows: number }) {
  if (rows <= 0) return null;
  return (
    <tr aria-hidden="true" style={{ height: rows * IMPORT_ROW_HEIGHT }}>
      <td colSpan={3} className="p-0" />
    </tr>
  );
}

/**
 * One row per previewed item, drawn only near the scrolled window and the focus: the cost of a
 * scroll or an edit is that of the rows on screen, whatever the export's size.
 */
export function ImportPreviewTable({ items, plan }: { items: readonly ImportPreviewItem[]; plan: ImportPlan }) {
  const t = useTranslate();
  const scroller = useRef<HTMLDivElement>(null);
  const { scrollTop, viewport, overscan, onScroll } = useScrollWindow(scroller, IMPORT_ROW_HEIGHT, SCROLLER_HEIGHT);
  const [focused, setFocused] = useState<number | null>(null);
  const runs = windowedRuns({ count: items.length, rowHeight: IMPORT_ROW_HEIGHT, scrollTop, viewport, overscan, focused });

  const onFocus = (event: FocusEvent) => setFocused(rowPosition(event.target));
  const onBlur = (event: FocusEvent<HTMLElement>) => {
    if (!event.currentTarget.contains(event.relatedTarget)) setFocused(null);
  };

  // The rows drawn, with the space of those left out before each run and after the last.
  const body = drawRuns<ReactNode>(
    runs,
    items.length,
    (position) => {
      const item = items[position];
      if (!item) return null;
      return <ImportPreviewRow key={item.index} position={position} item={item} row={plan.row(position)} onName={plan.setName} onChoice={plan.setChoice} />;
    },
    (key, rows) => <Spacer key={key} rows={rows} />,
  );

  return (
    <div ref={scroller} onScroll={onScroll} className="max-h-[28rem] scroll-pt-8 overflow-auto rounded-md border border-ink-700">
      <table className="w-full table-fixed text-left text-sm" aria-rowcount={items.length + 1}>
        <thead className="sticky top-0 z-10 bg-ink-800 text-xs text-paper-dim">
          <tr aria-rowindex={1}>
            <th className="px-3 py-2 font-medium">{t("import.preview.col.item")}</th>
            <th className="hidden w-[30%] px-3 py-2 font-medium md:table-cell">{t("import.preview.col.fields")}</th>
            <th className="w-28 px-3 py-2 font-medium">{t("import.preview.col.status")}</th>
            <th className="w-32 px-3 py-2 font-medium">{t("import.preview.col.action")}</th>
          </tr>
        </thead>
        <tbody onFocus={onFocus} onBlur={onBlur}>
          {body}
        </tbody>
      </table>
    </div>
  );
}
