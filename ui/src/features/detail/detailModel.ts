// Rules of the secret detail screen, kept free of React.

/**
 * The first free name of the form NAME_COPY, NAME_COPY2 … NAME_COPY999; when all of those are
 * taken, NAME_COPY_ and the time in ms.
 */
export function duplicateName(name: string, existing: Iterable<string>, now: number = Date.now()): string {
  const taken = new Set(existing);
  const base = `${name}_COPY`;
  if (!taken.has(base)) return base;
  for (let n = 2; n <= 999; n++) {
    const candidate = `${base}${n}`;
    if (!taken.has(candidate)) return candidate;
  }
  return `${base}_${now}`;
}

/** A one-time code split in two, the first half the longer one for odd lengths. */
export function otpHalves(code: string): [string, string] {
  const cut = Math.ceil(code.length / 2);
  return [code.slice(0, cut), code.slice(cut)];
}

/** A remaining time as minutes, a colon and two-digit seconds. */
export function minutesSeconds(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}
