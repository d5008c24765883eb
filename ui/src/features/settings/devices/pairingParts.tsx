import { Check } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { busyButton } from "../../../lib/busyButton";

/** One numbered step of a pairing exchange. */
export function PairStep({ title, help, children }: { title: string; help?: string; children: ReactNode }) {
  return (
    <section className="flex flex-col gap-2">
      <h3 className="text-sm font-semibold text-paper">{title}</h3>
      {help !== undefined && <p className="text-sm text-paper-dim">{help}</p>}
      {children}
    </section>
  );
}

/** A box for a pasted exchange message; the title names it. */
export function MessageInput({
  label,
  placeholder,
  value,
  onChange,
}: {
  label: string;
  placeholder: string;
  value: string;
  onChange: (value: string) => void;
}) {
  return (
    <textarea
      className="field-control min-h-20 font-mono text-xs"
      aria-label={label}
      placeholder={placeholder}
      value={value}
      spellCheck={false}
      onChange={(e) => onChange(e.target.value)}
    />
  );
}

/** A step's primary button beside Cancel. */
export function StepActions({
  label,
  busy,
  unavailable,
  onClick,
  onCancel,
}: {
  label: string;
  /** The step's call runs. */
  busy: boolean;
  /** Something the step needs is still missing. */
  unavailable: boolean;
  onClick: () => void;
  onCancel: () => void;
}) {
  const t = useTranslate();
  return (
    <div className="flex gap-2">
      <button type="button" className="btn-primary" {...busyButton(busy, unavailable)} onClick={onClick}>
        {label}
      </button>
      <button type="button" className="btn-ghost" onClick={onCancel}>
        {t("common.cancel")}
      </button>
    </div>
  );
}

/** The end of a flow: what was paired, then Done. */
export function PairedCard({ flow, title, children, onDone }: { flow: string; title: string; children: ReactNode; onDone: () => void }) {
  const t = useTranslate();
  return (
    <div data-flow={flow} className="card flex flex-col gap-3 p-4">
      <h3 className="flex items-center gap-2 text-sm font-semibold text-good">
        <Check size={16} aria-hidden="true" />
        {title}
      </h3>
      {children}
      <div>
        <button type="button" className="btn-primary" onClick={onDone}>
          {t("pair.done")}
        </button>
      </div>
    </div>
  );
}
