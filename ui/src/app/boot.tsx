import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { RouterProvider } from "react-router";
import { ErrorBoundary } from "../components/ErrorBoundary";
import { I18nProvider } from "../i18n";
import { installBusyPresses } from "../lib/busyPresses";
import { installCoverKeys } from "../lib/coverKeys";
import { installFocusKeeper } from "../lib/focusKeeper";
import { initTheme } from "../lib/theme";
import { createAppRouter } from "./routes";

/**
 * The lock cover's key stop first (before any listener of the page), the theme (no flash of the
 * wrong one), the focus keeper and the busy controls' hold on the mouse, then the router, then the
 * render tree.
 */
export function boot(root: HTMLElement): void {
  installCoverKeys();
  initTheme();
  installFocusKeeper();
  installBusyPresses();
  const router = createAppRouter();
  createRoot(root).render(
    <StrictMode>
      <ErrorBoundary>
        <I18nProvider>
          <RouterProvider router={router} />
        </I18nProvider>
      </ErrorBoundary>
    </StrictMode>,
  );
}
