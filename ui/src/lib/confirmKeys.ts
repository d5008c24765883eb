import type { KeyboardEvent } from "react";

export interface ConfirmKeys {
  /** Whether the confirmation may go ahead now (its name typed, nothing under way). */
  canConfirm: boolean;
  onConfirm: () => void;
  onCancel: () => void;
}

/**
 * The keys of a confirmation drawn in place, answered as a confirm dialog answers them: Enter
 * confirms when it may, Escape cancels. A button keeps its own Enter (Cancel cancels). Both keys
 * are the confirmation's alone: the page around it (the workspace's Escape) never sees them.
 */
export function answerConfirmKeys(event: KeyboardEvent<HTMLElement>, { canConfirm, onConfirm, onCancel }: ConfirmKeys): void {
  if (event.nativeEvent.isComposing || event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
  if (event.key === "Escape") {
    event.preventDefault();
    event.stopPropagation();
    onCancel();
  } else if (event.key === "Enter" && !(event.target instanceof HTMLButtonElement)) {
    event.preventDefault();
    event.stopPropagation();
    if (canConfirm) onConfirm();
  }
}
