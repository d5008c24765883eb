import { act, renderHook } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { installFakeBridge, type FakeBridge } from "../test/fakeBridge";
import { resetVisibility, setVisibility } from "../test/visibility";
import { copyReason, revealReason, useRevealCopy } from "./revealCopy";
import { VaultStatusProvider } from "./vaultStatus";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const wrapper = ({ children }: { children: ReactNode }) => <VaultStatusProvider>{children}</VaultStatusProvider>;

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

let fake: FakeBridge;
const first = () => fake.state.secrets[0]?.name ?? "";
let errors: (string | null)[];

async function setup() {
  errors = [];
  const hook = renderHook(() => useRevealCopy((e) => errors.push(e)), { wrapper });
  await flush();
  return hook;
}

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  fake = installFakeBridge({ locked: false });
});

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
});

describe("reveal texts", () => {
  it.each<[string | null, string, string]>([
    [null, "Reveal API_KEY", "Copy API_KEY to clipboard"],
    ["username", "Reveal API_KEY.username", "Copy API_KEY.username to clipboard"],
  ])("field %s", (field, reveal, copy) => {
    expect(revealReason("API_KEY", field)).toBe(reveal);
    expect(copyReason("API_KEY", field)).toBe(copy);
  });
});

describe("useRevealCopy", () => {
  it("shows a value for 15 s and hides it without telling the native side", async () => {
    const { result } = await setup();
    const name = first();
    await act(() => result.current.onReveal(name, null));
    expect(result.current.reveal?.value).toBeTypeOf("string");
    expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ name, copyToClipboard: false, field: null, liveOnly: false });
    await advance(14_999);
    expect(result.current.reveal).not.toBeNull();
    await advance(1);
    expect(result.current.reveal).toBeNull();
    expect(fake.callsOf("otp_live_stop")).toHaveLength(0);
    expect(errors).toEqual([null]);
  });

  it("copies, marks the copy for 20 s and clears the clipboard 20 s after the reply", async () => {
    const { result } = await setup();
    const name = first();
    fake.handle("reveal_secret", () => ({ value: null, clipboard_change_count: 7, totp_period: null, totp_expires_at: null, otp_live_until: null }));
    await act(() => result.current.onCopy(name, "username"));
    expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ copyToClipboard: true, field: "username", reason: `Copy ${name}.username to clipboard` });
    expect(result.current.copy).toMatchObject({ name, field: "username" });
    expect(result.current.reveal).toBeNull();
    await advance(19_999);
    expect(fake.callsOf("clear_clipboard_if_ours")).toHaveLength(0);
    expect(result.current.copy).not.toBeNull();
    await advance(1);
    expect(fake.callsOf("clear_clipboard_if_ours")).toEqual([{ expectedChangeCount: 7 }]);
    expect(result.current.copy).toBeNull();
  });

  it("schedules no clearing when the reply has no change count", async () => {
    const { result } = await setup();
    fake.handle("reveal_secret", () => ({ value: null, clipboard_change_count: null, totp_period: null, totp_expires_at: null, otp_live_until: null }));
    await act(() => result.current.onCopy(first()));
    expect(result.current.copy).not.toBeNull();
    await advance(30_000);
    expect(fake.callsOf("clear_clipboard_if_ours")).toHaveLength(0);
  });

  it("keeps a live code across boundaries while enough of the live window remains", async () => {
    // Codes of 30 s expiring at +10 s; the live window ends at +42 s.
    let expiry = NOW / 1000 + 10;
    fake.handle("reveal_secret", (args) => {
      if (args.liveOnly) expiry += 30;
      return { value: "123456", clipboard_change_count: null, totp_period: 30, totp_expires_at: expiry, otp_live_until: NOW / 1000 + 42 };
    });
    const { result } = await setup();
    await act(() => result.current.onReveal("OTP", "totp"));
    // Shown until the later of +15 s and the code's expiry + 800 ms.
    expect(result.current.reveal?.expiresAt).toBe(NOW + 15_000);
    await advance(10_399);
    expect(fake.callsOf("reveal_secret")).toHaveLength(1);
    await advance(1);
    await flush();
    const live = fake.callsOf("reveal_secret");
    expect(live).toHaveLength(2);
    expect(live[1]).toMatchObject({ liveOnly: true, reason: "Reveal OTP.totp", field: "totp" });
    // The refreshed code expires at +40 s: its boundary +40.4 s leaves 1.6 s, so one more refresh.
    expect(result.current.reveal?.expiresAt).toBe(NOW + 40_800);
    await advance(30_000);
    await flush();
    expect(fake.callsOf("reveal_secret")).toHaveLength(3);
    // The third code expires at +70 s, after the live window: no refresh, hidden 800 ms after its
    // expiry (later than 15 s after the refresh).
    expect(result.current.reveal?.expiresAt).toBe(NOW + 70_800);
    await advance(70_799 - 40_400);
    expect(result.current.reveal).not.toBeNull();
    await advance(1);
    expect(result.current.reveal).toBeNull();
    expect(fake.callsOf("reveal_secret")).toHaveLength(3);
  });

  it("stops the native live window when a live code is hidden by hand", async () => {
    fake.handle("reveal_secret", () => ({ value: "1", clipboard_change_count: null, totp_period: 30, totp_expires_at: NOW / 1000 + 10, otp_live_until: NOW / 1000 + 60 }));
    const { result } = await setup();
    await act(() => result.current.onReveal("OTP", "totp"));
    act(() => result.current.onHide());
    expect(result.current.reveal).toBeNull();
    await flush();
    expect(fake.callsOf("otp_live_stop")).toHaveLength(1);
  });

  it("asks before acting while the screen is captured, and repeats the action acknowledged", async () => {
    fake.fail("reveal_secret", { code: "screen_recording_active", kind: "daemon", message: "screen capture running" }, 1);
    const { result } = await setup();
    await act(() => result.current.onCopy("API_KEY", null));
    expect(result.current.pendingCaptureOverride).toEqual({ name: "API_KEY", action: "copy" });
    expect(errors).toEqual([null]);
    fake.handle("reveal_secret", () => ({ value: null, clipboard_change_count: 3, totp_period: null, totp_expires_at: null, otp_live_until: null }));
    await act(() => result.current.onConfirmCaptureOverride());
    expect(result.current.pendingCaptureOverride).toBeNull();
    expect(fake.callsOf("reveal_secret")[1]).toMatchObject({ acknowledgedScreenCapture: true, copyToClipboard: true });
    expect(result.current.copy).toMatchObject({ name: "API_KEY" });
  });

  it("answers a reveal whose capture question arrives while the status is still stale", async () => {
    const { result } = await setup();
    // The window was hidden and is shown again; the fresh status has not arrived yet.
    const status = fake.gate("vault_status");
    act(() => setVisibility("hidden"));
    act(() => setVisibility("visible"));
    fake.fail("reveal_secret", { code: "screen_recording_active", kind: "daemon", message: "screen capture running" }, 1);
    let shown: boolean | undefined;
    await act(async () => {
      void result.current.onReveal(first(), null).then((value) => {
        shown = value;
      });
    });
    await flush();
    expect(shown).toBe(false);
    expect(result.current.pendingCaptureOverride).toBeNull();
    // Once the status is fresh again nothing of the dropped question comes back.
    status.close();
    await advance(2_000);
    await flush();
    expect(result.current.pendingCaptureOverride).toBeNull();
    expect(result.current.reveal).toBeNull();
  });

  it("does not show a value whose reveal started and answered while the status was stale, and tells the caller", async () => {
    const { result } = await setup();
    fake.gate("vault_status");
    act(() => setVisibility("hidden"));
    act(() => setVisibility("visible"));
    let shown: boolean | undefined;
    await act(async () => {
      shown = await result.current.onReveal(first(), null);
    });
    await flush();
    expect(fake.callsOf("reveal_secret")).toHaveLength(1);
    expect(shown).toBe(false);
    expect(result.current.reveal).toBeNull();
  });

  it.each<[string, unknown, string]>([
    ["a cancelled prompt", { code: "biometrics_denied", kind: "biometrics", message: "denied" }, "Touch ID cancelled."],
    ["a daemon refusal", { code: "not_found", kind: "daemon", message: "secret not found: X" }, "not_found: secret not found: X"],
  ])("reports %s through the error setter", async (_, error, text) => {
    fake.fail("reveal_secret", error as never);
    const { result } = await setup();
    await act(() => result.current.onReveal("X"));
    expect(errors).toEqual([null, text]);
    expect(result.current.reveal).toBeNull();
  });

  it.each<[string, () => void]>([
    ["the vault locks", () => fake.setLocked(true)],
    ["the window is hidden (the status goes stale)", () => setVisibility("hidden")],
  ])("drops a shown live code and stops refreshing it when %s", async (_, lose) => {
    fake.handle("reveal_secret", () => ({ value: "1", clipboard_change_count: null, totp_period: 30, totp_expires_at: NOW / 1000 + 10, otp_live_until: NOW / 1000 + 60 }));
    const { result } = await setup();
    await act(() => result.current.onReveal("OTP", "totp"));
    expect(result.current.reveal).not.toBeNull();
    act(lose);
    await advance(2_000);
    await flush();
    expect(result.current.reveal).toBeNull();
    await advance(20_000);
    await flush();
    expect(fake.callsOf("reveal_secret")).toHaveLength(1);
  });
});
