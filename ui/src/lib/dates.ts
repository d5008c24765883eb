// Dates and times as the screens show them, in the page's current locale.

const DAY_MS = 86_400_000;

function parse(text: string): number | null {
  const ms = Date.parse(text);
  return Number.isNaN(ms) ? null : ms;
}

// A formatter takes far longer to make than to use, and a list of thousands formats a date or two
// per row: each is made once per locale.
function cached<F>(make: (locale: string) => F): (locale: string) => F {
  const made = new Map<string, F>();
  return (locale) => {
    let formatter = made.get(locale);
    if (formatter === undefined) {
      formatter = make(locale);
      made.set(locale, formatter);
    }
    return formatter;
  };
}

const dateTimeFormat = cached((locale) => new Intl.DateTimeFormat(locale, { dateStyle: "medium", timeStyle: "short" }));
const dateFormat = cached((locale) => new Intl.DateTimeFormat(locale, { dateStyle: "medium" }));
const relativeFormat = cached((locale) => new Intl.RelativeTimeFormat(locale, { numeric: "auto" }));

/** Medium date and short time; a text that is not a date comes back unchanged. */
export function formatDateTime(text: string, locale: string): string {
  const ms = parse(text);
  if (ms === null) return text;
  return dateTimeFormat(locale).format(ms);
}

/** Medium date only; a text that is not a date comes back unchanged. */
export function formatDate(text: string, locale: string): string {
  const ms = parse(text);
  if (ms === null) return text;
  return dateFormat(locale).format(ms);
}

const RELATIVE_STEPS: readonly { limit: number; divisor: number; unit: Intl.RelativeTimeFormatUnit }[] = [
  { limit: 60, divisor: 1, unit: "second" },
  { limit: 3_600, divisor: 60, unit: "minute" },
  { limit: 86_400, divisor: 3_600, unit: "hour" },
  { limit: 2_592_000, divisor: 86_400, unit: "day" },
  { limit: 31_536_000, divisor: 2_592_000, unit: "month" },
  { limit: Number.POSITIVE_INFINITY, divisor: 31_536_000, unit: "year" },
];

/** "2 minutes ago", "in 3 days", "yesterday"; a text that is not a date comes back unchanged. */
export function relativeTime(text: string, locale: string, now: number = Date.now()): string {
  const ms = parse(text);
  if (ms === null) return text;
  const seconds = (ms - now) / 1000;
  const size = Math.abs(seconds);
  const step = RELATIVE_STEPS.find((s) => size < s.limit) ?? RELATIVE_STEPS[RELATIVE_STEPS.length - 1];
  if (!step) return text;
  // `+ 0` turns a rounded -0 into 0, which the formatter would otherwise read as "0 seconds ago".
  const amount = Math.round(seconds / step.divisor) + 0;
  return relativeFormat(locale).format(amount, step.unit);
}

/** Whole days from now until the instant, rounded up; null when the text is not a date. */
export function daysUntil(text: string, now: number = Date.now()): number | null {
  const ms = parse(text);
  if (ms === null) return null;
  return Math.ceil((ms - now) / DAY_MS) + 0;
}
