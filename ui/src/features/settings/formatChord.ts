/** A shortcut chord such as "CmdOrCtrl+Shift+Space" as this platform writes it. */
export function formatChord(chord: string, platform: string = navigator.platform): string {
  const mac = platform.toLowerCase().includes("mac");
  const parts = chord.split("+").map((part) => {
    if (part === "CmdOrCtrl") return mac ? "⌘" : "Ctrl+";
    if (part === "Shift") return mac ? "⇧" : "Shift+";
    if (part === "Alt") return mac ? "⌥" : "Alt+";
    return part;
  });
  const joined = parts.join("");
  return joined.endsWith("+") ? joined.slice(0, -1) : joined;
}
