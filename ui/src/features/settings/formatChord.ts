const MODIFIERS = ["CmdOrCtrl", "Shift", "Alt"];

/**
 * A shortcut chord such as "CmdOrCtrl+Shift+Space" as this platform writes it.
 * Anything else is the desktop's own description of the keys it assigned
 * ("Meta+Space", a localised text) and is shown as given.
 */
export function formatChord(chord: string, platform: string = navigator.platform): string {
  const parts = chord.split("+");
  if (!parts.slice(0, -1).every((part) => MODIFIERS.includes(part))) return chord;
  const mac = platform.toLowerCase().includes("mac");
  const spelled = parts.map((part) => {
    if (part === "CmdOrCtrl") return mac ? "⌘" : "Ctrl+";
    if (part === "Shift") return mac ? "⇧" : "Shift+";
    if (part === "Alt") return mac ? "⌥" : "Alt+";
    return part;
  });
  const joined = spelled.join("");
  return joined.endsWith("+") ? joined.slice(0, -1) : joined;
}
