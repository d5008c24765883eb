import { render } from "@testing-library/react";
import { RouterProvider } from "react-router";
import { createAppRouter } from "../app/routes";
import { I18nProvider } from "../i18n";
import { installFakeBridge, type FakeBridge, type FakeOptions } from "./fakeBridge";

/** Draws the whole page at `hash` on an unlocked fake vault; the caller lets its first loads answer. */
export function renderAppAt(hash: string, fixture: FakeOptions["fixture"] = {}): FakeBridge {
  window.location.hash = hash;
  // No agent waiting on a reveal: one would pull the main window to the secrets page.
  const fake = installFakeBridge({ locked: false, fixture: { revealRequests: [], ...fixture } });
  render(
    <I18nProvider>
      <RouterProvider router={createAppRouter()} />
    </I18nProvider>,
  );
  return fake;
}
