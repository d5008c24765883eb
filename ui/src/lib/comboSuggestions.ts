const wordSplit = /[\s/._-]+/;

/** The suggestions worth showing for the typed text: trimmed, distinct ignoring case, not the
 * text itself, starting with it or with a word that does; at most `max`. */
export function comboSuggestions(typed: string, suggestions: readonly string[], max: number = 8): string[] {
  const needle = typed.trim().toLowerCase();
  const seen = new Set<string>();
  const kept: string[] = [];
  for (const raw of suggestions) {
    if (kept.length >= max) break;
    const text = raw.trim();
    const lower = text.toLowerCase();
    if (text === "" || seen.has(lower)) continue;
    seen.add(lower);
    if (lower === needle) continue;
    if (needle === "" || lower.startsWith(needle) || lower.split(wordSplit).some((word) => word.startsWith(needle))) {
      kept.push(text);
    }
  }
  return kept;
}
