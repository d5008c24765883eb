import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { VaultStatusProvider } from "../../lib/vaultStatus";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { secret } from "../../test/secretFixture";
import { resetVisibility, setVisibility } from "../../test/visibility";
import { SecretDetailPage } from "./SecretDetailPage";

let fake: FakeBridge;

function openAt(path: string) {
  const router = createMemoryRouter(
    [
      { path: "/secrets/:name", element: <SecretDetailPage /> },
      { path: "/secrets", element: <p>list</p> },
    ],
    { initialEntries: [path] },
  );
  render(
    <I18nProvider>
      <VaultStatusProvider>
        <RouterProvider router={router} />
      </VaultStatusProvider>
    </I18nProvider>,
  );
  return router;
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await new Promise((resolve) => setTimeout(resolve, 0));
  });
}

const fieldsCard = () => screen.getByRole("region", { name: "Fields" });
const draftRow = (name: string) => {
  const row = fieldsCard().querySelector<HTMLElement>(`[data-draft="${name}"]`);
  if (!row) throw new Error(`no draft ${name}`);
  return row;
};

afterEach(() => {
  vi.restoreAllMocks();
  vi.useRealTimers();
  resetVisibility();
});

beforeEach(() => {
  fake = installFakeBridge({ locked: false });
});

describe("SecretDetailPage", () => {
  it("describes the secret of the route, then lists the secrets, and shows its values hidden", async () => {
    const name = fake.state.secrets[0]?.name ?? "";
    openAt(`/secrets/${encodeURIComponent(name)}`);
    // The secret is the page's subject: its name is the page's one level-one heading.
    expect(await screen.findByRole("heading", { name, level: 1 })).toBeTruthy();
    expect(screen.getAllByRole("heading", { level: 1 })).toHaveLength(1);
    await settle();
    expect(fake.callsOf("describe_secret")[0]).toEqual({ name });
    expect(fake.calls.map((c) => c.cmd).filter((c) => c === "describe_secret" || c === "list_secrets").slice(0, 2)).toEqual([
      "describe_secret",
      "list_secrets",
    ]);
    expect(screen.getAllByLabelText("Value hidden").length).toBeGreaterThan(0);
  });

  it.each([
    ["a malformed escape", "/secrets/%E0%A4"],
    ["an unknown name", "/secrets/NOPE"],
  ])("shows the load-error card for %s", async (_, path) => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined); // the router notes the bad escape
    openAt(path);
    const alert = await screen.findByRole("alert");
    expect(alert.getAttribute("data-error")).toBe("load");
    expect(screen.queryByRole("heading", { level: 1 })).toBeNull();
  });

  it("treats a locked vault as a state, not an error, and loads once it is unlocked", async () => {
    fake.setLocked(true);
    openAt("/secrets/github%2Flogin");
    await screen.findByText("Back to Secrets");
    await settle();
    expect(screen.queryByRole("alert")).toBeNull();
    fake.setLocked(false);
    expect(await screen.findByRole("heading", { name: "github/login" })).toBeTruthy();
  });

  it("duplicates into the first free copy name and opens the copy", async () => {
    fake.state.secrets.push(secret("stripe/live-key_COPY"));
    const router = openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    fireEvent.click(screen.getByRole("button", { name: "Duplicate" }));
    await settle();
    expect(fake.callsOf("duplicate_secret")).toEqual([{ name: "stripe/live-key", newName: "stripe/live-key_COPY2" }]);
    expect(router.state.location.pathname).toBe("/secrets/stripe%2Flive-key_COPY2");
  });
});

describe("field editing", () => {
  async function editLogin() {
    fake.state.secrets = fake.state.secrets.map((s) => (s.name === "github/login" ? { ...s, never_reveal: false } : s));
    openAt("/secrets/github%2Flogin");
    await screen.findByRole("heading", { name: "github/login" });
    await settle();
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Edit fields" }));
    fireEvent.click(within(draftRow("url")).getByRole("button", { name: "Remove field" }));
    fireEvent.change(within(draftRow("username")).getByLabelText("Identifier"), { target: { value: "User-Name" } });
    const grip = within(draftRow("otp")).getByRole("button", { name: /Reorder field/ });
    grip.focus();
    fireEvent.keyDown(grip, { key: "ArrowUp" });
    fireEvent.keyDown(document.activeElement as Element, { key: "ArrowUp" });
    fireEvent.keyDown(document.activeElement as Element, { key: "ArrowUp" }); // already first: stays
    expect(screen.getByText("otp moved to position 1 of 3")).toBeTruthy();
    fake.clearCalls();
  }

  const edits = () =>
    fake.calls
      .filter((c) => ["remove_secret_field", "edit_secret_field", "reorder_secret_fields"].includes(c.cmd))
      .map((c) => [c.cmd, c.args]);

  it("saves removals, then renames, then the order, and leaves edit mode", async () => {
    await editLogin();
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Save" }));
    await settle();
    expect(edits()).toEqual([
      ["remove_secret_field", { name: "github/login", field: "url" }],
      [
        "edit_secret_field",
        { name: "github/login", field: "username", newName: "user_name", newKind: null, newLabel: null, clearLabel: false },
      ],
      ["reorder_secret_fields", { name: "github/login", order: ["otp", "user_name"] }],
    ]);
    expect(fieldsCard().getAttribute("data-mode")).toBe("view");
    expect(fake.state.secrets.find((s) => s.name === "github/login")?.fields?.map((f) => f.name)).toEqual(["otp", "user_name"]);
  });

  it("after a failure half-way stays in edit mode and a retry sends only what is missing", async () => {
    await editLogin();
    fake.fail("reorder_secret_fields", { code: "internal", kind: "daemon", message: "disk full" }, 1);
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Save" }));
    await settle();
    expect(screen.getByRole("alert").textContent).toContain("disk full");
    expect(fieldsCard().getAttribute("data-mode")).toBe("edit");
    fake.clearCalls();
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Save" }));
    await settle();
    expect(edits()).toEqual([["reorder_secret_fields", { name: "github/login", order: ["otp", "user_name"] }]]);
    expect(fieldsCard().getAttribute("data-mode")).toBe("view");
  });

  it("asks before discarding changes and leaves at once without any", async () => {
    await editLogin();
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Cancel" }));
    expect(screen.getByText("Discard your changes to these fields?")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Discard" }));
    expect(fieldsCard().getAttribute("data-mode")).toBe("view");
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Edit fields" }));
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Cancel" }));
    expect(fieldsCard().getAttribute("data-mode")).toBe("view");
    expect(edits()).toEqual([]);
  });
});

describe("?addField", () => {
  it.each<[string, string, boolean]>([
    ["a field the secret has opens nothing", "username", false],
    ["a missing field opens the add form seeded with it", "recovery_email", true],
  ])("%s", async (_, field, opens) => {
    openAt(`/secrets/github%2Flogin?addField=${field}`);
    await screen.findByRole("heading", { name: "github/login" });
    await settle();
    expect(fieldsCard().getAttribute("data-mode")).toBe(opens ? "add" : "view");
    if (!opens) return;
    expect((within(fieldsCard()).getByLabelText("Identifier") as HTMLInputElement).value).toBe(field);
    fireEvent.click(within(fieldsCard()).getByRole("button", { name: "Cancel" }));
    // A reload after another change does not open it again.
    fireEvent.click(screen.getByRole("button", { name: "Add tag" }));
    fireEvent.change(screen.getByPlaceholderText("tag…"), { target: { value: " CI " } });
    fireEvent.keyDown(screen.getByPlaceholderText("tag…"), { key: "Enter" });
    await settle();
    expect(fake.callsOf("update_secret_metadata")).toMatchObject([{ name: "github/login", addTags: ["ci"] }]);
    expect(fake.callsOf("describe_secret").length).toBeGreaterThan(1);
    expect(fieldsCard().getAttribute("data-mode")).toBe("view");
  });
});

describe("template fields", () => {
  it.each<[string, string, () => void]>([
    ["the route's addField", "?addField=otp", () => undefined],
    [
      "a suggestion chip",
      "",
      () => {
        fireEvent.click(within(fieldsCard()).getByRole("button", { name: "2 more optional" }));
        fireEvent.click(within(fieldsCard()).getByRole("button", { name: "2FA code" }));
      },
    ],
  ])("%s opens the add form on the template's field", async (_, search, choose) => {
    const login = fake.state.secrets.find((s) => s.name === "github/login");
    if (login) login.fields = (login.fields ?? []).filter((f) => f.name !== "otp");
    openAt(`/secrets/github%2Flogin${search}`);
    await screen.findByRole("heading", { name: "github/login" });
    await settle();
    choose();
    expect(fieldsCard().getAttribute("data-mode")).toBe("add");
    const value = (label: string) => (within(fieldsCard()).getByLabelText(label) as HTMLInputElement).value;
    expect([value("Identifier"), value("Type"), value("Label")]).toEqual(["otp", "totp", "2FA code"]);
  });
});

describe("a secret deleted elsewhere", () => {
  /** Another client's change, then the page's next look at its secret. */
  async function elsewhere(command: string, args: Record<string, unknown>) {
    await act(async () => {
      await fake.invoke(command, args);
      await vi.advanceTimersByTimeAsync(10_000);
    });
    await settle();
  }
  const notice = () => screen.queryByText(/“stripe\/live-key” was deleted elsewhere/);

  it.each<[string, string]>([
    // The vault still describes a secret in its trash, marked deleted.
    ["moved to the trash", "soft_delete_secret"],
    ["purged from the vault", "purge_secret"],
  ])("keeps the page and says so when %s", async (_, command) => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    if (command === "purge_secret") await fake.invoke("soft_delete_secret", { name: "stripe/live-key" });
    await elsewhere(command, { name: "stripe/live-key", confirmedName: "stripe/live-key" });
    expect(notice()).toBeTruthy();
    expect(screen.getByRole("heading", { name: "stripe/live-key" })).toBeTruthy();
  });

  it("no longer says so once the secret is restored, just as it was", async () => {
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    await elsewhere("soft_delete_secret", { name: "stripe/live-key" });
    expect(notice()).toBeTruthy();
    await elsewhere("restore_secret", { name: "stripe/live-key" });
    expect(notice()).toBeNull();
    expect(screen.getByRole("heading", { name: "stripe/live-key" })).toBeTruthy();
  });
});

describe("access card", () => {
  it("polls the grants every 10 s while visible and stops while hidden", async () => {
    // Only the poll's timer is held: it moves when the test says, never with the time a busy
    // machine takes between two steps.
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    expect(screen.getByText(/one agent session · expires in 10m 0s · 3 use\(s\) left/)).toBeTruthy();
    const polls = () => fake.callsOf("list_grants").length;
    const before = polls();
    await act(async () => {
      await vi.advanceTimersByTimeAsync(10_000);
    });
    expect(polls()).toBe(before + 1);
    setVisibility("hidden");
    await act(async () => {
      await vi.advanceTimersByTimeAsync(30_000);
    });
    expect(polls()).toBe(before + 1);
  });

  it("refuses a relative directory in the page and adds an absolute one", async () => {
    openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    const input = screen.getByPlaceholderText("~/code/project or an absolute path");
    fireEvent.change(input, { target: { value: "work/src" } });
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    expect(screen.getByText("Use an absolute path, or one starting with ~.")).toBeTruthy();
    fireEvent.change(input, { target: { value: " C:\\work " } });
    expect(screen.queryByText("Use an absolute path, or one starting with ~.")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Add" }));
    await settle();
    expect(fake.callsOf("set_acl")).toEqual([{ name: "stripe/live-key", allowedPaths: ["C:\\work"] }]);
    expect(screen.getByText("C:\\work")).toBeTruthy();
  });

  it("sends nothing when the current approval mode is chosen again", async () => {
    openAt("/secrets/stripe%2Flive-key");
    await screen.findByRole("heading", { name: "stripe/live-key" });
    await settle();
    fireEvent.click(screen.getByRole("radio", { name: "Ask" }));
    fireEvent.click(screen.getByRole("radio", { name: "Never" }));
    await settle();
    expect(fake.callsOf("set_approval")).toEqual([{ name: "stripe/live-key", mode: "never" }]);
  });
});
