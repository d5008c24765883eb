import { createHashRouter, Navigate, type RouteObject } from "react-router";
import { RouteErrorScreen } from "../components/RouteErrorScreen";
import { ActivityPage } from "../features/activity/ActivityPage";
import { ApprovalsPage } from "../features/activity/ApprovalsPage";
import { AddSecretDialog } from "../features/add/AddSecretDialog";
import { SecretDetailPane } from "../features/detail/SecretDetailPane";
import { VaultHealthPage } from "../features/health/VaultHealthPage";
import { MainLayout } from "../features/layout/MainLayout";
import { OnboardingWizard } from "../features/onboarding/OnboardingWizard";
import { PopoverWindow } from "../features/quick/PopoverWindow";
import { QuickAccessWindow } from "../features/quick/QuickAccessWindow";
import { SecretDetailPage } from "../features/detail/SecretDetailPage";
import { SecretsPage } from "../features/secrets/SecretsPage";
import { SettingsPage } from "../features/settings/SettingsPage";
import { StatusPage } from "../features/status/StatusPage";
import { VaultStatusProvider } from "../lib/vaultStatus";

// The three windows load the same page and differ only in the hash route. Each window that
// polls the vault has its own provider; onboarding polls nothing.
export const routes: RouteObject[] = [
  {
    errorElement: <RouteErrorScreen />,
    children: [
      { path: "/onboarding", element: <OnboardingWizard /> },
      {
        path: "/popover",
        element: (
          <VaultStatusProvider>
            <PopoverWindow />
          </VaultStatusProvider>
        ),
      },
      {
        path: "/quick-access",
        element: (
          <VaultStatusProvider>
            <QuickAccessWindow />
          </VaultStatusProvider>
        ),
      },
      {
        element: (
          <VaultStatusProvider>
            <MainLayout />
          </VaultStatusProvider>
        ),
        children: [
          { path: "/", element: <StatusPage /> },
          {
            path: "/secrets",
            element: (
              <SecretsPage
                addDialog={AddSecretDialog}
                detailPane={(active, host) => <SecretDetailPane secret={active} host={host} />}
              />
            ),
          },
          { path: "/secrets/:name", element: <SecretDetailPage /> },
          { path: "/trash", element: <Navigate to={{ pathname: "/settings", hash: "#trash" }} replace /> },
          { path: "/pair", element: <Navigate to={{ pathname: "/settings", hash: "#devices" }} replace /> },
          { path: "/activity", element: <ActivityPage /> },
          { path: "/health", element: <VaultHealthPage /> },
          { path: "/audit", element: <Navigate to="/activity" replace /> },
          { path: "/settings", element: <SettingsPage /> },
          { path: "/approvals", element: <ApprovalsPage /> },
          { path: "/approve/:sessionId", element: <ApprovalsPage /> },
          { path: "*", element: <Navigate to="/" replace /> },
        ],
      },
    ],
  },
];

export function createAppRouter() {
  return createHashRouter(routes);
}
