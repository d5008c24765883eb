// Entropy estimates for generated and typed values, and the tiers they are shown in.

export type GeneratorStyle = "chars" | "passphrase";

/** What the native generator is asked for; missing members take the starting values. */
export interface GeneratorOptions {
  style?: GeneratorStyle;
  length?: number;
  lowercase?: boolean;
  uppercase?: boolean;
  digits?: boolean;
  symbols?: boolean;
  words?: number;
}

export const defaultGeneratorOptions: Required<GeneratorOptions> = {
  style: "chars",
  length: 24,
  lowercase: true,
  uppercase: true,
  digits: true,
  symbols: false,
  words: 6,
};

export const generatorLimits = { length: { min: 8, max: 64 }, words: { min: 4, max: 8 } } as const;

/** Size of the native generator's word list. */
export const passphraseWordCount = 7772;

const classPool = { lowercase: 26, uppercase: 26, digits: 10, symbols: 11 } as const;

/** The options with every missing member at its starting value. */
export function resolveGeneratorOptions(options: GeneratorOptions): Required<GeneratorOptions> {
  const given = Object.fromEntries(Object.entries(options).filter(([, v]) => v !== undefined && v !== null));
  return { ...defaultGeneratorOptions, ...given };
}

export function generatorBits(options: GeneratorOptions): number {
  const o = resolveGeneratorOptions(options);
  if (o.style === "passphrase") return Math.round(o.words * Math.log2(passphraseWordCount));
  let pool = 0;
  if (o.lowercase) pool += classPool.lowercase;
  if (o.uppercase) pool += classPool.uppercase;
  if (o.digits) pool += classPool.digits;
  if (o.symbols) pool += classPool.symbols;
  if (pool === 0) pool = classPool.lowercase + classPool.digits;
  return Math.round(o.length * Math.log2(pool));
}

/** Estimated bits of a typed value from the character classes it uses. */
export function typedValueBits(value: string): number {
  if (value === "") return 0;
  let pool = 0;
  if (/[a-z]/.test(value)) pool += 26;
  if (/[A-Z]/.test(value)) pool += 26;
  if (/[0-9]/.test(value)) pool += 10;
  if (/[^a-zA-Z0-9]/.test(value)) pool += 33;
  if (pool === 0) pool = 1;
  return Math.round([...value].length * Math.log2(pool));
}

export type StrengthTier = "weak" | "fair" | "strong" | "excellent";

export interface StrengthLook {
  tier: StrengthTier;
  /** Share of the bar that is filled, in per cent. */
  percent: number;
  /** Utility classes of the bar's fill and of the tier's label. */
  barClass: "bg-bad" | "bg-warn" | "bg-good" | "bg-accent";
  textClass: "text-bad" | "text-warn" | "text-good" | "text-accent";
}

export function strengthTier(bits: number): StrengthLook {
  if (bits < 60) return { tier: "weak", percent: 25, barClass: "bg-bad", textClass: "text-bad" };
  if (bits < 90) return { tier: "fair", percent: 55, barClass: "bg-warn", textClass: "text-warn" };
  if (bits < 120) return { tier: "strong", percent: 80, barClass: "bg-good", textClass: "text-good" };
  return { tier: "excellent", percent: 100, barClass: "bg-accent", textClass: "text-accent" };
}
