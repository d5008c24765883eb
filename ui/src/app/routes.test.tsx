import { act, screen } from "@testing-library/react";
import { matchRoutes } from "react-router";
import { afterEach, describe, expect, it, vi } from "vitest";
import { routes } from "./routes";
import { appAt } from "../test/appAt";

const boom = vi.hoisted(() => ({ on: false }));
vi.mock("../features/health/VaultHealthPage", () => ({
  VaultHealthPage: () => {
    if (boom.on) throw new Error("health exploded");
    return <main data-screen="VaultHealthPage" />;
  },
}));

afterEach(() => {
  boom.on = false;
  vi.restoreAllMocks();
  vi.useRealTimers();
});

async function openAt(hash: string) {
  const opened = appAt(hash);
  await act(async () => {
    for (let i = 0; i < 5; i++) await Promise.resolve();
  });
  return opened;
}

const shown = () => [...document.querySelectorAll("[data-screen]")].map((e) => e.getAttribute("data-screen"));

describe("route table", () => {
  it.each<[string, string[]]>([
    ["#/", ["MainLayout", "StatusPage"]],
    ["", ["MainLayout", "StatusPage"]],
    ["#secrets", ["MainLayout", "SecretsPage"]],
    ["#/secrets", ["MainLayout", "SecretsPage"]],
    ["#/secrets/db%2Fmain", ["MainLayout", "SecretDetailPage"]],
    ["#/activity", ["MainLayout", "ActivityPage"]],
    ["#/health", ["MainLayout", "VaultHealthPage"]],
    ["#/settings", ["MainLayout", "SettingsPage"]],
    ["#/approvals", ["MainLayout", "ApprovalsPage"]],
    ["#/approve/sess-1", ["MainLayout", "ApprovalsPage"]],
    ["#/onboarding", ["OnboardingWizard"]],
    ["#/popover", ["PopoverWindow"]],
    ["#/quick-access", ["QuickAccessWindow"]],
  ])("%s shows %j", async (hash, screens) => {
    await openAt(hash);
    expect(shown()).toEqual(screens);
  });

  it.each<[string, string]>([
    ["#/trash", "#/settings#trash"],
    ["#/pair", "#/settings#devices"],
    ["#/audit", "#/activity"],
    ["#/nowhere", "#/"],
  ])("%s redirects to %s in place of the current entry", async (hash, target) => {
    window.location.hash = "#/secrets";
    const before = window.history.length;
    await openAt(hash);
    expect(window.location.hash).toBe(target);
    expect(window.history.length).toBe(before + 1);
  });

  it("polls no vault status on the onboarding screen", async () => {
    const { fake } = await openAt("#/onboarding");
    expect(fake.callsOf("vault_status")).toHaveLength(0);
  });

  it.each(["#/popover", "#/quick-access", "#/"])("%s polls the vault status through its own provider", async (hash) => {
    const { fake } = await openAt(hash);
    expect(fake.callsOf("vault_status").length).toBeGreaterThan(0);
  });

  it("keeps one provider across the layout's pages", async () => {
    // The regular poll's timer stands still, so no poll falls between the navigations however slow
    // they are: a read there can only come from a provider made again, which reads at once.
    vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
    const { fake, router } = await openAt("#/");
    const calls = fake.callsOf("vault_status").length;
    expect(calls).toBeGreaterThan(0);
    await act(() => router.navigate("/secrets"));
    await act(() => router.navigate("/activity"));
    expect(shown()).toEqual(["MainLayout", "ActivityPage"]);
    expect(fake.callsOf("vault_status")).toHaveLength(calls);
  });

  it("reads a malformed escape in a route as written instead of failing", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    await openAt("#/secrets/%E0%A4");
    expect(shown()).toEqual(["MainLayout", "SecretDetailPage"]);
    expect(screen.queryByRole("alertdialog")).toBeNull();
    expect(matchRoutes(routes, "/secrets/%E0%A4")?.at(-1)?.params).toEqual({ name: "%E0%A4" });
    expect(matchRoutes(routes, "/secrets/db%2Fmain")?.at(-1)?.params).toEqual({ name: "db/main" });
  });

  it("replaces the window with the error screen when a screen throws", async () => {
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    vi.spyOn(console, "warn").mockImplementation(() => undefined);
    boom.on = true;
    await openAt("#/health");
    expect(await screen.findByRole("alertdialog")).toBeDefined();
    expect(shown()).toEqual([]);
  });
});
