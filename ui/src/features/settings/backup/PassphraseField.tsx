import { Eye, EyeOff } from "lucide-react";
import { useId, useState } from "react";
import { useTranslate } from "../../../i18n";
import { passphraseStrength, type StrengthTone } from "./backupModel";

const TONE_COLOUR: Record<StrengthTone, string> = {
  bad: "var(--color-bad)",
  warn: "var(--color-warn)",
  good: "var(--color-good)",
};

/** Advice on a new passphrase: a bar and a label; never blocks anything. */
export function PassphraseMeter({ value }: { value: string }) {
  const t = useTranslate();
  if (value === "") return null;
  const strength = passphraseStrength(value);
  const colour = TONE_COLOUR[strength.tone];
  return (
    <div className="flex items-center gap-2" data-score={strength.score}>
      <div className="h-1.5 flex-1 overflow-hidden rounded-full bg-ink-700" aria-hidden="true">
        <div
          className="h-full rounded-full"
          style={{
            width: `${((strength.score + 1) / 5) * 100}%`,
            background: `color-mix(in srgb, ${colour} 80%, transparent)`,
          }}
        />
      </div>
      <span className="text-[11px] font-semibold uppercase" style={{ color: `color-mix(in srgb, ${colour} 90%, transparent)` }}>
        {t(`settings.backup.strength.${strength.label}`)}
      </span>
    </div>
  );
}

/** A labelled password input with its own show/hide button, an optional meter and error line. */
export function PassphraseField({
  label,
  value,
  onChange,
  meter = false,
  error = null,
}: {
  label: string;
  value: string;
  onChange: (value: string) => void;
  meter?: boolean;
  error?: string | null;
}) {
  const t = useTranslate();
  const id = useId();
  const [shown, setShown] = useState(false);
  return (
    <div className="field-label">
      <label htmlFor={id} className="field-label-text">
        {label}
      </label>
      <div className="relative">
        <input
          id={id}
          type={shown ? "text" : "password"}
          autoComplete="new-password"
          spellCheck={false}
          className={`field-control pr-12 font-mono ${error === null ? "" : "border-bad"}`}
          value={value}
          aria-invalid={error !== null}
          onChange={(event) => onChange(event.target.value)}
        />
        <button
          type="button"
          tabIndex={-1}
          className="field-icon-button"
          aria-label={shown ? t("settings.passphrase.hide") : t("settings.passphrase.show")}
          onClick={() => setShown((value) => !value)}
        >
          {shown ? <EyeOff size={16} aria-hidden="true" /> : <Eye size={16} aria-hidden="true" />}
        </button>
      </div>
      {meter && <PassphraseMeter value={value} />}
      {error !== null && <p className="field-error">{error}</p>}
    </div>
  );
}
