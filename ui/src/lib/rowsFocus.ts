// Where the focus goes from a button that goes with what it did in a list of rows: a button that
// adds a row (gone, or disabled once its inputs are emptied) to the new row, the last; a removed
// row's button to the next row, else the previous, else the part's `fallback`.
import { canTakeFocus, firstFocusable, type FocusTarget } from "./focusKeeper";

export interface RowsShape {
  /** The part that holds the rows and the buttons that add them. */
  part: string;
  /** One row. */
  row: string;
  /** Where the focus goes when the part has no row left to take it. */
  fallback: (part: Element) => Element | null | undefined;
}

/** The focus plan of a part made of rows: a target for each place, tried once `focused` went. */
export function rowsFocusPlan(focused: Element, { part: partSelector, row: rowSelector, fallback }: RowsShape): FocusTarget[] {
  const part = focused.closest(partSelector);
  if (part === null) return [];
  const gone = () => !canTakeFocus(focused);
  const first = (element: Element | null | undefined) => (element?.isConnected ? firstFocusable(element) : null);
  const row = focused.closest(rowSelector);
  if (row === null || !part.contains(row)) return [() => (gone() ? first([...part.querySelectorAll(rowSelector)].at(-1)) : null)];
  const next = row.nextElementSibling?.matches(rowSelector) ? row.nextElementSibling : null;
  const previous = row.previousElementSibling?.matches(rowSelector) ? row.previousElementSibling : null;
  return [() => (gone() ? first(next) : null), () => (gone() ? first(previous) : null), () => (gone() ? fallback(part) : null)];
}
