import { act, fireEvent, render, screen } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { UnlockScreen } from "../components/lock/UnlockScreen";
import { translate } from "../i18n";
import { installFakeBridge } from "../test/fakeBridge";
import { FIXTURE_PASSPHRASE } from "../test/fixture";
import { unlockErrorText } from "./unlock";

const t = (key: string, values?: Record<string, unknown>) => translate("en", key, values);

async function flush() {
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
}

describe("unlockErrorText", () => {
  it.each<[string, unknown, string]>([
    ["a known code", { code: "bad_passphrase", kind: "daemon", message: "x" }, "Wrong passphrase. Try again."],
    [
      "the keystore's code",
      { code: "auto_unlock_unavailable", kind: "keystore", message: "x" },
      "Auto-unlock isn't configured on this machine. Enter your passphrase below to unlock.",
    ],
    [
      "an unlisted daemon code",
      { code: "approval_required", kind: "daemon", message: "needs approval" },
      "daemon: needs approval",
    ],
    ["a plain text", "bridge gone", "bridge gone"],
    ["another object with a message", { message: "odd" }, "odd"],
    ["an object with an empty message", { message: "" }, "Unknown error"],
    ["nothing", undefined, "Unknown error"],
    // Inherited names are not codes of the table.
    ["an inherited name", { code: "constructor", kind: "daemon", message: "m" }, "daemon: m"],
  ])("%s", (_, error, text) => {
    expect(unlockErrorText(error, t)).toBe(text);
  });
});

describe("UnlockScreen", () => {
  it("offers only the focused passphrase form when no passphrase is stored", async () => {
    installFakeBridge({ locked: true });
    render(<UnlockScreen onUnlocked={() => undefined} />);
    await flush();
    const input = screen.getByLabelText("Passphrase");
    expect(document.activeElement).toBe(input);
    expect(screen.queryByRole("button", { name: "Unlock" })).toBeNull();
    const submit = screen.getByRole("button", { name: "Unlock with passphrase" });
    expect(submit).toHaveProperty("disabled", true);
    fireEvent.change(input, { target: { value: "x" } });
    expect(submit).toHaveProperty("disabled", false);
  });

  it("relabels the stored-passphrase button after a failure and drops it after the third", async () => {
    const fake = installFakeBridge({ locked: true });
    fake.state.storedPassphrase = true;
    fake.fail("vault_unlock", { code: "failed", kind: "keystore", message: "keystore refused" });
    render(<UnlockScreen onUnlocked={() => undefined} />);
    await flush();
    const labels: string[] = [];
    for (let attempt = 0; attempt < 3; attempt++) {
      const button = screen.getByRole("button", { name: /^(Unlock|Try system password again)$/ });
      labels.push(button.textContent ?? "");
      if (attempt === 0) expect(document.activeElement).toBe(button);
      fireEvent.click(button);
      await flush();
    }
    expect(labels).toEqual(["Unlock", "Try system password again", "Try system password again"]);
    expect(screen.queryByRole("button", { name: /^(Unlock|Try system password again)$/ })).toBeNull();
    expect(screen.getByLabelText("Passphrase")).toBeDefined();
    expect(screen.getByRole("alert").textContent).toBe("Something went wrong. Try again, or use your passphrase instead.");
    expect(fake.callsOf("vault_unlock")[0]).toEqual({ passphrase: null, useTouchid: true });
    expect(fake.callsOf("biometrics_capability")).toHaveLength(1);
  });

  it("shows a dismissed prompt as a quiet hint, not an alert", async () => {
    const fake = installFakeBridge({ locked: true });
    fake.state.storedPassphrase = true;
    fake.fail("vault_unlock", { code: "cancelled", kind: "biometrics", message: "dismissed" }, 1);
    render(<UnlockScreen onUnlocked={() => undefined} />);
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Unlock" }));
    await flush();
    expect(screen.queryByRole("alert")).toBeNull();
    expect(screen.getByText("Unlock was cancelled.").className).toBe("unlock-hint");
  });

  it("keeps a wrong passphrase with the error, and clears a right one after unlocking", async () => {
    const fake = installFakeBridge({ locked: true });
    const onUnlocked = vi.fn();
    render(<UnlockScreen onUnlocked={onUnlocked} />);
    await flush();
    const input = screen.getByLabelText("Passphrase") as HTMLInputElement;
    fireEvent.change(input, { target: { value: "wrong" } });
    fireEvent.submit(input.form as HTMLFormElement);
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Wrong passphrase. Try again.");
    expect(input.value).toBe("wrong");
    expect(onUnlocked).not.toHaveBeenCalled();

    fireEvent.change(input, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(input.form as HTMLFormElement);
    await flush();
    expect(fake.callsOf("vault_unlock").at(-1)).toEqual({ passphrase: FIXTURE_PASSPHRASE, useTouchid: false });
    expect(onUnlocked).toHaveBeenCalledTimes(1);
    expect(input.value).toBe("");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("stays busy after the unlock until the vault's state is asked again and answers", async () => {
    installFakeBridge({ locked: true });
    let answer: (value?: unknown) => void = () => undefined;
    const onUnlocked = vi.fn(() => new Promise((resolve) => (answer = resolve)));
    render(<UnlockScreen onUnlocked={onUnlocked} />);
    await flush();
    const input = screen.getByLabelText("Passphrase") as HTMLInputElement;
    fireEvent.change(input, { target: { value: FIXTURE_PASSPHRASE } });
    fireEvent.submit(input.form as HTMLFormElement);
    await flush();
    expect(onUnlocked).toHaveBeenCalledTimes(1);
    expect([input.readOnly, input.getAttribute("aria-disabled")]).toEqual([true, "true"]);
    await act(async () => {
      answer();
      await Promise.resolve();
    });
    expect([input.readOnly, input.getAttribute("aria-disabled")]).toEqual([false, null]);
  });

  it("treats a failed capability question as no stored passphrase", async () => {
    const fake = installFakeBridge({ locked: true });
    fake.fail("biometrics_capability", "bridge gone");
    render(<UnlockScreen onUnlocked={() => undefined} />);
    await flush();
    expect(screen.queryByRole("button", { name: "Unlock" })).toBeNull();
    expect(screen.getByRole("button", { name: "Unlock with passphrase" })).toBeDefined();
  });
});
