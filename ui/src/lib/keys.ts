// Keyboard helpers of the quick searches: the platform modifier and the field-copy chords.

interface ModifierKeys {
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  code?: string;
}

export function isApplePlatform(userAgent: string = navigator.userAgent): boolean {
  return /Mac|iPhone|iPad/.test(userAgent);
}

/** Whether the platform modifier is held: Command on Apple systems, Ctrl elsewhere. */
export function isModKey(event: ModifierKeys): boolean {
  return isApplePlatform() ? event.metaKey : event.ctrlKey;
}

/** How the platform modifier is written in key hints. */
export function modKeyHint(): string {
  return isApplePlatform() ? "⌘" : "Ctrl+";
}

/** The field index (0 to 8) a modifier + 1..9 chord asks for, else null. */
export function chipIndexForKey(event: ModifierKeys): number | null {
  if (!isModKey(event) || event.altKey) return null;
  const match = /^Digit([1-9])$/.exec(event.code ?? "");
  return match ? Number(match[1]) - 1 : null;
}

/** Whether the key types a character (a letter, a digit, a space), not a command or a chord. */
export function isTypedCharacter(event: ModifierKeys & { key: string }): boolean {
  return [...event.key].length === 1 && !event.ctrlKey && !event.metaKey && !event.altKey;
}
