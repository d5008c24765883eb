import { useLayoutEffect, useState, type FocusEvent, type ReactNode } from "react";
import type { SecretMeta } from "../../../lib/types";
import { drawRuns, usePageScrollWindow, windowedRuns } from "../../../lib/windowedRows";
import type { PurgeText } from "./purgeText";
import { TrashRow, TrashRowItem, type TrashRowProps } from "./TrashRow";

/** A closed row (62px, one line of name, one of dates) and the list's gap (gap-2), until measured. */
const ROW_PITCH = 70;
const ROW_GAP = 8;
/** The page's height until it is measured. */
const FALLBACK_HEIGHT = 900;

export interface TrashListRow {
  item: SecretMeta;
  purge: PurgeText;
}

type RowHandlers = Pick<TrashRowProps, "onRestore" | "onOpenConfirm" | "onType" | "onPurge" | "onCancel">;

/** The focused row: its name, and where it stood, for when a change takes it away. */
interface FocusedRow {
  name: string;
  position: number;
}

/**
 * Every closed row is as tall as the others at one width, though the width decides how often its
 * dates wrap: the pitch is read from the rows drawn whenever the list's size changes.
 */
function useRowPitch(list: HTMLElement | null): number {
  const [pitch, setPitch] = useState(ROW_PITCH);
  useLayoutEffect(() => {
    if (!list || typeof ResizeObserver === "undefined") return;
    const observer = new ResizeObserver(() => {
      const rows = [...list.querySelectorAll<HTMLElement>("[data-trash-row]:not([data-open])")];
      const heights = rows.map((row) => row.offsetHeight).filter((height) => height > 0);
      if (heights.length > 0) setPitch(Math.round(heights.reduce((sum, height) => sum + height, 0) / heights.length) + ROW_GAP);
    });
    observer.observe(list);
    return () => observer.disconnect();
  }, [list]);
  return pitch;
}

/**
 * The trashed secrets, drawn only near the part of the page on screen, the focused row (with its
 * neighbours, for Tab and for the focus's next place) and the row whose confirmation is open: the
 * cost of opening Trash is that of the rows on screen, however many there are.
 */
export function TrashList({
  rows,
  positions,
  working,
  confirming,
  typed,
  handlers,
}: {
  rows: readonly TrashListRow[];
  /** Each row's position by its secret's name. */
  positions: ReadonlyMap<string, number>;
  working: string | null;
  confirming: string | null;
  typed: string;
  handlers: RowHandlers;
}) {
  const [list, setList] = useState<HTMLUListElement | null>(null);
  const [focused, setFocused] = useState<FocusedRow | null>(null);
  const pitch = useRowPitch(list);
  const { scrollTop, viewport, overscan } = usePageScrollWindow(list, pitch, FALLBACK_HEIGHT);

  // A row gone (restored, purged, dropped by a poll) leaves its place to the row after it.
  const focusedAt = focused === null ? null : (positions.get(focused.name) ?? Math.min(focused.position, rows.length - 1));
  const open = confirming === null ? undefined : positions.get(confirming);
  const runs = windowedRuns({
    count: rows.length,
    rowHeight: pitch,
    scrollTop,
    viewport,
    overscan,
    focused: focusedAt,
    kept: open === undefined ? [] : [open],
  });

  const onFocus = (event: FocusEvent) => {
    const row = event.target instanceof Element ? event.target.closest<HTMLElement>("[data-trash-row]") : null;
    const name = row?.dataset.trashRow;
    const position = name === undefined ? undefined : positions.get(name);
    setFocused(name === undefined || position === undefined ? null : { name, position });
  };
  // A focus gone to the page's body (its row taken away) still holds its place.
  const onBlur = (event: FocusEvent<HTMLElement>) => {
    if (event.relatedTarget !== null && !event.currentTarget.contains(event.relatedTarget)) setFocused(null);
  };

  const body = drawRuns<ReactNode>(
    runs,
    rows.length,
    (position) => {
      const row = rows[position];
      if (!row) return null;
      const { item, purge } = row;
      const isOpen = confirming === item.name;
      return (
        <TrashRowItem key={item.name} name={item.name} position={position} count={rows.length} open={isOpen}>
          <TrashRow
            name={item.name}
            scope={item.scope}
            deletedAt={item.deleted_at}
            purgeKey={purge.key}
            purgeDays={purge.values?.days}
            purgeTone={purge.tone}
            busy={working === item.name}
            open={isOpen}
            typed={isOpen ? typed : ""}
            {...handlers}
          />
        </TrashRowItem>
      );
    },
    (key, count) => <li key={key} role="none" aria-hidden="true" style={{ height: count * pitch - ROW_GAP }} />,
  );

  return (
    <ul ref={setList} className="flex flex-col gap-2" onFocus={onFocus} onBlur={onBlur}>
      {body}
    </ul>
  );
}
