import { describe, expect, it, vi } from "vitest";
import { installFakeBridge } from "../test/fakeBridge";
import { BridgeUnavailableError, invoke, listen, onFileDrop, type NativeBridge } from "./bridge";

function injectBridge(overrides: Partial<NativeBridge>): NativeBridge {
  const bridge: NativeBridge = {
    invoke: vi.fn(() => Promise.resolve(null)),
    listen: vi.fn(() => Promise.resolve(() => undefined)),
    ...overrides,
  };
  window.__WENVARA__ = bridge;
  return bridge;
}

describe("bridge without the native side", () => {
  it("invoke returns a rejected promise instead of throwing", async () => {
    let call: Promise<unknown> | undefined;
    expect(() => {
      call = invoke("vault_status");
    }).not.toThrow();
    await expect(call).rejects.toBeInstanceOf(BridgeUnavailableError);
    await expect(call).rejects.toThrow("native bridge unavailable: vault_status");
  });

  it("listen rejects the same way", async () => {
    await expect(listen("open-secret", () => undefined)).rejects.toBeInstanceOf(BridgeUnavailableError);
  });
});

describe("bridge with the native side", () => {
  it("sends an empty argument object when none is given", async () => {
    const bridge = injectBridge({ invoke: vi.fn(() => Promise.resolve("ok")) });
    await expect(invoke("plugin:app|version")).resolves.toBe("ok");
    expect(bridge.invoke).toHaveBeenCalledWith("plugin:app|version", {});
  });

  it.each([
    ["an error object", { code: "locked", kind: "daemon", message: "vault is locked" }],
    ["a plain text", "Command x not found"],
  ])("rejects with %s unchanged", async (_, error) => {
    injectBridge({ invoke: vi.fn(() => Promise.reject(error)) });
    await expect(invoke("x", { name: "a" })).rejects.toBe(error);
  });

  it("listen delivers payloads and hands back the unsubscribe function", async () => {
    const unlisten = vi.fn();
    let deliver: ((payload: unknown) => void) | undefined;
    injectBridge({
      listen: vi.fn((_event: string, handler: (payload: unknown) => void) => {
        deliver = handler;
        return Promise.resolve(unlisten);
      }),
    });
    const seen: string[] = [];
    const stop = await listen<string>("open-secret", (name) => seen.push(name));
    deliver?.("db/password");
    stop();
    expect(seen).toEqual(["db/password"]);
    expect(unlisten).toHaveBeenCalledOnce();
  });
});

describe("onFileDrop", () => {
  it("passes the dropped paths on and ignores payloads of another shape", async () => {
    const fake = installFakeBridge();
    const seen: string[][] = [];
    const stop = await onFileDrop((paths) => seen.push(paths));
    for (const payload of [
      { paths: ["/home/dev/export.csv", "/home/dev/other.json"] },
      { paths: [] },
      null,
      "/home/dev/export.csv",
      { paths: "/home/dev/export.csv" },
      { paths: ["/a", 7] },
      { files: ["/a"] },
    ]) {
      fake.emit("file-drop", payload);
    }
    expect(seen).toEqual([["/home/dev/export.csv", "/home/dev/other.json"], []]);
    stop();
    expect(fake.listenerCount("file-drop")).toBe(0);
  });
});
