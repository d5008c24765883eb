// Where the focus goes when it loses a secret's row or the detail pane open beside it (the pane
// closed, or showing another secret): the row's own button while the row stays, else (the secret
// moved to the trash, its row gone) the next row's, else the previous row's, in the order the list
// showed when the focus came.
import { focusPlace, type FocusTarget } from "../../lib/focusKeeper";
import { secretRowPlace } from "./secretRowPlace";

/** How many rows on each side stand ready to take the focus of a row that went. */
const NEIGHBOURS = 10;

/** The button of the secret's row, while the row is drawn. */
export function secretRowButton(name: string | undefined): HTMLElement | null {
  const button = rowButton(name);
  return button instanceof HTMLElement ? button : null;
}

/** The button of a secret's row, while the row is drawn. */
export function rowButton(name: string | undefined): Element | null | undefined {
  return name === undefined ? null : focusPlace(secretRowPlace(name))?.querySelector(".secret-row-open");
}

/** The focus plan of the workspace: `names` are the rows shown, in their order, when the focus came. */
export function secretRowFocusPlan(focused: Element, names: readonly string[]): FocusTarget[] {
  const pane = focused.closest("[data-detail-pane]");
  const owner = pane?.getAttribute("data-detail-pane") ?? focused.closest("[data-secret]")?.getAttribute("data-secret");
  if (owner === null || owner === undefined) return [];
  // A focus lost inside a pane that still shows its secret stays in the pane (its neighbour there):
  // the row only takes it once the pane has closed or moved on to another secret.
  const paneLeft = () => pane === null || !pane.isConnected || pane.getAttribute("data-detail-pane") !== owner;
  // Looked up once the focus is lost: a Tab through the list costs no search of its rows.
  let others: string[] | null = null;
  const neighbour = (i: number) => {
    if (others === null) {
      const at = names.indexOf(owner);
      others = at < 0 ? [] : [...names.slice(at + 1, at + 1 + NEIGHBOURS), ...names.slice(Math.max(0, at - NEIGHBOURS), at).reverse()];
    }
    return others[i];
  };
  const gone = () => focusPlace(secretRowPlace(owner)) === undefined;
  return [() => (paneLeft() ? rowButton(owner) : null), ...Array.from({ length: 2 * NEIGHBOURS }, (_, i) => () => (gone() ? rowButton(neighbour(i)) : null))];
}
