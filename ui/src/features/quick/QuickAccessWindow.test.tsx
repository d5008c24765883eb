import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../../i18n";
import { dismissToast, getToasts } from "../../lib/toast";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { secret } from "../../test/secretFixture";
import { QuickAccessWindow } from "./QuickAccessWindow";

const SECRETS = [
  secret("API", {
    fields: [
      { name: "user", kind: "text", label: "  Login name  ", order: 0 },
      { name: "host", kind: "text", label: null, order: 1 },
    ],
  }),
  secret("SEALED", { never_reveal: true, fields: [{ name: "user", kind: "text", label: null, order: 0 }] }),
];

async function flush() {
  await act(async () => {
    for (let i = 0; i < 12; i++) await Promise.resolve();
  });
}

let fake: FakeBridge;

async function renderQuick(locked = false) {
  fake = installFakeBridge({ locked, fixture: { secrets: SECRETS } });
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <QuickAccessWindow />
      </VaultStatusProvider>
    </I18nProvider>,
  );
  await flush();
}

const toasts = () => getToasts().map((t) => `${t.kind}: ${t.message}`);
const type = async (text: string) => {
  fireEvent.change(screen.getByRole("textbox", { name: "Search secrets" }), { target: { value: text } });
  await flush();
};
const key = async (k: string, extra: Record<string, unknown> = {}) => {
  fireEvent.keyDown(window, { key: k, ...extra });
  await flush();
};

afterEach(() => {
  for (const t of getToasts()) dismissToast(t.id);
});

describe("QuickAccessWindow", () => {
  it("unlocks from its locked panel and then offers the search", async () => {
    await renderQuick(true);
    expect(screen.getByText("Vault locked")).toBeDefined();
    fireEvent.change(screen.getByLabelText("Passphrase"), { target: { value: fake.state.passphrase } });
    fireEvent.submit(screen.getByLabelText("Passphrase").closest("form") as HTMLFormElement);
    await flush();
    expect(fake.callsOf("vault_unlock")).toHaveLength(1);
    expect(screen.getByRole("textbox", { name: "Search secrets" })).toBeDefined();
    expect(screen.getByText("Recently used")).toBeDefined();
  });

  it("hides at once on Escape, even with a typed text", async () => {
    await renderQuick();
    await type("api");
    await key("Escape");
    expect(fake.callsOf("quick_access_hide")).toHaveLength(1);
  });

  it("copies a field inside the blur hold and names it by its trimmed label", async () => {
    await renderQuick();
    await type("API");
    fake.clearCalls();
    await key("1", { ctrlKey: true, code: "Digit1" });
    const order = fake.calls.map((c) => (c.cmd === "set_blur_hide_suspended" ? `hold ${String(c.args.suspended)}` : c.cmd));
    expect(order.filter((c) => c !== "vault_status")).toEqual(["hold true", "reveal_secret", "hold false"]);
    expect(fake.callsOf("reveal_secret")[0]).toMatchObject({ name: "API", field: "user", copyToClipboard: true });
    expect(toasts()).toEqual(["success: Login name copied · clears in 20 s"]);
  });

  it.each<[string, string, Record<string, unknown>, string[]]>([
    ["Mod+3 past the fields", "API", { key: "3", ctrlKey: true, code: "Digit3" }, []],
    ["Shift+Enter", "API", { key: "Enter", shiftKey: true }, []],
    ["Enter on a view-protected secret", "SEALED", { key: "Enter" }, ["info: SEALED is view-protected — it can't be copied."]],
    ["Mod+1 on a view-protected secret", "SEALED", { key: "1", ctrlKey: true, code: "Digit1" }, ["info: SEALED is view-protected — it can't be copied."]],
  ])("%s copies nothing", async (_, query, event, expected) => {
    await renderQuick();
    await type(query);
    const { key: k, ...extra } = event;
    await key(String(k), extra);
    expect(fake.callsOf("reveal_secret")).toHaveLength(0);
    expect(toasts()).toEqual(expected);
  });

  it("opens the selected secret in the main window with the modifier", async () => {
    await renderQuick();
    await type("API");
    await key("Enter", { ctrlKey: true });
    expect(fake.callsOf("open_secret_in_main")).toEqual([{ name: "API" }]);
    expect(fake.callsOf("reveal_secret")).toHaveLength(0);
  });

  it("shows a refused copy as an error toast", async () => {
    await renderQuick();
    fake.fail("reveal_secret", { code: "biometrics_denied", kind: "biometrics", message: "denied" });
    await type("API");
    await key("Enter");
    expect(toasts()).toEqual(["error: Touch ID cancelled."]);
    expect(fake.callsOf("set_blur_hide_suspended").map((a) => a.suspended)).toEqual([true, false]);
  });

  it("starts over when it gains focus again", async () => {
    await renderQuick();
    await type("zzz");
    expect(screen.getByText("No secrets match.")).toBeDefined();
    const lists = fake.callsOf("list_secrets").length;
    act(() => {
      window.dispatchEvent(new Event("focus"));
    });
    await flush();
    expect((screen.getByRole("textbox", { name: "Search secrets" }) as HTMLInputElement).value).toBe("");
    expect(fake.callsOf("list_secrets").length).toBe(lists + 1);
    expect(within(screen.getByRole("grid")).getAllByRole("row")).toHaveLength(2);
  });
});
