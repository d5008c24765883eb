import { useRef, type KeyboardEvent } from "react";
import { useTranslate } from "../../i18n";

export type AddMode = "store" | "generate";

const MODES = [
  { mode: "store", titleKey: "secrets.add.mode.paste", detailKey: "secrets.add.mode.paste.detail" },
  { mode: "generate", titleKey: "secrets.add.mode.generate", detailKey: "secrets.add.mode.generate.detail" },
] as const;

/**
 * The two ways to give the value, drawn as two choice cards. It behaves as a radio group: one tab
 * stop on the chosen card, arrow keys move the choice, Home and End take the first and the last.
 */
export function ModeSwitch({ mode, onChange }: { mode: AddMode; onChange: (mode: AddMode) => void }) {
  const t = useTranslate();
  const choose = (next: AddMode) => {
    if (next !== mode) onChange(next);
  };
  const buttons = useRef<(HTMLButtonElement | null)[]>([]);
  const target = (key: string, index: number): number | null => {
    switch (key) {
      case "ArrowRight":
      case "ArrowDown":
        return (index + 1) % MODES.length;
      case "ArrowLeft":
      case "ArrowUp":
        return (index - 1 + MODES.length) % MODES.length;
      case "Home":
        return 0;
      case "End":
        return MODES.length - 1;
      default:
        return null;
    }
  };
  const onKeyDown = (event: KeyboardEvent, index: number) => {
    const next = target(event.key, index);
    if (next === null) return;
    event.preventDefault();
    choose(MODES[next]?.mode ?? mode);
    buttons.current[next]?.focus();
  };
  return (
    <div role="radiogroup" className="mode-switch" aria-label={t("secrets.add.value")}>
      {MODES.map((entry, index) => (
        <button
          key={entry.mode}
          ref={(element) => {
            buttons.current[index] = element;
          }}
          type="button"
          role="radio"
          className="mode-option"
          aria-checked={mode === entry.mode}
          tabIndex={mode === entry.mode ? 0 : -1}
          onClick={() => choose(entry.mode)}
          onKeyDown={(event) => onKeyDown(event, index)}
        >
          <span className="mode-option-title">{t(entry.titleKey)}</span>
          <span className="mode-option-detail">{t(entry.detailKey)}</span>
        </button>
      ))}
    </div>
  );
}
