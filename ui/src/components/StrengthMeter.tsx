import { useTranslate } from "../i18n";
import { strengthTier, typedValueBits } from "../lib/strength";

/** A bar, the estimated bits and the tier label. */
export function StrengthMeter({ bits }: { bits: number }) {
  const t = useTranslate();
  const look = strengthTier(bits);
  return (
    <div className="flex flex-col gap-1" data-tier={look.tier}>
      <div className="h-1.5 overflow-hidden rounded-full bg-ink-700" aria-hidden="true">
        <div className={`h-full rounded-full ${look.barClass}`} style={{ width: `${look.percent}%` }} />
      </div>
      <div className="flex items-center justify-between text-[11px]">
        <span className="text-paper-faint">{t("secrets.gen.entropy", { bits })}</span>
        <span className={`font-semibold ${look.textClass}`}>{t(`secrets.gen.tier.${look.tier}`)}</span>
      </div>
    </div>
  );
}

/** The strength of a value as it is typed. */
export function TypedStrengthMeter({ value }: { value: string }) {
  return <StrengthMeter bits={typedValueBits(value)} />;
}
