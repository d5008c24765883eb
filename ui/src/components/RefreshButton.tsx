import { RefreshCw } from "lucide-react";
import { useState } from "react";
import { busyButton } from "../lib/busyButton";

export interface RefreshButtonProps {
  /**
   * The screen's plain load. A press runs it as the user's own refresh, which only this button
   * shows; the screen's other loads (polls, reloads after a change) call it directly and show nothing.
   */
  load: () => Promise<unknown>;
  /** True while the screen has nothing to show yet and its first load is on its way. */
  waiting?: boolean;
  className: string;
  /** The visible text; an icon-only button has none and is named by `label`. */
  text?: string;
  /** The visible text while refreshing, where the screen names that state. */
  busyText?: string;
  label?: string;
  title?: string;
}

/**
 * A Refresh button that runs the user's own refresh and keeps the focus while it works: it is
 * marked busy and unavailable and ignores presses instead of being disabled, which would drop the
 * focus to the page.
 */
export function RefreshButton({ load, waiting = false, className, text, busyText, label, title }: RefreshButtonProps) {
  const [refreshing, setRefreshing] = useState(false);
  const busy = refreshing || waiting;
  // A press while one runs (or while the first load is on its way) would only send the same load again.
  const press = async () => {
    setRefreshing(true);
    try {
      await load();
    } finally {
      setRefreshing(false);
    }
  };
  return (
    <button type="button" className={className} title={title} aria-label={label} {...busyButton(busy)} onClick={() => void press()}>
      <RefreshCw size={14} aria-hidden="true" className={busy ? "animate-spin" : undefined} />
      {busy && busyText !== undefined ? busyText : text}
    </button>
  );
}
