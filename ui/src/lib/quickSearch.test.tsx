import { act, renderHook, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { secret } from "../test/secretFixture";
import { useQuickSearch } from "./quickSearch";
import type { SecretMeta } from "./types/secret";
import type { VaultStatusValue } from "./vaultStatusContext";

const seam = vi.hoisted(() => ({
  status: null as VaultStatusValue["status"],
  stale: false,
  listSecrets: vi.fn<() => Promise<SecretMeta[]>>(),
}));

vi.mock("./commands", () => ({
  listSecrets: () => seam.listSecrets(),
}));

vi.mock("./vaultStatusContext", () => ({
  useVaultStatus: () => ({ status: seam.status, locked: seam.stale || !seam.status?.unlocked, stale: seam.stale }),
}));

const vaultStatus = (unlocked: boolean) => ({
  protocol_version: 13,
  unlocked,
  vault_path: "/home/u/.tovrik/vault",
  daemon_reachable: true,
  outdated_daemon: false,
});

const vault = [secret("github_token"), secret("gitlab_token"), secret("aws_key"), secret("stripe_key")];

beforeEach(() => {
  seam.status = vaultStatus(true);
  seam.stale = false;
  seam.listSecrets.mockReset().mockResolvedValue(vault);
});

describe("useQuickSearch", () => {
  it("loads the list once while enabled and unlocked, and ranks the typed text", async () => {
    const { result, rerender } = renderHook(() => useQuickSearch({ enabled: true, limit: 3 }));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    expect(result.current.total).toBe(4);
    expect(result.current.results).toHaveLength(3);
    rerender();
    expect(seam.listSecrets).toHaveBeenCalledTimes(1);

    act(() => result.current.setQuery("token"));
    expect(result.current.results.map((s) => s.name)).toEqual(["github_token", "gitlab_token"]);
    expect(result.current.current?.name).toBe("github_token");
  });

  it("clamps the selection, resets it with a new text and has none without results", async () => {
    const { result } = renderHook(() => useQuickSearch({ enabled: true }));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    act(() => result.current.move(10));
    expect(result.current.selected).toBe(3);
    act(() => result.current.move(-10));
    expect(result.current.selected).toBe(0);
    act(() => result.current.setSelected(2));
    act(() => result.current.setQuery("key"));
    expect(result.current.selected).toBe(0);
    act(() => result.current.setQuery("nothing-matches"));
    expect(result.current.selected).toBe(-1);
    expect(result.current.current).toBeNull();
    act(() => result.current.reset());
    expect(result.current.query).toBe("");
  });

  it("does not load while disabled or locked, and drops the list when the vault locks", async () => {
    seam.status = vaultStatus(false);
    const { result, rerender } = renderHook(({ enabled }) => useQuickSearch({ enabled }), {
      initialProps: { enabled: false },
    });
    rerender({ enabled: true });
    expect(seam.listSecrets).not.toHaveBeenCalled();

    seam.status = vaultStatus(true);
    rerender({ enabled: true });
    await waitFor(() => expect(result.current.loaded).toBe(true));

    seam.status = vaultStatus(false);
    rerender({ enabled: true });
    expect(result.current.loaded).toBe(false);
    expect(result.current.results).toEqual([]);
  });

  it("ignores a list that arrives after the vault locked", async () => {
    let answer: (list: SecretMeta[]) => void = () => undefined;
    seam.listSecrets.mockReturnValueOnce(new Promise((resolve) => (answer = resolve)));
    const { result, rerender } = renderHook(() => useQuickSearch({ enabled: true }));
    seam.status = vaultStatus(false);
    rerender();
    await act(async () => answer(vault));
    expect(result.current.loaded).toBe(false);
  });

  it("counts a stale status that said unlocked as unlocked", async () => {
    seam.stale = true;
    const { result } = renderHook(() => useQuickSearch({ enabled: true }));
    await waitFor(() => expect(result.current.loaded).toBe(true));
  });

  it("keeps the previous list when a reload fails", async () => {
    const { result } = renderHook(() => useQuickSearch({ enabled: true }));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    seam.listSecrets.mockRejectedValueOnce({ code: "internal", kind: "daemon", message: "boom" });
    await act(() => result.current.reload());
    expect(result.current.total).toBe(4);
  });
});
