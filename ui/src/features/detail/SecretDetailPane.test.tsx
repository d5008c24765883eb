import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { useState } from "react";
import { MemoryRouter } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { I18nProvider } from "../../i18n";
import { useRevealCopy } from "../../lib/revealCopy";
import type { SecretMeta } from "../../lib/types";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { VAULT_STATUS_INTERVAL_MS } from "../../lib/vaultStatusContext";
import { installFakeBridge, type FakeBridge, type FakeError } from "../../test/fakeBridge";
import { resetVisibility, setVisibility } from "../../test/visibility";
import { SecretDetailPane } from "./SecretDetailPane";

const NOW = Date.parse("2026-03-10T12:00:00.250Z");
let fake: FakeBridge;

async function advance(ms: number) {
  await act(async () => {
    await vi.advanceTimersByTimeAsync(ms);
  });
}

/** The workspace's side of the pane: its reveal hook, error card and capture question. */
function Workspace({ secret }: { secret: SecretMeta }) {
  const [error, setError] = useState<string | null>(null);
  const reveal = useRevealCopy(setError);
  const host = { secrets: fake.state.secrets, reveal, reload: async () => {}, setActive: () => {}, requestDelete: () => {}, setActionError: setError, changedElsewhere: null };
  return (
    <>
      {error !== null && <div role="alert">{error}</div>}
      <SecretDetailPane secret={secret} host={host} />
      <CaptureOverrideDialog
        copy={{
          pendingCaptureOverride: reveal.pendingCaptureOverride,
          confirmCaptureOverride: reveal.onConfirmCaptureOverride,
          cancelCaptureOverride: reveal.cancelCaptureOverride,
        }}
      />
    </>
  );
}

async function show(name: string) {
  const secret = fake.state.secrets.find((s) => s.name === name);
  if (!secret) throw new Error(`no ${name} in the fixture`);
  render(
    <MemoryRouter>
      <I18nProvider>
        <VaultStatusProvider>
          <Workspace secret={secret} />
        </VaultStatusProvider>
      </I18nProvider>
    </MemoryRouter>,
  );
  await advance(0);
}

function must<T>(value: T | null | undefined, what: string): T {
  if (value === null || value === undefined) throw new Error(`missing ${what}`);
  return value;
}

const largeText = () => document.querySelector("[data-large-type]")?.textContent ?? "";
const primary = () => must(document.querySelector<HTMLElement>('[data-field=""]'), "the primary line");
const revealable = () => must(fake.state.secrets.find((s) => !s.never_reveal), "a revealable secret").name;

beforeEach(() => {
  vi.useFakeTimers({ now: NOW });
  fake = installFakeBridge({ locked: false });
});

afterEach(() => {
  vi.useRealTimers();
  resetVisibility();
});

describe("SecretDetailPane", () => {
  it("reveals the primary value with a countdown and hides it after 15 s", async () => {
    const name = revealable();
    await show(name);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ name, field: null, copyToClipboard: false });
    expect(within(primary()).getByText("15s")).toBeTruthy();
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    // Counters change on whole seconds: 250 ms past the second, the first tick comes 750 ms later.
    await advance(4_749);
    expect(within(primary()).getByText("12s")).toBeTruthy();
    await advance(1);
    expect(within(primary()).getByText("11s")).toBeTruthy();
    await advance(10_249);
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    await advance(1);
    expect(primary().querySelector("[data-revealed]")).toBeNull();
    expect(within(primary()).getByLabelText("Value hidden")).toBeTruthy();
  });

  it("keeps the focus on the line's action when revealing and hiding swap its buttons", async () => {
    await show(revealable());
    const menu = within(primary()).getByRole("button", { name: "More actions" });
    menu.focus();
    fireEvent.click(menu);
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    const hide = within(primary()).getByRole("button", { name: "Hide value" });
    expect(document.activeElement).toBe(hide);
    fireEvent.click(hide);
    await advance(0);
    expect(document.activeElement).toBe(within(primary()).getByRole("button", { name: "More actions" }));
  });

  const menuButton = () => within(primary()).getByRole("button", { name: "More actions" });
  const chooseFromMenu = (item: string) => {
    const menu = menuButton();
    menu.focus();
    fireEvent.click(menu);
    fireEvent.click(screen.getByRole("menuitem", { name: item }));
  };

  it("gives the focus to the line's menu button when a shown value's time is up while Hide has it", async () => {
    await show(revealable());
    chooseFromMenu("Reveal on screen");
    await advance(0);
    expect(document.activeElement).toBe(within(primary()).getByRole("button", { name: "Hide value" }));
    await advance(15_000);
    expect(primary().querySelector("[data-revealed]")).toBeNull();
    expect(document.activeElement).toBe(menuButton());
  });

  it("leaves the focus where the user took it while a reveal was on its way", async () => {
    const secret = must(
      fake.state.secrets.find((s) => !s.never_reveal && (s.fields ?? []).length > 0),
      "a revealable secret with fields",
    );
    await show(secret.name);
    const reply = fake.gate("reveal_secret");
    chooseFromMenu("Reveal on screen");
    await advance(0);
    const elsewhere = must(document.querySelector<HTMLElement>(`[data-field="${secret.fields?.[0]?.name}"] .field-line-copy`), "another line's copy button");
    elsewhere.focus();
    reply.close();
    await advance(0);
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    expect(document.activeElement).toBe(elsewhere);
  });

  it.each<[string, () => void]>([
    ["its Hide button", () => fireEvent.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Hide value" }))],
    ["Escape", () => act(() => void screen.getByRole("dialog").dispatchEvent(new Event("cancel", { cancelable: true })))],
    ["its time running out", () => undefined],
  ])("gives the focus back to the opening line's menu button when large type closes by %s", async (how, close) => {
    // Opened from a later line: the card's first menu button is the wrong place to return to.
    await show("stripe/live-key");
    const line = must(document.querySelector<HTMLElement>('[data-field="endpoint"]'), "the endpoint line");
    const lineMenu = () => within(line).getByRole("button", { name: "More actions" });
    lineMenu().focus();
    fireEvent.click(lineMenu());
    fireEvent.click(screen.getByRole("menuitem", { name: "Large type" }));
    await advance(0);
    expect(largeText()).not.toBe("");
    close();
    await advance(how === "its time running out" ? 15_000 : 0);
    expect(largeText()).toBe("");
    expect(document.activeElement).toBe(lineMenu());
  });

  it("copies a field through the native side and marks it Copied for 20 s", async () => {
    const secret = must(
      fake.state.secrets.find((s) => !s.never_reveal && (s.fields ?? []).length > 0),
      "a revealable secret with fields",
    );
    const field = must(secret.fields?.[0], "a field").name;
    await show(secret.name);
    const line = must(document.querySelector<HTMLElement>(`[data-field="${field}"]`), "the field line");
    fireEvent.click(within(line).getByTitle(/Copy to the clipboard/));
    await advance(0);
    expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ name: secret.name, field, copyToClipboard: true });
    expect(within(line).getByText("Copied")).toBeTruthy();
    expect(line.querySelector("[data-revealed]")).toBeNull();
    await advance(20_000);
    expect(within(line).queryByText("Copied")).toBeNull();
  });

  it("offers neither reveal nor copy on a view-protected secret", async () => {
    await show("github/login");
    for (const line of document.querySelectorAll<HTMLElement>("[data-field]")) {
      expect(within(line).getByTitle(/Copy to the clipboard/).hasAttribute("disabled")).toBe(true);
      expect(within(line).getByText("Protected")).toBeTruthy();
    }
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    expect(screen.queryByRole("menuitem", { name: "Reveal on screen" })).toBeNull();
    expect(screen.getByText("View-protected — this value can be used, never shown.")).toBeTruthy();
    expect(fake.callsOf("reveal_secret")).toHaveLength(0);
  });

  it("shows a refused reveal as the workspace's error", async () => {
    const name = revealable();
    fake.fail("reveal_secret", { code: "biometrics_denied", kind: "daemon", message: "denied" });
    await show(name);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    expect(screen.getByRole("alert").textContent).toBe("Touch ID cancelled.");
  });

  it("shows a value in large type and closes it with the reveal", async () => {
    const name = revealable();
    await show(name);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Large type" }));
    await advance(0);
    const large = must(document.querySelector("[data-large-type]"), "the large-type value");
    expect(large.textContent).toBe(fake.state.values[name] ?? "fixture-value");
    await advance(15_000);
    expect(document.querySelector("[data-large-type]")?.textContent ?? "").toBe("");
  });

  const CAPTURE: FakeError = { code: "screen_recording_active", kind: "daemon", message: "screen capture running" };

  it.each<[string, FakeError, string | null, boolean]>([
    ["a dismissed prompt", { code: "biometrics_denied", kind: "biometrics", message: "denied" }, null, false],
    ["a cancelled capture question", CAPTURE, "Cancel", false],
    ["a confirmed capture question", CAPTURE, "Reveal anyway", true],
  ])("large type after %s", async (_, refusal, answer, opens) => {
    const name = revealable();
    const value = fake.state.values[name] ?? "fixture-value";
    fake.fail("reveal_secret", refusal, 1);
    await show(name);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Large type" }));
    await advance(0);
    if (answer !== null) fireEvent.click(screen.getByRole("button", { name: answer }));
    await advance(0);
    expect(largeText()).toBe(opens ? value : "");
    if (opens) return;
    // A failed large-type reveal leaves nothing armed: a plain reveal stays on its line.
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    expect(largeText()).toBe("");
  });

  it("disarms large type when its capture question is dropped on a stale status", async () => {
    const name = revealable();
    await show(name);
    // The window was hidden and is shown again; the fresh status has not arrived yet.
    const status = fake.gate("vault_status");
    act(() => setVisibility("hidden"));
    act(() => setVisibility("visible"));
    fake.fail("reveal_secret", CAPTURE, 1);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Large type" }));
    await advance(0);
    expect(screen.queryByRole("button", { name: "Reveal anyway" })).toBeNull();
    status.close();
    await advance(2_000);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    expect(largeText()).toBe("");
  });

  // Hidden and shown again: the status is stale until the fresh answer, which is held back.
  const goStale = () => {
    const status = fake.gate("vault_status");
    act(() => setVisibility("hidden"));
    act(() => setVisibility("visible"));
    return () => status.close();
  };
  const lockAndUnlock = async () => {
    fake.setLocked(true);
    await advance(VAULT_STATUS_INTERVAL_MS);
    fake.setLocked(false);
    await advance(VAULT_STATUS_INTERVAL_MS);
    return () => {};
  };

  it.each<[string, () => (() => void) | Promise<() => void>]>([
    ["arrives on a stale status", goStale],
    ["arrives after a lock during the wait", lockAndUnlock],
  ])("large type whose value %s shows nothing and disarms, so a later plain reveal stays plain", async (_, during) => {
    await show(revealable());
    const reply = fake.gate("reveal_secret");
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Large type" }));
    await advance(0);
    expect(reply.pending).toBe(1);
    const recover = await during();
    reply.close();
    await advance(0);
    expect(largeText()).toBe("");
    expect(primary().querySelector("[data-revealed]")).toBeNull();
    recover();
    await advance(VAULT_STATUS_INTERVAL_MS);
    fireEvent.click(within(primary()).getByRole("button", { name: "More actions" }));
    fireEvent.click(screen.getByRole("menuitem", { name: "Reveal on screen" }));
    await advance(0);
    expect(primary().querySelector("[data-revealed]")).not.toBeNull();
    expect(largeText()).toBe("");
  });

  it("replaces a multiline value through masked areas the browser never checks", async () => {
    fake.handle("field_template", () => ({ kind: "ssh_key", primary_label_key: "secrets.field.value", primary_multiline: true, fields: [], missing_required: [] }));
    await show("deploy/ssh");
    fireEvent.click(screen.getByRole("button", { name: "Change value" }));
    const [first, second] = [screen.getByLabelText("New value"), screen.getByLabelText("Repeat it")];
    for (const area of [first, second]) {
      expect(area?.tagName).toBe("TEXTAREA");
      expect(area?.hasAttribute("data-masked")).toBe(true);
      expect([area?.getAttribute("spellcheck"), area?.getAttribute("autocomplete"), area?.getAttribute("autocorrect"), area?.getAttribute("autocapitalize")]).toEqual(["false", "off", "off", "off"]);
    }
    fireEvent.click(screen.getByRole("button", { name: "Show typed value" }));
    expect(first.hasAttribute("data-masked")).toBe(false);
    fireEvent.change(first, { target: { value: "-----BEGIN KEY-----\nabc" } });
    fireEvent.change(second, { target: { value: "-----BEGIN KEY-----" } });
    expect(screen.getByText("The two values don't match.")).toBeTruthy();
    fireEvent.change(second, { target: { value: "-----BEGIN KEY-----\nabc" } });
    fireEvent.click(screen.getByRole("button", { name: "Replace value" }));
    await advance(0);
    expect(fake.callsOf("update_secret_value")).toEqual([{ name: "deploy/ssh", value: "-----BEGIN KEY-----\nabc" }]);
  });
});
