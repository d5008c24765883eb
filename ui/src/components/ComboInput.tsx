import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { comboSuggestions } from "../lib/comboSuggestions";

export interface ComboInputProps {
  value: string;
  onChange: (value: string) => void;
  suggestions: readonly string[];
  placeholder?: string;
  ariaLabel?: string;
  max?: number;
}

/** A free text input that suggests values already in use. */
export function ComboInput({ value, onChange, suggestions, placeholder, ariaLabel, max = 8 }: ComboInputProps) {
  const id = useId();
  const listId = `${id}-list`;
  const wrapper = useRef<HTMLDivElement>(null);
  const [open, setOpen] = useState(false);
  const [highlight, setHighlight] = useState(-1);
  const options = useMemo(() => comboSuggestions(value, suggestions, max), [value, suggestions, max]);
  const showing = open && options.length > 0;
  const active = showing && highlight >= 0 && highlight < options.length ? highlight : -1;

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent) => {
      if (!wrapper.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const pick = (text: string) => {
    onChange(text);
    setOpen(false);
    setHighlight(-1);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    const last = options.length - 1;
    switch (event.key) {
      case "ArrowDown":
      case "ArrowUp": {
        event.preventDefault();
        event.stopPropagation();
        setOpen(true);
        const from = showing ? active : -1;
        setHighlight(event.key === "ArrowDown" ? Math.min(from + 1, last) : Math.max(from - 1, 0));
        break;
      }
      case "Home":
      case "End":
        if (showing) {
          event.preventDefault();
          setHighlight(event.key === "Home" ? 0 : last);
        }
        break;
      case "Enter": {
        const chosen = active >= 0 ? options[active] : undefined;
        if (chosen !== undefined) {
          event.preventDefault();
          pick(chosen);
        }
        break;
      }
      case "Escape":
        // Closes the list only; a surrounding dialog keeps its own Escape for the next press.
        if (showing) {
          event.preventDefault();
          event.stopPropagation();
        }
        setOpen(false);
        break;
    }
  };

  return (
    <div ref={wrapper} className="combo">
      <div className="combo-control" data-open={showing ? "" : undefined}>
        <input
          className="combo-input"
          role="combobox"
          aria-label={ariaLabel}
          aria-expanded={showing}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={active >= 0 ? `${listId}-${active}` : undefined}
          autoComplete="off"
          spellCheck={false}
          placeholder={placeholder}
          value={value}
          onFocus={() => setOpen(true)}
          onChange={(event) => {
            onChange(event.target.value);
            setOpen(true);
            setHighlight(-1);
          }}
          onKeyDown={onKeyDown}
        />
      </div>
      {showing && (
        <ul id={listId} role="listbox" className="combo-pop">
          {options.map((text, index) => (
            <li
              key={text}
              id={`${listId}-${index}`}
              role="option"
              aria-selected={index === active}
              className="combo-option"
              data-active={index === active ? "" : undefined}
              onMouseDown={(event) => event.preventDefault()}
              onMouseEnter={() => setHighlight(index)}
              onClick={() => pick(text)}
            >
              <span className="combo-label">{text}</span>
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}
