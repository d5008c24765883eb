// The setup's small parts: its option cards, labelled fields and the summary's rows.
import type { ReactNode } from "react";

export const CAPTION = "text-[11px] font-semibold tracking-wide text-paper-faint uppercase";
export const FIELD = "w-full rounded-md border border-ink-600 bg-ink-950 px-3 py-2 font-mono text-sm text-paper";

export function Radio({
  name,
  checked,
  onChange,
  title,
  detail,
}: {
  name: string;
  checked: boolean;
  onChange: () => void;
  title: string;
  detail?: string;
}) {
  return (
    <label
      className={`flex cursor-pointer items-start gap-3 rounded-lg border p-3 ${checked ? "border-accent" : "border-ink-600"}`}
    >
      <input type="radio" name={name} checked={checked} onChange={onChange} className="mt-1" />
      <span className="flex flex-col gap-0.5">
        <span className="text-sm text-paper">{title}</span>
        {detail && <span className="text-xs text-paper-dim">{detail}</span>}
      </span>
    </label>
  );
}

export function Field({ label, children }: { label: string; children: ReactNode }) {
  return (
    <label className="flex flex-col gap-1">
      <span className={CAPTION}>{label}</span>
      {children}
    </label>
  );
}

export function DoneRow({ good, children }: { good: boolean; children: ReactNode }) {
  return (
    <li className="flex items-start gap-2 text-sm">
      <span className={good ? "text-accent" : "text-paper-faint"}>{good ? "✓" : "—"}</span>
      <span>{children}</span>
    </li>
  );
}
