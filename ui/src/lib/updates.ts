// Versions and the remembered "newer version available" note shared by the layout and About.

export const UPDATE_AVAILABLE_KEY = "wenvara.updateAvailable";
export const UPDATE_CHECKED_AT_KEY = "wenvara.updateCheckedAt";
export const UPDATE_CHECK_INTERVAL_MS = 86_400_000;

function parseVersion(text: string): number[] | null {
  let v = text.trim();
  if (v.startsWith("v")) v = v.slice(1);
  if (v === "" || v.includes("-") || v.includes("+")) return null;
  const pieces = v.split(".");
  if (!pieces.every((p) => /^[0-9]+$/.test(p))) return null;
  return pieces.map(Number);
}

/** True when version `a` is newer than `b`; a version that does not parse is never newer. */
export function isNewerVersion(a: string, b: string): boolean {
  const pa = parseVersion(a);
  const pb = parseVersion(b);
  if (!pa || !pb) return false;
  for (let i = 0; i < Math.max(pa.length, pb.length); i++) {
    const x = pa[i] ?? 0;
    const y = pb[i] ?? 0;
    if (x !== y) return x > y;
  }
  return false;
}

function storage(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The stored newer version, or null; a note the running version has caught up with is dropped. */
export function readUpdateAvailable(current: string): string | null {
  const store = storage();
  let stored: string | null = null;
  try {
    stored = store?.getItem(UPDATE_AVAILABLE_KEY) ?? null;
  } catch {
    return null;
  }
  if (stored === null) return null;
  if (current !== "" && !isNewerVersion(stored, current)) {
    try {
      store?.removeItem(UPDATE_AVAILABLE_KEY);
    } catch {
      // Nothing more to do: the note is ignored either way.
    }
    return null;
  }
  return stored;
}
