import { fireEvent, render, screen, waitFor, within } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { AddSecretDialog, type AddSecretDialogProps } from "./AddSecretDialog";

let fake: FakeBridge;

function open(over: Partial<AddSecretDialogProps> = {}) {
  const props: AddSecretDialogProps = {
    existingNames: ["TAKEN"],
    providers: [],
    storedSpaces: [],
    defaultSpaceId: null,
    clients: [],
    projects: [],
    onClose: vi.fn(),
    onAdded: vi.fn(),
    ...over,
  };
  render(
    <I18nProvider>
      <AddSecretDialog {...props} />
    </I18nProvider>,
  );
  return props;
}

const nameInput = () => screen.getByPlaceholderText("GITHUB_TOKEN");
const saveButton = () => screen.getByRole("button", { name: /Store secret|Generate and store|Storing…/ });

function pick(kind: string) {
  const card = document.querySelector<HTMLElement>(`[data-kind="${kind}"]`);
  if (!card) throw new Error(`no ${kind} card`);
  fireEvent.click(card);
}

beforeEach(() => {
  fake = installFakeBridge({ locked: false });
});

describe("AddSecretDialog", () => {
  it("upper-cases the name and keeps the save disabled while the name breaks the rule or is taken", () => {
    open();
    pick("token");
    fireEvent.change(screen.getByPlaceholderText("Paste the value"), { target: { value: "v" } });
    fireEvent.change(nameInput(), { target: { value: "github_token" } });
    expect((nameInput() as HTMLInputElement).value).toBe("GITHUB_TOKEN");
    expect(saveButton().hasAttribute("disabled")).toBe(false);
    for (const bad of ["1PASSWORD", "MY-KEY"]) {
      fireEvent.change(nameInput(), { target: { value: bad } });
      expect(screen.getByText("Uppercase letters, digits and underscores; must start with a letter.")).toBeTruthy();
      expect(saveButton().hasAttribute("disabled")).toBe(true);
    }
    fireEvent.change(nameInput(), { target: { value: "taken" } });
    expect(screen.getByText("A secret with this name already exists — rotate it instead.")).toBeTruthy();
    expect(saveButton().hasAttribute("disabled")).toBe(true);
  });

  it.each<[string, string | null]>([
    ["GITHUB_TOKEN", null],
    ["MY-KEY", "Uppercase letters, digits and underscores; must start with a letter."],
    ["TAKEN", "A secret with this name already exists — rotate it instead."],
  ])("names the name field Name and describes it with its problem (%s)", (typed, problem) => {
    open();
    pick("token");
    fireEvent.change(nameInput(), { target: { value: typed } });
    const input = screen.getByRole("textbox", { name: "Name" });
    expect(input).toBe(nameInput());
    const described = (input.getAttribute("aria-describedby") ?? "").split(" ").filter(Boolean);
    expect(described.map((id) => document.getElementById(id)?.textContent)).toEqual(problem === null ? [] : [problem]);
  });

  it("names the mode group and moves its choice with the arrows, Home and End", () => {
    open();
    pick("password");
    const group = screen.getByRole("radiogroup", { name: "Value" });
    const paste = within(group).getByRole("radio", { name: /Paste value/ });
    const generate = within(group).getByRole("radio", { name: /Generate in backend/ });
    const checked = () => within(group).getAllByRole("radio").filter((r) => r.getAttribute("aria-checked") === "true");
    paste.focus();
    for (const [key, on] of [["End", generate], ["Home", paste], ["ArrowRight", generate], ["ArrowRight", paste], ["ArrowUp", generate]] as const) {
      fireEvent.keyDown(document.activeElement ?? document.body, { key });
      expect(checked()).toEqual([on]);
      expect(document.activeElement).toBe(on);
    }
  });

  it("puts the focus on the kind left behind after Change type", () => {
    open();
    pick("login");
    fireEvent.click(screen.getByRole("button", { name: "Change type" }));
    expect(document.activeElement).toBe(document.querySelector('[data-kind="login"]'));
  });

  it("sends nothing for a login whose username is blank, then stores it once filled, without the blank url", async () => {
    const props = open();
    pick("login");
    fireEvent.change(nameInput(), { target: { value: "GH_LOGIN" } });
    fireEvent.change(screen.getByPlaceholderText("Paste the value"), { target: { value: "hunter2" } });
    fireEvent.click(screen.getByRole("button", { name: "URL" }));
    fireEvent.click(saveButton());
    expect(screen.getAllByText("Fill in the required fields before saving.").length).toBeGreaterThan(0);
    expect(screen.getByText("Username is required for this type.")).toBeTruthy();
    expect(fake.callsOf("add_secret_with_fields")).toHaveLength(0);

    fireEvent.change(screen.getByLabelText("Username"), { target: { value: "me" } });
    fireEvent.click(saveButton());
    await waitFor(() => expect(props.onAdded).toHaveBeenCalledWith("GH_LOGIN"));
    expect(props.onClose).toHaveBeenCalled();
    expect(fake.callsOf("add_secret_with_fields")[0]).toMatchObject({
      name: "GH_LOGIN",
      kind: "login",
      value: "hunter2",
      generate: null,
      fields: [{ slug: "username", kind: "text", label: "Username", value: "me" }],
      neverReveal: false,
    });
  });

  it("in generate mode sends generator options and no value", async () => {
    const props = open();
    pick("password");
    fireEvent.change(nameInput(), { target: { value: "DB_PASS" } });
    fireEvent.click(screen.getByRole("radio", { name: /Generate in backend/ }));
    expect(screen.queryByPlaceholderText("Paste the value")).toBeNull();
    fireEvent.click(saveButton());
    await waitFor(() => expect(props.onAdded).toHaveBeenCalledWith("DB_PASS"));
    const sent = fake.callsOf("add_secret_with_fields")[0];
    expect(sent?.value).toBeNull();
    expect(sent?.generate).not.toBeNull();
  });

  it("keeps everything and shows the rolled-back text when the creation is undone", async () => {
    fake.fail("add_secret_with_fields", { code: "create_rolled_back", kind: "daemon", message: "tag step failed" }, 1);
    const props = open();
    pick("token");
    fireEvent.change(nameInput(), { target: { value: "API_TOKEN" } });
    fireEvent.change(screen.getByPlaceholderText("Paste the value"), { target: { value: "abc" } });
    fireEvent.click(saveButton());
    const alert = await screen.findByRole("alert");
    expect(alert.textContent).toContain("moved to the Trash");
    expect(alert.textContent).toContain("(tag step failed)");
    expect(props.onAdded).not.toHaveBeenCalled();
    expect((nameInput() as HTMLInputElement).value).toBe("API_TOKEN");
    expect((screen.getByPlaceholderText("Paste the value") as HTMLTextAreaElement).value).toBe("abc");
  });

  it("masks the typed value until shown, and never lets the browser check or complete it", () => {
    open();
    pick("token");
    const area = screen.getByPlaceholderText("Paste the value");
    expect(area.hasAttribute("data-masked")).toBe(true);
    expect(area.getAttribute("spellcheck")).toBe("false");
    expect(area.getAttribute("autocomplete")).toBe("off");
    expect(area.getAttribute("autocapitalize")).toBe("off");
    fireEvent.click(screen.getByRole("button", { name: "Show typed value" }));
    expect(area.hasAttribute("data-masked")).toBe(false);
  });

  it("suggests the provider the value looks like, and takes a custom one as typed", async () => {
    const props = open({ providers: ["acme-internal"] });
    pick("api_key");
    fireEvent.change(nameInput(), { target: { value: "PAY_KEY" } });
    fireEvent.change(screen.getByPlaceholderText("Paste the value"), { target: { value: "sk_live_123" } });
    const picker = screen.getByRole("combobox", { name: "Provider (optional)" });
    fireEvent.focus(picker);
    const groups = within(screen.getByRole("listbox")).getAllByRole("group").map((g) => g.getAttribute("aria-label"));
    expect(groups.slice(0, 2)).toEqual(["Detected", "Your providers"]);
    fireEvent.change(picker, { target: { value: "my-vendor" } });
    expect(within(screen.getByRole("listbox")).getAllByRole("group").map((g) => g.getAttribute("aria-label"))).toEqual(["Custom"]);
    fireEvent.keyDown(picker, { key: "Enter" });
    fireEvent.click(saveButton());
    await waitFor(() => expect(props.onAdded).toHaveBeenCalledWith("PAY_KEY"));
    expect(fake.callsOf("add_secret_with_fields")[0]?.metadata).toMatchObject({ provider: "my-vendor" });
  });
});
