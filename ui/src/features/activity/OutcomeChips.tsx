import { Funnel } from "lucide-react";
import { useTranslate } from "../../i18n";
import { outcomeFilters, outcomeTones, type OutcomeFilter } from "./auditModel";

function chipStyle(active: boolean, tone: string) {
  if (active) {
    return {
      background: `color-mix(in srgb, ${tone} 18%, transparent)`,
      borderColor: `color-mix(in srgb, ${tone} 45%, transparent)`,
      color: tone,
    };
  }
  return {
    background: "color-mix(in srgb, var(--color-ink-700) 60%, transparent)",
    borderColor: "color-mix(in srgb, var(--color-ink-600) 60%, transparent)",
    color: "var(--color-paper-dim)",
  };
}

export function OutcomeChips({
  value,
  counts,
  onChange,
}: {
  value: OutcomeFilter;
  counts: Record<OutcomeFilter, number>;
  onChange: (value: OutcomeFilter) => void;
}) {
  const t = useTranslate();
  return (
    <div className="flex flex-wrap items-center gap-2">
      <Funnel size={14} className="text-paper-faint" aria-hidden="true" />
      {outcomeFilters.map((filter) => (
        <button
          key={filter}
          type="button"
          aria-pressed={value === filter}
          className="rounded-full border px-2.5 py-0.5 text-xs"
          style={chipStyle(value === filter, outcomeTones[filter])}
          onClick={() => onChange(filter)}
        >
          {t(`activity.filter.${filter}`)} <span className="tabular-nums">{counts[filter]}</span>
        </button>
      ))}
    </div>
  );
}
