// Favourites are the daemon's pinned secrets. A toggle shows at once and stays shown until a
// listed secret agrees with it; only its own failed call undoes it. A list kept in local storage
// by older versions is moved to the daemon once.
import { useSyncExternalStore } from "react";
import { setSecretPinned } from "./commands";
import type { SecretMeta } from "./types/secret";

export const legacyFavoritesKey = "wenvara.favorites";

export interface FavoritesDeps {
  setPinned: (name: string, pinned: boolean) => Promise<Pick<SecretMeta, "pinned"> | null | undefined>;
  storage: () => Storage | null;
}

export interface FavoritesStore {
  getSnapshot: () => ReadonlySet<string>;
  subscribe: (listener: () => void) => () => void;
  toggleFavorite: (name: string) => Promise<boolean>;
  syncFavoritesFromList: (list: readonly SecretMeta[]) => Promise<void>;
  reconcileFavorite: (secret: SecretMeta) => void;
  forgetFavorite: (name: string) => void;
}

const isFavorite = (s: SecretMeta) => s.pinned === true && !s.deleted_at;

export function createFavoritesStore(deps: FavoritesDeps): FavoritesStore {
  let favorites: ReadonlySet<string> = new Set();
  const overrides = new Map<string, boolean>();
  const listeners = new Set<() => void>();
  let migrationAttempted = false;

  function publish(next: ReadonlySet<string>) {
    if (next.size === favorites.size && [...next].every((name) => favorites.has(name))) return;
    favorites = next;
    for (const listener of [...listeners]) listener();
  }

  function withMembership(name: string, member: boolean): Set<string> {
    const next = new Set(favorites);
    if (member) next.add(name);
    else next.delete(name);
    return next;
  }

  function readLegacy(): unknown[] {
    try {
      const parsed: unknown = JSON.parse(deps.storage()?.getItem(legacyFavoritesKey) ?? "[]");
      return Array.isArray(parsed) ? parsed : [];
    } catch {
      return [];
    }
  }

  function dropLegacy() {
    try {
      deps.storage()?.removeItem(legacyFavoritesKey);
    } catch {
      // Storage failures are ignored; the next page load tries again.
    }
  }

  async function migrateLegacy(list: readonly SecretMeta[]) {
    if (migrationAttempted) return;
    migrationAttempted = true;
    const legacy = readLegacy();
    if (legacy.length === 0) return;
    if (list.some((s) => s.pinned === true)) {
      dropLegacy();
      return;
    }
    const live = new Set(list.filter((s) => !s.deleted_at).map((s) => s.name));
    let complete = true;
    for (const name of legacy) {
      if (typeof name !== "string" || !live.has(name)) continue;
      try {
        const reply = await deps.setPinned(name, true);
        if (reply?.pinned === true) publish(withMembership(name, true));
        else complete = false;
      } catch {
        complete = false;
      }
    }
    if (complete) dropLegacy();
  }

  return {
    getSnapshot: () => favorites,

    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },

    async toggleFavorite(name) {
      const pinned = !favorites.has(name);
      overrides.set(name, pinned);
      publish(withMembership(name, pinned));
      try {
        await deps.setPinned(name, pinned);
      } catch {
        overrides.delete(name);
        publish(withMembership(name, !pinned));
      }
      return pinned;
    },

    async syncFavoritesFromList(list) {
      const next = new Set(list.filter(isFavorite).map((s) => s.name));
      for (const [name, pinned] of overrides) {
        if (next.has(name) === pinned) overrides.delete(name);
        else if (pinned) next.add(name);
        else next.delete(name);
      }
      publish(next);
      await migrateLegacy(list);
    },

    reconcileFavorite(secret) {
      const override = overrides.get(secret.name);
      if (override !== undefined) {
        if ((secret.pinned === true) === override) overrides.delete(secret.name);
        return;
      }
      publish(withMembership(secret.name, isFavorite(secret)));
    },

    forgetFavorite(name) {
      overrides.delete(name);
      publish(withMembership(name, false));
    },
  };
}

function localStore(): Storage | null {
  try {
    return window.localStorage;
  } catch {
    return null;
  }
}

/** The favourites of this window, shared by all its screens. */
export const favoritesStore = createFavoritesStore({
  setPinned: (name, pinned) => setSecretPinned({ name, pinned }),
  storage: localStore,
});

export const { toggleFavorite, syncFavoritesFromList, reconcileFavorite, forgetFavorite } = favoritesStore;

/** The current favourite names; re-renders when they change. */
export function useFavorites(): ReadonlySet<string> {
  return useSyncExternalStore(favoritesStore.subscribe, favoritesStore.getSnapshot);
}
