import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../../i18n";
import { installFakeBridge, type FakeBridge } from "../../../test/fakeBridge";
import { IMPORT_TAG } from "../../../test/importFake";
import { secret } from "../../../test/secretFixture";
import { ImportWizard } from "./ImportWizard";

const EXPORT = "/home/dev/Downloads/passwords.csv";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

function setup(configure: (fake: FakeBridge) => void = () => undefined) {
  const fake = installFakeBridge({ locked: false });
  fake.handle("plugin:dialog|open", () => EXPORT);
  configure(fake);
  const onChanged = vi.fn();
  const router = createMemoryRouter(
    [
      { path: "/settings", element: <ImportWizard onChanged={onChanged} /> },
      { path: "/secrets", element: <p>secrets list</p> },
    ],
    { initialEntries: ["/settings"] },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  return { fake, onChanged, router };
}

async function previewByDialog() {
  fireEvent.click(screen.getByRole("button", { name: "Choose export file…" }));
  await flush();
  fireEvent.click(screen.getByRole("button", { name: "Preview import" }));
  await flush();
}

const row = (index: number) => document.querySelector(`tr[data-row="${index}"]`) as HTMLElement;
const nameInput = (title: string) => screen.getByRole("textbox", { name: `Secret name for ${title}` });
const status = (index: number) => row(index).querySelector("[data-conflict]")?.textContent;
const choice = (index: number) => (within(row(index)).getByRole("combobox") as HTMLSelectElement).value;

describe("ImportWizard", () => {
  it("previews the file chosen in the dialog against the vault's names", async () => {
    const { fake } = setup();
    await previewByDialog();
    expect(fake.callsOf("plugin:dialog|open")).toEqual([
      {
        options: {
          title: "Choose a password export",
          multiple: false,
          directory: false,
          filters: [{ name: "Password exports", extensions: ["1pux", "json", "csv"] }],
        },
      },
    ]);
    expect(fake.callsOf("import_preview")).toEqual([{ path: EXPORT, format: null }]);
    expect(screen.getByText("Detected: Chrome / Safari / Firefox CSV")).toBeDefined();
    expect(screen.getByText("1 name already exists")).toBeDefined();
    expect([status(0), status(1), status(2)]).toEqual(["New", "Exists", "New"]);
    expect([choice(0), choice(1), choice(2)]).toEqual(["import", "skip", "import"]);
    expect(within(row(0)).getByText("+1")).toBeDefined();
  });

  it("follows edited names: upper case, a trashed name forces a skip, duplicates block until one is skipped", async () => {
    setup((f) => f.state.deleted.push(secret("OLD_TOKEN", { deleted_at: "2026-03-01T09:00:00Z" })));
    await previewByDialog();
    fireEvent.change(nameInput("Home Wi-Fi"), { target: { value: "old_token" } });
    expect((nameInput("Home Wi-Fi") as HTMLInputElement).value).toBe("OLD_TOKEN");
    expect(status(2)).toBe("In trash");
    expect(choice(2)).toBe("skip");
    expect(within(row(2)).getByText("This name exists — update it, skip it or rename")).toBeDefined();

    // The forced skip lasts only while the name is taken: the row's own choice comes back.
    fireEvent.change(nameInput("Home Wi-Fi"), { target: { value: "github_login" } });
    expect(choice(2)).toBe("import");
    expect(within(row(0)).getByText("Another row uses this name")).toBeDefined();
    expect((screen.getByRole("button", { name: "Import 2 items" }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.change(within(row(0)).getByRole("combobox"), { target: { value: "skip" } });
    expect(within(row(2)).queryByText("Another row uses this name")).toBeNull();
    expect((screen.getByRole("button", { name: "Import 1 item" }) as HTMLButtonElement).disabled).toBe(false);
  });

  it("commits one plan entry per item, reports the result and shreds the export", async () => {
    const { fake, onChanged } = setup();
    await previewByDialog();
    fireEvent.change(within(row(0)).getByRole("combobox"), { target: { value: "skip" } });
    fireEvent.change(nameInput("Home Wi-Fi"), { target: { value: "GITHUB_LOGIN" } });
    fireEvent.change(within(row(1)).getByRole("combobox"), { target: { value: "update" } });
    fireEvent.change(screen.getByDisplayValue("No Space"), { target: { value: "space-work" } });
    fireEvent.click(screen.getByRole("button", { name: "Import 2 items" }));
    await flush();

    expect(fake.callsOf("import_commit")).toEqual([
      {
        path: EXPORT,
        format: "chrome_csv",
        expectedCount: 3,
        plan: [
          { index: 0, action: "skip", name_override: null, space_id: "space-work" },
          { index: 1, action: "update", name_override: null, space_id: "space-work" },
          { index: 2, action: "add", name_override: "GITHUB_LOGIN", space_id: "space-work" },
        ],
      },
    ]);
    expect(screen.getByText("1 added · 1 updated · 1 skipped · 0 with problems")).toBeDefined();
    expect(screen.getByRole("link", { name: "View imported secrets" }).getAttribute("href")).toBe(
      `/secrets?q=${encodeURIComponent(`tag:${IMPORT_TAG}`)}`,
    );
    expect(onChanged).toHaveBeenCalledOnce();

    fireEvent.click(screen.getByRole("button", { name: "Securely delete the file" }));
    await flush();
    expect(fake.callsOf("import_shred_file")).toEqual([{ path: EXPORT }]);
    expect(screen.getByText("Export file deleted.")).toBeDefined();
  });

  it("listens for dropped files only while the file is being chosen", async () => {
    const { fake } = setup();
    await flush();
    expect(fake.listenerCount("file-drop")).toBe(1);
    act(() => fake.emit("file-drop", { paths: [] }));
    expect(screen.queryByText(EXPORT)).toBeNull();
    act(() => fake.emit("file-drop", { paths: ["/home/dev/vault.1pux", "/home/dev/other.csv"] }));
    expect(screen.getByText("/home/dev/vault.1pux")).toBeDefined();

    fireEvent.click(screen.getByRole("button", { name: "Preview import" }));
    await flush();
    expect(fake.callsOf("import_preview")).toEqual([{ path: "/home/dev/vault.1pux", format: null }]);
    expect(fake.listenerCount("file-drop")).toBe(0);

    fireEvent.click(screen.getByRole("button", { name: "Choose another file" }));
    await flush();
    expect(fake.listenerCount("file-drop")).toBe(1);
    expect((screen.getByRole("button", { name: "Preview import" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows a failed preview as the import error text and stays on the first step", async () => {
    const { fake } = setup((f) =>
      f.fail("import_preview", { code: "import_malformed", kind: "local", message: "malformed export: row 4 has 2 columns" }, 1),
    );
    await previewByDialog();
    expect(screen.getByRole("alert").textContent).toBe("The export file is damaged or incomplete: row 4 has 2 columns");
    expect(screen.getByRole("button", { name: "Preview import" })).toBeDefined();

    // A new file clears the error; the names that cannot be read count as none.
    fake.fail("list_deleted_secrets", { code: "internal", kind: "daemon", message: "x" }, 1);
    act(() => fake.emit("file-drop", { paths: ["/home/dev/b.csv"] }));
    expect(screen.queryByRole("alert")).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Preview import" }));
    await flush();
    expect(status(1)).toBe("Exists");
  });

  it("leaves out the offer to delete the export while rows failed", async () => {
    const { fake } = setup();
    await previewByDialog();
    fireEvent.change(within(row(1)).getByRole("combobox"), { target: { value: "update" } });
    // The secret goes away between the preview and the commit.
    fake.state.secrets = fake.state.secrets.filter((s) => s.name !== "DATABASE_URL");
    fireEvent.click(screen.getByRole("button", { name: "Import 3 items" }));
    await flush();

    expect(screen.getByText("2 added · 0 updated · 0 skipped · 1 with problems")).toBeDefined();
    expect(screen.getByTestId("import-failed").textContent).toContain("DATABASE_URL — no secret with this name to update");
    expect(screen.queryByTestId("import-shred")).toBeNull();
    expect(screen.queryByRole("button", { name: "Securely delete the file" })).toBeNull();
  });
});
