import { render } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { createAppRouter } from "../app/routes";
import { I18nProvider } from "../i18n";
import { installFakeBridge, type FakeBridge, type FakeOptions } from "./fakeBridge";

export type AppRouter = ReturnType<typeof createAppRouter>;

/**
 * Draws the whole page at `hash` on an unlocked fake vault, with its router; the caller lets its
 * first loads answer.
 */
export function appAt(hash: string, fixture: FakeOptions["fixture"] = {}): { fake: FakeBridge; router: AppRouter } {
  window.location.hash = hash;
  // No agent waiting on a reveal: one would pull the main window to the secrets page.
  const fake = installFakeBridge({ locked: false, fixture: { revealRequests: [], ...fixture } });
  const router = createAppRouter();
  render(
    <I18nProvider>
      <RouterProvider router={router} />
    </I18nProvider>,
  );
  return { fake, router };
}

/** Draws the whole page at `hash` on an unlocked fake vault; the caller lets its first loads answer. */
export function renderAppAt(hash: string, fixture: FakeOptions["fixture"] = {}): FakeBridge {
  return appAt(hash, fixture).fake;
}
