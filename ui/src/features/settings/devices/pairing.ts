/** The responder's code has at least this many words. */
export const PAIRING_CODE_WORDS = 6;

/** The words of a typed pairing code, split at runs of white space. */
export function codeParts(text: string): string[] {
  const trimmed = text.trim();
  return trimmed === "" ? [] : trimmed.split(/\s+/);
}

export function isCompleteCode(text: string): boolean {
  return codeParts(text).length >= PAIRING_CODE_WORDS;
}

/** A new pairing session id: 16 random bytes as 32 lower-case hexadecimal digits. */
export function newPairSessionId(random: (bytes: Uint8Array) => Uint8Array = (b) => crypto.getRandomValues(b)): string {
  const bytes = random(new Uint8Array(16));
  return Array.from(bytes, (b) => b.toString(16).padStart(2, "0")).join("");
}
