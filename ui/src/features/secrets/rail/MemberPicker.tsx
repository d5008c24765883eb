import { memo, useRef, useState, type FocusEvent, type ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { drawRuns, useScrollWindow, windowedRuns } from "../../../lib/windowedRows";

/** Every option is this tall (h-6), so the scrolled list knows where each one is. */
const OPTION_HEIGHT = 24;
/** The list's height (max-h-48) until it is measured. */
const LIST_HEIGHT = 192;

/** One secret of the picker; drawn again only when its own state changes. */
const MemberOption = memo(function MemberOption({
  name,
  position,
  picked,
  viaAnchor,
  onToggle,
}: {
  name: string;
  position: number;
  picked: boolean;
  viaAnchor: boolean;
  onToggle: (name: string) => void;
}) {
  const t = useTranslate();
  return (
    <label className="flex h-6 flex-none items-center gap-2 text-sm" data-position={position}>
      <input type="checkbox" checked={picked} onChange={() => onToggle(name)} />
      <span className="truncate font-mono">{name}</span>
      {!picked && viaAnchor && <span className="flex-none text-xs text-paper-faint">{t("create.space.include.viaAnchor")}</span>}
    </label>
  );
});

function positionOf(target: EventTarget | null): number | null {
  const option = target instanceof Element ? target.closest<HTMLElement>("[data-position]") : null;
  return option ? Number(option.dataset.position) : null;
}

/**
 * The secrets a space may include by hand, drawn only near the scrolled window and the focus: a
 * vault of thousands opens the editor and toggles a member at the cost of the options on screen.
 */
export function MemberPicker({
  names,
  picked,
  viaAnchor,
  onToggle,
}: {
  names: readonly string[];
  picked: ReadonlySet<string>;
  viaAnchor: ReadonlySet<string>;
  onToggle: (name: string) => void;
}) {
  const t = useTranslate();
  const scroller = useRef<HTMLDivElement>(null);
  const { scrollTop, viewport, overscan, onScroll } = useScrollWindow(scroller, OPTION_HEIGHT, LIST_HEIGHT);
  const [focused, setFocused] = useState<number | null>(null);
  const runs = windowedRuns({ count: names.length, rowHeight: OPTION_HEIGHT, scrollTop, viewport, overscan, focused });

  const body = drawRuns<ReactNode>(
    runs,
    names.length,
    (position) => {
      const name = names[position];
      if (name === undefined) return null;
      return <MemberOption key={name} name={name} position={position} picked={picked.has(name)} viaAnchor={viaAnchor.has(name)} onToggle={onToggle} />;
    },
    (key, options) => <div key={key} aria-hidden="true" className="flex-none" style={{ height: options * OPTION_HEIGHT }} />,
  );

  return (
    <div
      ref={scroller}
      onScroll={onScroll}
      onFocus={(event: FocusEvent) => setFocused(positionOf(event.target))}
      onBlur={(event: FocusEvent<HTMLElement>) => {
        if (!event.currentTarget.contains(event.relatedTarget)) setFocused(null);
      }}
      className="flex max-h-48 flex-col overflow-y-auto"
      data-testid="space-include-list"
    >
      {names.length === 0 && <p className="field-help">{t("create.space.include.empty")}</p>}
      {body}
    </div>
  );
}
