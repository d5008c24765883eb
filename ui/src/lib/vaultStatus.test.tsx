import { act, render, renderHook, screen } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { resetVisibility, setVisibility } from "../test/visibility";
import { VaultStatusProvider } from "./vaultStatus";
import { useVaultStatus } from "./vaultStatusContext";

const wrapper = ({ children }: { children: ReactNode }) => <VaultStatusProvider>{children}</VaultStatusProvider>;

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
});

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

describe("VaultStatusProvider", () => {
  it("counts the vault as locked until the first answer, with the daemon assumed reachable", async () => {
    installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    expect(result.current).toMatchObject({ status: null, locked: true, daemonReachable: true });
    await flush();
    expect(result.current.locked).toBe(false);
    expect(result.current.status?.unlocked).toBe(true);
  });

  it("keeps the same record when an answer equals the previous one", async () => {
    vi.useFakeTimers();
    installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    const first = result.current.status;
    await act(async () => {
      vi.advanceTimersByTime(2000);
    });
    await flush();
    expect(result.current.status).toBe(first);
  });

  it("reads a rejected status request as an unreachable daemon, keeping the known path", async () => {
    vi.useFakeTimers();
    const fake = installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    fake.fail("vault_status", "bridge gone");
    await act(async () => {
      vi.advanceTimersByTime(2000);
    });
    await flush();
    expect(result.current.status).toEqual({
      protocol_version: 13,
      unlocked: false,
      vault_path: "/home/dev/.tovrik/vault.tovrik",
      daemon_reachable: false,
      outdated_daemon: false,
    });
    expect(result.current).toMatchObject({ locked: true, daemonReachable: false });
  });

  it("turns stale while hidden and fresh again with the answer it asks for when shown", async () => {
    installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    act(() => setVisibility("hidden"));
    expect(result.current).toMatchObject({ stale: true, locked: true });
    act(() => setVisibility("visible"));
    await flush();
    expect(result.current).toMatchObject({ stale: false, locked: false });
  });

  it("starts stale when created in a hidden window", () => {
    setVisibility("hidden");
    installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    expect(result.current.stale).toBe(true);
  });

  it("never lets an older answer undo a newer one", async () => {
    const fake = installFakeBridge({ locked: false });
    const gate = fake.gate("vault_status");
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    fake.setLocked(true);
    act(() => {
      void result.current.refresh();
    });
    await flush();
    expect(gate.pending).toBe(2);
    gate.release(1); // the newer answer, "locked", arrives first
    await flush();
    expect(result.current.status?.unlocked).toBe(false);
    gate.release(0); // then the older "unlocked"
    await flush();
    expect(result.current.status?.unlocked).toBe(false);
    expect(result.current.locked).toBe(true);
    gate.close();
  });

  it("lock refreshes after a failed lock and then reports the failure", async () => {
    const fake = installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    const failure = { code: "internal", kind: "daemon", message: "lock failed" };
    fake.fail("vault_lock", failure, 1);
    fake.clearCalls();
    await act(async () => {
      await expect(result.current.lock()).rejects.toEqual(failure);
    });
    expect(fake.calls.map((c) => c.cmd)).toEqual(["vault_lock", "vault_status"]);
  });

  it("lock shows the locked vault at once after the command", async () => {
    installFakeBridge({ locked: false });
    const { result } = renderHook(() => useVaultStatus(), { wrapper });
    await flush();
    await act(() => result.current.lock());
    expect(result.current.locked).toBe(true);
  });

  it("is refused outside its provider", () => {
    const spy = vi.spyOn(console, "error").mockImplementation(() => undefined);
    function Probe() {
      useVaultStatus();
      return null;
    }
    expect(() => render(<Probe />)).toThrow("useVaultStatus must be used inside <VaultStatusProvider>");
    spy.mockRestore();
    expect(screen.queryByText(/./)).toBeNull();
  });
});
