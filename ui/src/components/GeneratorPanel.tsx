import { useId } from "react";
import { useTranslate } from "../i18n";
import {
  generatorBits,
  generatorLimits,
  type GeneratorOptions,
  type GeneratorStyle,
  resolveGeneratorOptions,
} from "../lib/strength";
import { StrengthMeter } from "./StrengthMeter";

type ClassKey = "lowercase" | "uppercase" | "digits" | "symbols";

const classChips: { key: ClassKey; label: string | null }[] = [
  { key: "lowercase", label: "a-z" },
  { key: "uppercase", label: "A-Z" },
  { key: "digits", label: "0-9" },
  { key: "symbols", label: null },
];

/** The options of a generated value with their strength estimate. The value itself is made and
 * stored by the native side, so the panel never shows one. */
export function GeneratorPanel({
  options,
  onChange,
}: {
  options: GeneratorOptions;
  onChange: (options: GeneratorOptions) => void;
}) {
  const t = useTranslate();
  const id = useId();
  const current = resolveGeneratorOptions(options);
  const set = (patch: GeneratorOptions) => onChange({ ...options, ...patch });
  const styles: { style: GeneratorStyle; key: string }[] = [
    { style: "chars", key: "create.gen.style.chars" },
    { style: "passphrase", key: "create.gen.style.passphrase" },
  ];

  return (
    <section className="flex flex-col gap-3" data-generator="" aria-labelledby={`${id}-title`}>
      <h3 id={`${id}-title`} className="text-xs font-semibold uppercase tracking-wider text-paper-faint">
        {t("secrets.gen.title")}
      </h3>
      <div role="radiogroup" aria-label={t("create.gen.style")} className="flex gap-2">
        {styles.map(({ style, key }) => (
          <label key={style} className="flex items-center gap-1.5 text-sm">
            <input
              type="radio"
              name={`${id}-style`}
              value={style}
              checked={current.style === style}
              onChange={() => set({ style })}
            />
            {t(key)}
          </label>
        ))}
      </div>
      {current.style === "passphrase" ? (
        <>
          <RangeRow
            label={t("create.gen.words")}
            value={current.words}
            min={generatorLimits.words.min}
            max={generatorLimits.words.max}
            onChange={(words) => set({ words })}
          />
          <p className="field-help">{t("create.gen.passphrase.hint")}</p>
        </>
      ) : (
        <>
          <RangeRow
            label={t("secrets.gen.length")}
            value={current.length}
            min={generatorLimits.length.min}
            max={generatorLimits.length.max}
            onChange={(length) => set({ length })}
          />
          <div className="flex flex-wrap gap-1.5">
            {classChips.map(({ key, label }) => {
              const on = current[key];
              return (
                <button
                  key={key}
                  type="button"
                  role="switch"
                  aria-checked={on}
                  className={on ? "gen-chip gen-chip-on" : "gen-chip"}
                  onClick={() => set({ [key]: !on })}
                >
                  {label ?? t("secrets.gen.symbols")}
                </button>
              );
            })}
          </div>
        </>
      )}
      <StrengthMeter bits={generatorBits(current)} />
      <p className="field-help">{t("secrets.add.generate.panelBody")}</p>
    </section>
  );
}

function RangeRow({
  label,
  value,
  min,
  max,
  onChange,
}: {
  label: string;
  value: number;
  min: number;
  max: number;
  onChange: (value: number) => void;
}) {
  return (
    <label className="flex items-center gap-3 text-sm">
      <span className="field-label-text min-w-16">{label}</span>
      <input
        type="range"
        className="flex-1 accent-accent"
        min={min}
        max={max}
        value={value}
        onChange={(event) => onChange(Number(event.target.value))}
      />
      <span className="w-6 text-right font-mono tabular-nums">{value}</span>
    </label>
  );
}
