import { act, fireEvent, render, screen } from "@testing-library/react";
import { MemoryRouter } from "react-router";
import { afterEach, describe, expect, it } from "vitest";
import { I18nProvider } from "../../../i18n";
import { VaultStatusProvider } from "../../../lib/vaultStatus";
import { installFakeBridge } from "../../../test/fakeBridge";
import { RefreshButton } from "../../../components/RefreshButton";
import { useSecretsView, type SecretsViewValue } from "./context";
import { SecretsViewProvider } from "./SecretsViewProvider";

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i++) await Promise.resolve();
  });
}

function mount() {
  const fake = installFakeBridge({ locked: false });
  const seen: SecretsViewValue[] = [];
  function Probe() {
    seen.push(useSecretsView());
    return null;
  }
  function Refresh() {
    return <RefreshButton load={useSecretsView().reload} className="btn-secondary" text="Refresh" />;
  }
  render(
    <I18nProvider>
      <MemoryRouter initialEntries={["/secrets"]}>
        <VaultStatusProvider>
          <SecretsViewProvider>
            <Probe />
            <Refresh />
          </SecretsViewProvider>
        </VaultStatusProvider>
      </MemoryRouter>
    </I18nProvider>,
  );
  const latest = () => {
    const value = seen.at(-1);
    if (!value) throw new Error("not rendered");
    return value;
  };
  return { fake, latest, renders: () => seen.length };
}

afterEach(() => {
  sessionStorage.clear();
  localStorage.clear();
});

describe("SecretsViewProvider", () => {
  it("keeps the list, what is derived from it and the stored spaces when a load brings back the same list", async () => {
    const { fake, latest } = mount();
    await settle();
    const before = latest();
    expect(before.secrets).toHaveLength(fake.state.secrets.length);
    const spaceLoads = fake.callsOf("space_list").length;

    await act(() => before.reload());
    await settle();
    const after = latest();
    expect(after.secrets).toBe(before.secrets);
    expect(after.groups).toBe(before.groups);
    expect(after.spaces).toBe(before.spaces);
    expect(after.storedSpaces).toBe(before.storedSpaces);
    expect(fake.callsOf("space_list")).toHaveLength(spaceLoads);
  });

  it("shows a load under way without re-rendering the workspace when it brings back the same list", async () => {
    const { fake, renders } = mount();
    await settle();
    const before = renders();
    const gate = fake.gate("list_secrets");
    const button = screen.getByRole("button", { name: "Refresh" });

    fireEvent.click(button);
    await settle();
    expect(gate.pending).toBe(1);
    expect(button.getAttribute("aria-disabled")).toBe("true");
    expect(renders()).toBe(before);

    gate.close();
    await settle();
    expect(button.getAttribute("aria-disabled")).toBeNull();
    expect(renders()).toBe(before);
  });

  it("takes a changed list and loads the stored spaces again", async () => {
    const { fake, latest } = mount();
    await settle();
    const before = latest();
    const spaceLoads = fake.callsOf("space_list").length;
    const [first, ...rest] = fake.state.secrets;
    if (!first) throw new Error("empty fixture");
    fake.state.secrets = [{ ...first, tags: [...(first.tags ?? []), "fresh"] }, ...rest];

    await act(() => before.reload());
    await settle();
    const after = latest();
    expect(after.secrets).not.toBe(before.secrets);
    expect(after.secrets?.find((s) => s.name === first.name)?.tags).toContain("fresh");
    expect(fake.callsOf("space_list")).toHaveLength(spaceLoads + 1);
  });
});
