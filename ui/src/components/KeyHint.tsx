import type { ReactNode } from "react";

/** A key cap followed by what the key does. */
export function KeyHint({ keys, label }: { keys: ReactNode; label: ReactNode }) {
  return (
    <span className="quick-hint">
      <kbd className="quick-kbd">{keys}</kbd>
      {label}
    </span>
  );
}
