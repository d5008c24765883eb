import { Sparkles, X } from "lucide-react";
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useTranslate } from "../i18n";
import { providerPickerSections, type PickerOption } from "../lib/providerPicker";
import { providerLabel } from "../lib/providers";
import { ProviderBadge } from "./ProviderBadge";

export interface ProviderPickerProps {
  /** The chosen provider's slug, empty when none. */
  value: string;
  onChange: (slug: string) => void;
  /** Providers in use, most used first. */
  inUse: readonly string[];
  detected?: string | null;
  ariaLabel: string;
}

/** A searchable list of providers: suggested, the user's own, the catalogue, or the text as typed. */
export function ProviderPicker({ value, onChange, inUse, detected = null, ariaLabel }: ProviderPickerProps) {
  const t = useTranslate();
  const listId = `${useId()}-list`;
  const wrapper = useRef<HTMLDivElement>(null);
  const input = useRef<HTMLInputElement>(null);
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const [highlight, setHighlight] = useState(0);
  const sections = useMemo(() => providerPickerSections({ query, detected, chosen: value, inUse }), [query, detected, value, inUse]);
  const options = sections.flatMap((s) => s.options);
  const active = Math.min(highlight, options.length - 1);
  const chosenLabel = value === "" ? "" : providerLabel(value);

  useEffect(() => {
    if (!open) return undefined;
    const onPress = (event: MouseEvent) => {
      if (!wrapper.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener("mousedown", onPress);
    return () => document.removeEventListener("mousedown", onPress);
  }, [open]);

  const pick = (option: PickerOption) => {
    onChange(option.slug);
    setQuery("");
    setOpen(false);
    input.current?.focus();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      event.stopPropagation();
      setOpen(true);
      setHighlight((h) => Math.max(0, Math.min(options.length - 1, h + (event.key === "ArrowDown" ? 1 : -1))));
    } else if (event.key === "Enter" && open) {
      const option = options[active];
      if (option) {
        event.preventDefault();
        pick(option);
      }
    } else if (event.key === "Escape" && open) {
      event.preventDefault();
      event.stopPropagation();
      setOpen(false);
    }
  };

  const heading = (id: string, label?: string) =>
    label ?? (id === "detected" ? t("secrets.provider.detected") : id === "yours" ? t("secrets.provider.yours") : t("secrets.provider.custom"));

  let index = -1;
  return (
    <div ref={wrapper} className="combo">
      <div className="combo-control" data-open={open ? "" : undefined}>
        {value !== "" && !open && <ProviderBadge slug={value} size={18} />}
        <input
          ref={input}
          className="combo-input"
          role="combobox"
          aria-label={ariaLabel}
          aria-expanded={open}
          aria-controls={listId}
          aria-autocomplete="list"
          aria-activedescendant={open && active >= 0 ? `${listId}-${active}` : undefined}
          autoComplete="off"
          spellCheck={false}
          placeholder={chosenLabel || t("secrets.add.provider.placeholder")}
          value={open ? query : chosenLabel}
          onFocus={() => setOpen(true)}
          onChange={(event) => {
            setQuery(event.target.value);
            setOpen(true);
            setHighlight(0);
          }}
          onKeyDown={onKeyDown}
        />
        {value !== "" && (
          <button type="button" className="combo-clear" title={t("secrets.provider.clear")} aria-label={t("secrets.provider.clear")} onClick={() => onChange("")}>
            <X size={12} aria-hidden="true" />
          </button>
        )}
      </div>
      {open && (
        <div id={listId} role="listbox" className="combo-pop">
          {options.length === 0 && <p className="combo-empty">{t("secrets.provider.none")}</p>}
          {sections.map((section) => (
            <div key={section.id} role="group" aria-label={heading(section.id, section.label)}>
              <p className="combo-group">{heading(section.id, section.label)}</p>
              {section.options.map((option) => {
                index++;
                const at = index;
                return (
                  <div
                    key={option.slug}
                    id={`${listId}-${at}`}
                    role="option"
                    aria-selected={at === active}
                    className="combo-option"
                    data-active={at === active ? "" : undefined}
                    onMouseDown={(event) => event.preventDefault()}
                    onMouseEnter={() => setHighlight(at)}
                    onClick={() => pick(option)}
                  >
                    {option.note ? <Sparkles size={14} aria-hidden="true" /> : <ProviderBadge slug={option.slug} size={18} />}
                    <span className="combo-label">{option.label}</span>
                    {option.note && (
                      <span className="combo-note">
                        {option.note === "detected" ? t("secrets.provider.detectedNote") : t("secrets.provider.customNote")}
                      </span>
                    )}
                  </div>
                );
              })}
            </div>
          ))}
        </div>
      )}
    </div>
  );
}
