import { createElement } from "react";
import { kindBadgeStyle } from "../lib/kindBadges";
import { kindIcon } from "../lib/templates";

/** A square tile with a kind's icon in the kind's colours. */
export function KindIcon({ kind, size = 28, title }: { kind: string | null | undefined; size?: number; title?: string }) {
  const style = kindBadgeStyle(kind);
  const labelled = title !== undefined && title !== "";
  return (
    <span
      className="kind-icon-tile"
      style={{
        display: "inline-flex",
        alignItems: "center",
        justifyContent: "center",
        flexShrink: 0,
        width: size,
        height: size,
        background: style.background,
        color: style.foreground,
      }}
      {...(labelled ? { title, "aria-label": title, role: "img" } : { "aria-hidden": true })}
    >
      {createElement(kindIcon(kind), { size: Math.round(size * 0.52), "aria-hidden": true })}
    </span>
  );
}
