// The screens of the main window, each by the route that shows it: the journeys that go through
// every screen (its order by Tab, each control by Enter) go through these.

const SETTINGS_TABS = ["security", "appearance", "devices", "contacts", "backup", "browser", "agents", "health", "trash", "about"];

export const SCREEN_ROUTES = [
  "/",
  "/secrets",
  `/secrets/${encodeURIComponent("mail/password")}`,
  "/activity",
  "/health",
  "/approvals",
  ...SETTINGS_TABS.map((tab) => `/settings#${tab}`),
];
