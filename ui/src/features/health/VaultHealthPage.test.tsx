import { act, fireEvent, render, screen, within } from "@testing-library/react";
import { createMemoryRouter, RouterProvider } from "react-router";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { Toaster } from "../../components/Toaster";
import { I18nProvider } from "../../i18n";
import type { Finding } from "../../lib/types";
import { installFakeBridge, type FakeBridge } from "../../test/fakeBridge";
import { secret } from "../../test/secretFixture";
import { resetVisibility, setVisibility } from "../../test/visibility";
import { LAST_VISIT_KEY } from "./healthScore";
import { VaultHealthPage } from "./VaultHealthPage";

async function flush() {
  await act(async () => {
    for (let i = 0; i < 20; i++) await Promise.resolve();
  });
}

function renderHealth(path = "/health") {
  const router = createMemoryRouter(
    [
      { path: "/health", element: <VaultHealthPage /> },
      { path: "/secrets/:name", element: <p>detail page</p> },
    ],
    { initialEntries: [path] },
  );
  render(
    <I18nProvider>
      <RouterProvider router={router} />
      <Toaster />
    </I18nProvider>,
  );
  return router;
}

function fakeWith(setup: (fake: FakeBridge) => void = () => undefined): FakeBridge {
  const fake = installFakeBridge({ locked: false, fixture: { secrets: [], spaces: [] } });
  setup(fake);
  return fake;
}

const section = (title: string) => screen.getByRole("region", { name: title });

const findings: Finding[] = [
  {
    secret: "aws/key-id",
    detector: "orphan_pair",
    confidence: "high",
    detail: "never shown",
    fix: { fix: "merge_into", target: "aws/secret", field: "access_key_id", field_kind: "text" },
  },
  {
    secret: "gmail",
    detector: "template_gap",
    confidence: "low",
    detail: "never shown",
    fix: { fix: "collect_field", field: "username", field_kind: "text", label: "Username" },
  },
  {
    secret: "ci/bot",
    detector: "kind_mismatch",
    confidence: "high",
    detail: "never shown",
    fix: { fix: "retype", to: "login" },
  },
];

beforeEach(() => {
  localStorage.clear();
  // Polls come only when a test asks: a slow run must not see an extra one in the middle.
  vi.useFakeTimers({ toFake: ["setInterval", "clearInterval"] });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("VaultHealthPage", () => {
  it("scores an empty vault 100 and shows every list as clear", async () => {
    fakeWith((f) => f.fail("secret_strength_report", { code: "internal", kind: "daemon", message: "x" }));
    renderHealth();
    await flush();
    expect(screen.getByLabelText("Health score: 100 out of 100")).toBeDefined();
    expect(screen.getByTestId("visit-line").textContent).toBe(
      "0 secrets checked · First visit — next time this line tells you what changed.",
    );
    for (const title of ["Storage problems", "Rotation", "Expiring soon", "Missing 2FA", "Untagged"]) {
      expect(within(section(title)).getByText("Nothing here needs attention.")).toBeDefined();
    }
    for (const title of ["Weak passwords", "Reused passwords"]) {
      expect(within(section(title)).getByText("The strength report is unavailable right now.")).toBeDefined();
    }
    expect(within(section("Found in data breaches")).getByRole("link", { name: "Open Security settings" })).toBeDefined();
    expect(JSON.parse(localStorage.getItem(LAST_VISIT_KEY) ?? "null")).toMatchObject({ score: 100 });
  });

  it("shows values the strength report puts in one reuse group together, and reads the weak list, from the fake's fixture", async () => {
    installFakeBridge({ locked: false });
    renderHealth();
    await flush();
    const reused = section("Reused passwords");
    expect(within(reused).queryByText("The strength report is unavailable right now.")).toBeNull();
    const groups = within(reused).getAllByTestId("reuse-group");
    expect(groups.map((g) => within(g).getAllByRole("link").map((link) => link.textContent).filter((text) => text !== "Change"))).toEqual([
      ["mail/password", "tls/wildcard"],
    ]);
    const weak = section("Weak passwords");
    expect(within(weak).getByText("Nothing here needs attention.")).toBeDefined();
  });

  it("compares with the stored visit, and keeps comparing with it while the page stays open", async () => {
    const now = Date.now();
    localStorage.setItem(
      LAST_VISIT_KEY,
      JSON.stringify({ at: now - 3 * 3_600_000, score: 90, counts: { untagged: 0 } }),
    );
    fakeWith((f) => (f.state.secrets = [secret("a", { tags: ["t"], last_used_at: new Date(now).toISOString() }), secret("b")]));
    renderHealth();
    await flush();
    const line = "2 secrets checked · Since your last visit (3 hours ago): score +5, 0 resolved, 4 new.";
    expect(screen.getByTestId("visit-line").textContent).toBe(line);
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await flush();
    expect(screen.getByTestId("visit-line").textContent).toBe(line);
  });

  it("shows a load failure with the error text and keeps the last data on a later failure", async () => {
    const fake = fakeWith((f) => f.fail("secret_health_scan", { code: "internal", kind: "daemon", message: "scan broke" }, 1));
    renderHealth();
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not run the health check: internal: scan broke");
    expect(screen.queryByTestId("score-card")).toBeNull();
    // The next poll retries: the window coming back into view polls at once.
    setVisibility("hidden");
    setVisibility("visible");
    resetVisibility();
    await flush();
    expect(screen.getByTestId("score-card")).toBeDefined();
    fake.fail("rotation_due", "gone", 1);
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not run the health check: gone");
    expect(screen.getByTestId("score-card")).toBeDefined();
  });


  it("shows the header as refreshing only while the first check is on its way, and leaves Refresh usable after it failed", async () => {
    const fake = fakeWith((f) => f.fail("secret_health_scan", { code: "internal", kind: "daemon", message: "scan broke" }, 2));
    const gate = fake.gate("secret_health_scan");
    renderHealth();
    await flush();
    const button = screen.getByRole("button", { name: "Refresh" });
    expect(button.getAttribute("aria-disabled")).toBe("true");

    gate.close();
    await flush();
    expect(screen.getByRole("alert").textContent).toBe("Could not run the health check: internal: scan broke");
    expect([button.getAttribute("aria-disabled"), button.querySelector(".animate-spin")]).toEqual([null, null]);
    const scans = fake.callsOf("secret_health_scan").length;
    fireEvent.click(button);
    await flush();
    expect(fake.callsOf("secret_health_scan")).toHaveLength(scans + 1);
    // Failed again: still usable, the error still shown.
    expect(button.getAttribute("aria-disabled")).toBeNull();
    expect(screen.getByRole("alert").textContent).toBe("Could not run the health check: internal: scan broke");
  });
  it("reads a locked vault as no failure", async () => {
    installFakeBridge({ locked: true });
    renderHealth();
    await flush();
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("sends a collect_field finding to the detail page without a dialog or a command", async () => {
    const fake = fakeWith((f) => f.handle("secret_health_scan", () => ({ checked: 3, findings })));
    const router = renderHealth();
    await flush();
    fake.clearCalls();
    fireEvent.click(screen.getByRole("button", { name: "Add username" }));
    await flush();
    expect(router.state.location.pathname).toBe("/secrets/gmail");
    expect(router.state.location.search).toBe("?addField=username");
    expect(fake.calls).toEqual([]);
  });

  it.each<[string, number, string, Record<string, unknown>]>([
    ["Merge into aws/secret", 0, "secret_merge_field", {
      source: "aws/key-id", sourceField: null, target: "aws/secret", field: "access_key_id", kind: "text", label: null, consume: false,
    }],
    ["Retype as Login", 2, "secret_retype", { name: "ci/bot", kind: "login" }],
  ])("confirms %s, runs its command and reloads", async (label, index, cmd, args) => {
    const fake = fakeWith((f) => {
      f.handle("secret_health_scan", () => ({ checked: 3, findings }));
      f.handle(cmd, () => ({}));
    });
    renderHealth();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: label }));
    expect(screen.getByTestId("repair-preview").textContent).not.toContain("never shown");
    const scans = fake.callsOf("secret_health_scan").length;
    const gate = fake.gate(cmd);
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    await flush();
    // While one repair runs no fix can start.
    for (const button of screen.getAllByRole("button", { name: /Merge into|Retype as|Add username/ })) {
      expect(button.getAttribute("aria-disabled")).toBe("true");
    }
    gate.releaseAll();
    await flush();
    expect(fake.callsOf(cmd)).toEqual([args]);
    expect(screen.getByText(`Repaired ${findings[index]?.secret}`)).toBeDefined();
    expect(fake.callsOf("secret_health_scan").length).toBe(scans + 1);
    expect(screen.getByRole("button", { name: label }).getAttribute("aria-disabled")).toBeNull();
  });

  it.each<[string, unknown, string]>([
    ["a stale finding", { code: "stale_finding", kind: "daemon", message: "changed" }, "The vault changed since the scan. Refreshed — review and try again."],
    ["another failure", { code: "not_found", kind: "daemon", message: "gone" }, "not_found: gone"],
  ])("reports %s after a repair and reloads", async (_, error, text) => {
    const fake = fakeWith((f) => {
      f.handle("secret_health_scan", () => ({ checked: 3, findings }));
      f.fail("secret_retype", error as never);
    });
    renderHealth();
    await flush();
    const scans = fake.callsOf("secret_health_scan").length;
    fireEvent.click(screen.getByRole("button", { name: "Retype as Login" }));
    fireEvent.click(screen.getByRole("button", { name: "Apply" }));
    await flush();
    expect(screen.getByText(text)).toBeDefined();
    expect(fake.callsOf("secret_health_scan").length).toBe(scans + 1);
  });

  it("runs a breach check and lists what it found, or says it found nothing", async () => {
    const fake = fakeWith((f) => {
      f.state.config.breach_check_enabled = true;
      f.state.secrets = [secret("mail"), secret("bank")];
      f.handle("breach_check", () => ({ results: [{}, {}], failed: 1 }));
    });
    renderHealth();
    await flush();
    const breaches = section("Found in data breaches");
    expect(within(breaches).getByText("Not checked yet since the app started.")).toBeDefined();
    expect(within(breaches).queryByText("Nothing here needs attention.")).toBeNull();
    expect(within(breaches).getByTestId("count-pill").textContent).toBe("0");

    fake.handle("breach_last", () => ({ checked_at: new Date().toISOString(), pwned: { mail: 3, bank: 1 } }));
    fireEvent.click(within(breaches).getByRole("button", { name: "Run check" }));
    await flush();
    expect(fake.callsOf("breach_check")).toEqual([{ names: null }]);
    expect(screen.getByText("Checked 2 passwords.")).toBeDefined();
    expect(within(breaches).getByText("1 password could not be checked — try again later.")).toBeDefined();
    expect(within(breaches).getByText("seen 3 times")).toBeDefined();
    expect(within(breaches).getByText("seen once")).toBeDefined();
    expect(within(breaches).getByTestId("count-pill").textContent).toBe("2");

    fake.handle("breach_last", () => ({ checked_at: new Date().toISOString(), pwned: {} }));
    fireEvent.click(within(breaches).getByRole("button", { name: "Run check" }));
    await flush();
    expect(within(breaches).getByText("None of the checked passwords appear in a known breach.")).toBeDefined();
  });

  it("keeps the breach results when a check is refused", async () => {
    fakeWith((f) => {
      f.state.config.breach_check_enabled = true;
      f.fail("breach_check", { code: "breach_check_disabled", kind: "local", message: "off" });
    });
    renderHealth();
    await flush();
    fireEvent.click(screen.getByRole("button", { name: "Run check" }));
    await flush();
    expect(screen.getByText("Breach checking is off — turn it on in Settings → Security.")).toBeDefined();
    expect(screen.getByText("Not checked yet since the app started.")).toBeDefined();
  });

  it("leaves breaches out of the score while breach checking is off", async () => {
    fakeWith((f) => {
      f.state.secrets = [secret("mail", { tags: ["t"], last_used_at: new Date().toISOString() })];
      f.handle("breach_last", () => ({ checked_at: new Date().toISOString(), pwned: { mail: 9 } }));
    });
    renderHealth();
    await flush();
    expect(screen.getByLabelText("Health score: 97 out of 100")).toBeDefined();
    expect(screen.getByText("Breach checking is off. Turn it on in Settings → Security to check your passwords against known breaches.")).toBeDefined();
  });

  it("shows the first 8 rows of a long list and expands the rest", async () => {
    fakeWith((f) => (f.state.secrets = Array.from({ length: 11 }, (_, i) => secret(`s${String(i).padStart(2, "0")}`))));
    renderHealth();
    await flush();
    const untagged = section("Untagged");
    expect(within(untagged).getAllByRole("link", { name: "Review" })).toHaveLength(8);
    fireEvent.click(within(untagged).getByRole("button", { name: "+3 more" }));
    expect(within(untagged).getAllByRole("link", { name: "Review" })).toHaveLength(11);
  });

  it("scrolls to the section named by the hash once", async () => {
    fakeWith();
    const scroll = vi.fn();
    const original = Element.prototype.scrollIntoView;
    Element.prototype.scrollIntoView = scroll;
    try {
      renderHealth("/health#untagged");
      await flush();
      fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
      await flush();
      expect(scroll).toHaveBeenCalledTimes(1);
      expect(scroll.mock.contexts[0]).toBe(document.getElementById("health-untagged"));
      expect(scroll).toHaveBeenCalledWith({ behavior: "smooth", block: "start" });
    } finally {
      Element.prototype.scrollIntoView = original;
    }
  });
});
