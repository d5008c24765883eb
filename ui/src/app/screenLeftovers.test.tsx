import { act, cleanup, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { RouterProvider, type RouteObject } from "react-router";
import { describe, expect, it } from "vitest";
import { SETTINGS_TABS } from "../features/settings/tabs";
import { I18nProvider } from "../i18n";
import { installFakeBridge } from "../test/fakeBridge";
import { LeakyScreen, TidyScreen } from "../test/plantedScreens";
import { isPageFile, trackRegistrations, type Registration } from "../test/registrations";
import { createAppRouter, routes } from "./routes";

// A screen that goes takes back everything it registered: a listener left on the window would
// run the screen's poll again at every window focus, an interval would keep calling the vault.

/** Values for the routes' parameters. */
const PARAMS: Record<string, string> = { name: "stripe/live-key", sessionId: "session-1" };

/** Every address the router knows, from its own table, with its parameters filled in. */
function addresses(table: readonly RouteObject[]): string[] {
  return table.flatMap((route) => {
    const own = route.path !== undefined && route.path !== "*" ? [route.path.replace(/:(\w+)/g, (_, p: string) => encodeURIComponent(PARAMS[p] ?? p))] : [];
    return [...own, ...addresses(route.children ?? [])];
  });
}

const PLANTED_FILE = "test/plantedScreens.tsx";

const SCREENS = [...addresses(routes), ...SETTINGS_TABS.map(({ id }) => `/settings#${id}`)];

/** Lets the screen's first loads answer and its effects run. */
async function settle(): Promise<void> {
  for (let i = 0; i < 5; i += 1) {
    await act(async () => {
      await new Promise((resolve) => setTimeout(resolve, 20));
    });
  }
}

/** What a screen leaves registered once it has been drawn at `hash` and then taken away. */
async function leftoversOf(hash: string, screenElement?: () => ReactNode): Promise<Registration[]> {
  // A planted screen lives in test support; the page's screens are counted as the page's.
  const tracker = trackRegistrations(screenElement ? (file) => isPageFile(file) || file === PLANTED_FILE : isPageFile);
  try {
    window.location.hash = hash;
    const fake = installFakeBridge({ locked: false, fixture: { revealRequests: [] } });
    tracker.trackBridge(fake);
    // The router lives as long as the window; it is let go with the page.
    const router = createAppRouter();
    render(<I18nProvider>{screenElement ? screenElement() : <RouterProvider router={router} />}</I18nProvider>);
    await settle();
    cleanup();
    router.dispose();
    await settle();
    return tracker.active();
  } finally {
    tracker.stop();
  }
}

describe("a screen that goes", () => {
  it("is asked of every route and settings tab", () => {
    expect(SCREENS).toEqual(expect.arrayContaining(["/", "/secrets", "/secrets/stripe%2Flive-key", "/popover", "/settings#trash"]));
  });

  it.each(SCREENS)("leaves nothing registered: %s", async (address) => {
    expect(await leftoversOf(`#${address}`)).toEqual([]);
  });
});

describe("the leftover count", () => {
  it("shows what a leaky screen leaves behind", async () => {
    const left = await leftoversOf("#/", () => <LeakyScreen />);
    expect(left.map(({ kind, what }) => `${kind} ${what}`).sort()).toEqual([
      "bridge listener vault-changed",
      "interval 1000",
      "timeout 60000",
      "window listener focus",
    ]);
  });

  it("shows nothing for a screen that takes everything back", async () => {
    expect(await leftoversOf("#/", () => <TidyScreen />)).toEqual([]);
  });
});
