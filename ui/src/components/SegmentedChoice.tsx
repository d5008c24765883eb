import type { ReactNode } from "react";
import { busyButton } from "../lib/busyButton";

export interface SegmentedOption<T extends string | number> {
  value: T;
  label: ReactNode;
}

/** A row of buttons of which one is chosen: pressed and in accent colours. */
export function SegmentedChoice<T extends string | number>({
  options,
  value,
  label,
  busy = false,
  busyValue,
  busyIcon,
  onChange,
}: {
  options: readonly SegmentedOption<T>[];
  value: T;
  label: string;
  /** A change runs: the options say so and take no press until it is done. */
  busy?: boolean;
  /** The option that shows `busyIcon` while a change runs. */
  busyValue?: T | null;
  busyIcon?: ReactNode;
  onChange: (value: T) => void;
}) {
  return (
    <div role="group" aria-label={label} className="inline-flex flex-wrap gap-1 rounded-md border border-ink-700 p-0.5">
      {options.map((option) => {
        const chosen = option.value === value;
        return (
          <button
            key={String(option.value)}
            type="button"
            aria-pressed={chosen}
            {...busyButton(busy)}
            onClick={() => onChange(option.value)}
            className={[
              "inline-flex items-center gap-1.5 rounded px-3 py-1 text-sm aria-disabled:cursor-not-allowed aria-disabled:opacity-60",
              chosen ? "bg-accent/20 text-accent" : "text-paper-dim hover:text-paper",
            ].join(" ")}
          >
            {busyValue === option.value ? busyIcon : null}
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
