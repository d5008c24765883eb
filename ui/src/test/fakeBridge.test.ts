import { describe, expect, it } from "vitest";
import { createFakeBridge, LOCKED } from "./fakeBridge";
import { FIXTURE_PASSPHRASE } from "./fixture";

describe("fake native bridge", () => {
  it("refuses unknown commands with the shell's text", async () => {
    await expect(createFakeBridge().invoke("x", {})).rejects.toBe("Command x not found");
  });

  it("refuses vault commands while locked and serves them once unlocked", async () => {
    const fake = createFakeBridge();
    await expect(fake.invoke("list_secrets", { scope: null })).rejects.toEqual(LOCKED);
    await expect(fake.invoke("vault_unlock", { passphrase: "wrong", useTouchid: false })).rejects.toMatchObject({
      code: "bad_passphrase",
    });
    await fake.invoke("vault_unlock", { passphrase: FIXTURE_PASSPHRASE, useTouchid: false });
    const list = (await fake.invoke("list_secrets", { scope: null })) as { kind: string }[];
    expect(new Set(list.map((s) => s.kind)).size).toBe(14);
  });

  it("answers an unreachable daemon as the native side does", async () => {
    const fake = createFakeBridge({ daemonReachable: false, locked: false });
    await expect(fake.invoke("vault_status", {})).resolves.toMatchObject({ daemon_reachable: false, unlocked: false });
    await expect(fake.invoke("list_secrets", {})).rejects.toMatchObject({ code: "daemon_unreachable", kind: "not_reachable" });
  });

  it("records copies, so the page cannot change what was sent or the fixture", async () => {
    const fake = createFakeBridge({ locked: false });
    const args = { scope: null as string | null };
    const list = (await fake.invoke("list_secrets", args)) as { name: string }[];
    args.scope = "changed";
    (list[0] as { name: string }).name = "changed";
    expect(fake.calls[0]?.args).toEqual({ scope: null });
    expect(fake.state.secrets[0]?.name).toBe("stripe/live-key");
  });

  it("fails a command a given number of times", async () => {
    const fake = createFakeBridge();
    fake.fail("get_user_config", "boom", 1);
    await expect(fake.invoke("get_user_config", {})).rejects.toBe("boom");
    await expect(fake.invoke("get_user_config", {})).resolves.toMatchObject({ idle_lock_secs: 900 });
  });
});
