import { readFileSync } from "node:fs";
import path from "node:path";
import { describe, expect, it } from "vitest";
import type { NativeBridge } from "./bridge";

// The two scripts the shell injects (the bridge's world and the page's), run against a stand-in
// for WebKit's message handler that answers each command with the text `answer` gives.
function injectedBridge(answer: (cmd: string, args: string) => string): NativeBridge {
  const target = new EventTarget() as EventTarget & Record<string, unknown>;
  target.webkit = {
    messageHandlers: {
      wenvara: { postMessage: ({ cmd, args }: { cmd: string; args: string }) => Promise.resolve(answer(cmd, args)) },
    },
  };
  for (const name of ["ipc.js", "events.js"]) {
    const source = readFileSync(path.resolve(import.meta.dirname, "../../native/src/platform", name), "utf8");
    (new Function("window", source) as (window: unknown) => void)(target);
  }
  return target.__WENVARA__ as NativeBridge;
}

const ok = (value: unknown) => JSON.stringify({ ok: true, value });

describe("the injected bridge", () => {
  it("hands a polled read that answers the same text the value it parsed last time", async () => {
    let list: unknown[] = [{ name: "db/main" }];
    const bridge = injectedBridge(() => ok(list));
    const first = await bridge.invoke("list_secrets", { scope: null });
    expect(first).toEqual([{ name: "db/main" }]);
    expect(await bridge.invoke("list_secrets", { scope: null })).toBe(first);
    // Other arguments are another read.
    const scoped = await bridge.invoke("list_secrets", { scope: "/srv" });
    expect(scoped).toEqual(first);
    expect(scoped).not.toBe(first);
    list = [{ name: "db/main" }, { name: "mail" }];
    const changed = await bridge.invoke("list_secrets", { scope: null });
    expect(changed).toEqual(list);
    expect(changed).not.toBe(first);
  });

  it("parses every other reply afresh, and passes errors and replies with blanks through unchanged", async () => {
    const bridge = injectedBridge((cmd) =>
      cmd === "vault_unlock"
        ? JSON.stringify({ ok: false, error: { code: "bad_passphrase", message: "wrong passphrase" } })
        : ok({ value: "a b  c" }),
    );
    const first = await bridge.invoke("reveal_secret", { name: "db/main" });
    expect(first).toEqual({ value: "a b  c" });
    expect(await bridge.invoke("reveal_secret", { name: "db/main" })).not.toBe(first);
    await expect(bridge.invoke("vault_unlock", {})).rejects.toEqual({ code: "bad_passphrase", message: "wrong passphrase" });
  });

  it("answers overlapping calls each with its own reply", async () => {
    const bridge = injectedBridge((_cmd, args) => ok(JSON.parse(args) as unknown));
    const replies = await Promise.all([1, 2, 3].map((n) => bridge.invoke("audit_log", { limit: n, offset: 0 })));
    expect(replies).toEqual([1, 2, 3].map((n) => ({ limit: n, offset: 0 })));
  });
});
