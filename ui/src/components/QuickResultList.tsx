import { Lock, Star } from "lucide-react";
import { useEffect, useRef } from "react";
import { useTranslate } from "../i18n";
import { fieldDisplayLabel, sortedFields } from "../lib/fields";
import { modKeyHint } from "../lib/keys";
import { providerLabel } from "../lib/providers";
import type { SecretFieldMeta, SecretMeta } from "../lib/types/secret";
import { KindIcon } from "./KindIcon";
import { ProviderBadge } from "./ProviderBadge";

export interface QuickResultListProps {
  results: readonly SecretMeta[];
  selected: number;
  onSelect: (index: number) => void;
  onActivate: (index: number) => void;
  onCopyField?: (index: number, field: SecretFieldMeta) => void;
  compact?: boolean;
  showFieldChips?: boolean;
  idPrefix?: string;
}

const maxChips = 9;

/**
 * Ranked secrets; the selected row offers its fields as numbered copy chips. A list whose rows
 * carry chips is a grid, so the chips sit in a cell beside the row's main cell rather than inside
 * an option, which may hold no controls; a list without chips stays a plain list box.
 */
export function QuickResultList({
  results,
  selected,
  onSelect,
  onActivate,
  onCopyField,
  compact = false,
  showFieldChips = true,
  idPrefix = "quick-result",
}: QuickResultListProps) {
  const t = useTranslate();
  const selectedRow = useRef<HTMLDivElement>(null);
  const grid = showFieldChips && onCopyField !== undefined;

  useEffect(() => {
    selectedRow.current?.scrollIntoView({ block: "nearest" });
  }, [selected]);

  return (
    <div
      role={grid ? "grid" : "listbox"}
      aria-label={t("quick.section.results")}
      className="quick-list"
      // Rows are pointed at, not focused: the search input keeps the focus.
      onMouseDown={(event) => event.preventDefault()}
    >
      {results.map((secret, index) => {
        const isSelected = index === selected;
        const provider = secret.inventory?.provider?.trim() ?? "";
        const sub = [provider !== "" ? providerLabel(provider) : "", secret.purpose ?? ""].filter((s) => s !== "").join(" · ");
        const fields = sortedFields(secret).slice(0, maxChips);
        const chips = isSelected && showFieldChips && onCopyField && !secret.never_reveal && fields.length > 0;
        return (
          <div
            key={secret.name}
            ref={isSelected ? selectedRow : undefined}
            id={`${idPrefix}-${index}`}
            role={grid ? "row" : "option"}
            aria-selected={isSelected}
            className="quick-row"
            data-selected={isSelected ? "" : undefined}
            data-compact={compact ? "" : undefined}
            onMouseEnter={() => onSelect(index)}
            onClick={() => onActivate(index)}
          >
            <div className="quick-row-main" role={grid ? "gridcell" : undefined}>
              <KindIcon kind={secret.kind} size={compact ? 22 : 28} />
              <div className="quick-row-text">
                <div className="quick-row-name">
                  {secret.name}
                  {secret.pinned === true && (
                    <Star size={12} className="fill-current text-warn" role="img" aria-label={t("model.favorite")} />
                  )}
                </div>
                {sub !== "" && (
                  <div className="quick-row-sub">
                    {provider !== "" && <ProviderBadge slug={provider} size={compact ? 12 : 14} />}
                    <span>{sub}</span>
                  </div>
                )}
              </div>
              {secret.never_reveal === true ? (
                <span className="quick-protected" title={t("quick.protected.title")}>
                  <Lock size={12} aria-hidden="true" />
                  {!compact && t("quick.protected")}
                </span>
              ) : (
                isSelected && <kbd className="quick-kbd">↵</kbd>
              )}
            </div>
            {chips && (
              <div className="quick-chips" role="gridcell">
                {fields.map((field, position) => {
                  const label = fieldDisplayLabel(field);
                  const keys = `${modKeyHint()}${position + 1}`;
                  return (
                    <button
                      key={field.name}
                      type="button"
                      tabIndex={-1}
                      className="quick-chip"
                      title={t("quick.chip.title", { field: label, keys })}
                      onClick={(event) => {
                        event.stopPropagation();
                        onCopyField(index, field);
                      }}
                    >
                      <kbd className="quick-kbd">{keys}</kbd>
                      {label}
                    </button>
                  );
                })}
              </div>
            )}
          </div>
        );
      })}
    </div>
  );
}
