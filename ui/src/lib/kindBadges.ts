// The colours and short labels of the secret kinds. Backgrounds are theme colours (or fixed
// hues) mixed with transparent, so both themes keep them readable.
import type { SecretKind } from "./types/secret";

export interface KindBadgeStyle {
  labelKey: string;
  background: string;
  foreground: string;
}

const token = (name: string) => `var(--color-${name})`;
const mix = (color: string, percent: number) => `color-mix(in srgb, ${color} ${percent}%, transparent)`;

function entry(kind: SecretKind, background: string, foreground: string): [SecretKind, KindBadgeStyle] {
  return [kind, { labelKey: `secrets.badge.kind.${kind}`, background, foreground }];
}

export const kindBadgeStyles: Readonly<Record<SecretKind, KindBadgeStyle>> = Object.fromEntries([
  entry("api_key", mix(token("accent"), 18), token("accent-soft")),
  entry("token", mix("#a78bfa", 22), "#c4b5fd"),
  entry("password", mix("#f472b6", 22), "#f9a8d4"),
  entry("env", mix(token("good"), 22), token("good")),
  entry("ssh_key", mix(token("warn"), 22), token("warn")),
  entry("cert", mix("#60a5fa", 22), "#93c5fd"),
  entry("generic", mix(token("ink-600"), 60), token("paper-dim")),
  entry("login", mix(token("accent"), 18), token("accent-soft")),
  entry("database", mix("#34d399", 22), "#6ee7b7"),
  entry("cloud", mix("#38bdf8", 22), "#7dd3fc"),
  entry("credit_card", mix("#fbbf24", 22), "#fcd34d"),
  entry("identity", mix("#c084fc", 22), "#d8b4fe"),
  entry("wifi", mix("#22d3ee", 22), "#67e8f9"),
  entry("secure_note", mix(token("ink-600"), 60), token("paper-dim")),
]) as Record<SecretKind, KindBadgeStyle>;

/** The badge style of a kind; unknown kinds are drawn as generic. */
export function kindBadgeStyle(kind: string | null | undefined): KindBadgeStyle {
  return (kind && Object.hasOwn(kindBadgeStyles, kind) ? kindBadgeStyles[kind as SecretKind] : undefined) ??
    kindBadgeStyles.generic;
}

/** The short text of a rotation badge for the days left (negative when overdue). */
export function rotationBadgeText(
  days: number,
  t: (key: string, values?: Record<string, unknown>) => string,
  plural: (base: string, count: number, values?: Record<string, unknown>) => string,
): string {
  if (days < 0) return plural("secrets.badge.rotation.overdue", -days);
  if (days === 0) return t("secrets.badge.rotation.today");
  return plural("secrets.badge.rotation.due", days);
}
