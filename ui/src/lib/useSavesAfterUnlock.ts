import { useCallback, useEffect, useRef } from "react";
import { useUnderLockCover } from "./lockCover";

export interface SavesAfterUnlock<K extends string> {
  /** True while the lock cover is up: a save made now would only be refused. */
  covered: boolean;
  /** Marks the save under `key` as owed: it is made again once the cover goes. */
  owe: (key: K) => void;
}

/**
 * The saves an editor makes when it is left wait for the vault. One left while the lock cover is
 * up (the cover taking the focus leaves the editor too), or refused as locked, is owed, and made
 * once the cover goes, with what the editor holds then; until then the editor keeps its text
 * marked unsaved.
 */
export function useSavesAfterUnlock<K extends string>(saves: Record<K, () => void>): SavesAfterUnlock<K> {
  const covered = useUnderLockCover();
  const owed = useRef(new Set<K>());
  const latest = useRef(saves);
  useEffect(() => {
    latest.current = saves;
  });
  useEffect(() => {
    if (covered || owed.current.size === 0) return;
    const keys = [...owed.current];
    owed.current.clear();
    for (const key of keys) latest.current[key]();
  }, [covered]);
  const owe = useCallback((key: K) => {
    owed.current.add(key);
  }, []);
  return { covered, owe };
}
