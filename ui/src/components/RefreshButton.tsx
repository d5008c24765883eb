import { RefreshCw } from "lucide-react";

export interface RefreshButtonProps {
  refreshing: boolean;
  onRefresh: () => void;
  className: string;
  /** The visible text; an icon-only button has none and is named by `label`. */
  text?: string;
  /** The visible text while refreshing, where the screen names that state. */
  busyText?: string;
  label?: string;
  title?: string;
}

/**
 * A Refresh button that keeps the focus while it works: it is marked busy and unavailable and
 * ignores presses instead of being disabled, which would drop the focus to the page.
 */
export function RefreshButton({ refreshing, onRefresh, className, text, busyText, label, title }: RefreshButtonProps) {
  return (
    <button
      type="button"
      className={className}
      title={title}
      aria-label={label}
      aria-disabled={refreshing ? "true" : undefined}
      onClick={() => {
        if (!refreshing) onRefresh();
      }}
    >
      <RefreshCw size={14} aria-hidden="true" className={refreshing ? "animate-spin" : undefined} />
      {refreshing && busyText !== undefined ? busyText : text}
    </button>
  );
}
