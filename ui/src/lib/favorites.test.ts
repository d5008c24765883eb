import { describe, expect, it, vi } from "vitest";
import { secret } from "../test/secretFixture";
import { createFavoritesStore, legacyFavoritesKey, type FavoritesDeps } from "./favorites";

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const data = new Map(Object.entries(initial));
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (key) => data.get(key) ?? null,
    key: (i) => [...data.keys()][i] ?? null,
    removeItem: (key) => void data.delete(key),
    setItem: (key, value) => void data.set(key, value),
  };
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

function setup(setPinned: FavoritesDeps["setPinned"] = vi.fn(() => Promise.resolve({ pinned: true })), storage = memoryStorage()) {
  const store = createFavoritesStore({ setPinned, storage: () => storage });
  const notified = vi.fn();
  store.subscribe(notified);
  const names = () => [...store.getSnapshot()].sort();
  return { store, notified, names, storage, setPinned };
}

describe("favourites from lists", () => {
  it("follows the daemon's pinned, live secrets and tells subscribers only of changes", async () => {
    const { store, notified, names } = setup();
    const list = [secret("a", { pinned: true }), secret("b"), secret("c", { pinned: true, deleted_at: "2025-01-01T00:00:00Z" })];
    await store.syncFavoritesFromList(list);
    expect(names()).toEqual(["a"]);
    expect(notified).toHaveBeenCalledTimes(1);
    await store.syncFavoritesFromList([...list]);
    expect(notified).toHaveBeenCalledTimes(1);
  });
});

describe("toggleFavorite", () => {
  it("shows the new state at once and keeps it over stale lists until a list agrees", async () => {
    const call = deferred<{ pinned: boolean }>();
    const { store, names } = setup(vi.fn(() => call.promise));
    await store.syncFavoritesFromList([secret("a"), secret("b")]);

    const toggled = store.toggleFavorite("a");
    expect(names()).toEqual(["a"]);
    await store.syncFavoritesFromList([secret("a"), secret("b")]); // polled before the daemon saw it
    expect(names()).toEqual(["a"]);
    call.resolve({ pinned: true });
    await expect(toggled).resolves.toBe(true);

    await store.syncFavoritesFromList([secret("a", { pinned: true }), secret("b")]); // agrees: override gone
    await store.syncFavoritesFromList([secret("a"), secret("b")]); // unpinned elsewhere
    expect(names()).toEqual([]);
  });

  it("undoes the change and drops the override when its call fails", async () => {
    const call = deferred<{ pinned: boolean }>();
    const { store, names, setPinned } = setup(vi.fn(() => call.promise));
    await store.syncFavoritesFromList([secret("a", { pinned: true })]);

    const toggled = store.toggleFavorite("a");
    expect(setPinned).toHaveBeenCalledWith("a", false);
    expect(names()).toEqual([]);
    call.reject({ code: "locked", kind: "daemon", message: "vault is locked" });
    await expect(toggled).resolves.toBe(false);
    expect(names()).toEqual(["a"]);

    await store.syncFavoritesFromList([secret("a")]); // no override left to hold it
    expect(names()).toEqual([]);
  });
});

describe("reconcileFavorite and forgetFavorite", () => {
  it("lets a described secret settle its override without changing membership", async () => {
    const { store, names } = setup(vi.fn(() => new Promise<never>(() => undefined)));
    await store.syncFavoritesFromList([secret("a"), secret("b", { pinned: true })]);
    void store.toggleFavorite("a");

    store.reconcileFavorite(secret("a")); // disagrees: the override stays and so does the star
    expect(names()).toEqual(["a", "b"]);
    store.reconcileFavorite(secret("a", { pinned: true })); // agrees: override dropped
    await store.syncFavoritesFromList([secret("a"), secret("b", { pinned: true })]);
    expect(names()).toEqual(["b"]);

    store.reconcileFavorite(secret("c", { pinned: true }));
    store.reconcileFavorite(secret("b", { pinned: true, deleted_at: "2025-01-01T00:00:00Z" }));
    expect(names()).toEqual(["c"]);

    store.forgetFavorite("c");
    expect(names()).toEqual([]);
  });
});

describe("legacy favourites migration", () => {
  const legacy = (names: unknown) => memoryStorage({ [legacyFavoritesKey]: JSON.stringify(names) });

  it("pins each live legacy name in order and removes the key when all succeed", async () => {
    const setPinned = vi.fn((_name: string, pinned: boolean) => Promise.resolve({ pinned }));
    const { store, names, storage } = setup(setPinned, legacy(["b", "gone", "a", 7]));
    await store.syncFavoritesFromList([secret("a"), secret("b"), secret("trashed", { deleted_at: "x" })]);
    expect(setPinned.mock.calls).toEqual([
      ["b", true],
      ["a", true],
    ]);
    expect(names()).toEqual(["a", "b"]);
    expect(storage.getItem(legacyFavoritesKey)).toBeNull();
  });

  it("drops the legacy list without pinning when the daemon already has a pin", async () => {
    const { store, names, storage, setPinned } = setup(undefined, legacy(["a"]));
    await store.syncFavoritesFromList([secret("a"), secret("b", { pinned: true })]);
    expect(setPinned).not.toHaveBeenCalled();
    expect(names()).toEqual(["b"]);
    expect(storage.getItem(legacyFavoritesKey)).toBeNull();
  });

  it("keeps the key after a failed or unpinned reply and does not retry in this page load", async () => {
    const setPinned = vi
      .fn<FavoritesDeps["setPinned"]>()
      .mockRejectedValueOnce({ code: "not_found", kind: "daemon", message: "no such secret" })
      .mockResolvedValueOnce({ pinned: false })
      .mockResolvedValue({ pinned: true });
    const { store, names, storage } = setup(setPinned, legacy(["a", "b", "c"]));
    const list = [secret("a"), secret("b"), secret("c")];
    await store.syncFavoritesFromList(list);
    expect(names()).toEqual(["c"]);
    expect(storage.getItem(legacyFavoritesKey)).not.toBeNull();
    await store.syncFavoritesFromList(list);
    expect(setPinned).toHaveBeenCalledTimes(3);
  });

  it.each([["not json"], ['{"a":1}'], ["[]"]])("reads %j as an empty legacy list", async (stored) => {
    const storage = memoryStorage({ [legacyFavoritesKey]: stored });
    const { store, setPinned } = setup(undefined, storage);
    await store.syncFavoritesFromList([secret("a")]);
    expect(setPinned).not.toHaveBeenCalled();
    expect(storage.getItem(legacyFavoritesKey)).toBe(stored);
  });

  it("ignores storage that throws", async () => {
    const storage = memoryStorage();
    storage.getItem = () => {
      throw new Error("denied");
    };
    const { store, names } = setup(undefined, storage);
    await expect(store.syncFavoritesFromList([secret("a", { pinned: true })])).resolves.toBeUndefined();
    expect(names()).toEqual(["a"]);
  });
});
