import { useCallback, useEffect, useRef } from "react";
import { isLockedError } from "./errors";
import { useUnderLockCover } from "./lockCover";

export interface SavesAfterUnlock<K extends string> {
  /** True while the lock cover is up: a save made now would only be refused. */
  covered: boolean;
  /** Marks the save under `key` as owed: it is made again once the cover goes. */
  owe: (key: K) => void;
  /**
   * Owes the save under `key` when `error` is the vault's refusal as locked (it locked before the
   * page heard), and says whether it did: the save is then made again after the unlock, and its
   * error, whatever the editor shows of it, is replaced by that save's own outcome.
   */
  refused: (key: K, error: unknown) => boolean;
}

/**
 * The saves an editor makes wait for the vault. One left while the lock cover is up (the cover
 * taking the focus leaves the editor too), or refused as locked, is owed, and made once the cover
 * goes, with what the editor holds then; until then the editor keeps its text marked unsaved.
 * Each save decides then whether it is still wanted (its form may have closed meanwhile).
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
  const refused = useCallback(
    (key: K, error: unknown) => {
      if (!isLockedError(error)) return false;
      owe(key);
      return true;
    },
    [owe],
  );
  return { covered, owe, refused };
}
