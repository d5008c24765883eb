import type { BrowserSetupStatus, BrowserStatusEntry } from "../../../lib/types";

export type BrowserRowState = "notFound" | "connected" | "stale" | "notConnected";

export function browserRowState(entry: BrowserStatusEntry): BrowserRowState {
  if (!entry.found) return "notFound";
  if (entry.manifest_ok) return "connected";
  if (entry.manifest_installed) return "stale";
  return "notConnected";
}

export interface InstallButton {
  label: string;
  ghost: boolean;
  disabled: boolean;
}

/** The install button's label, style and state for a status. */
export function installButton(status: BrowserSetupStatus, installing: boolean): InstallButton {
  const found = status.browsers.filter((b) => b.found);
  const allOk = found.length > 0 && found.every((b) => b.manifest_ok);
  const someStale = found.some((b) => b.manifest_installed && !b.manifest_ok);
  let label = "browser.connection.install";
  if (installing) label = "browser.connection.installing";
  else if (allOk || someStale) label = "browser.connection.reinstall";
  return { label, ghost: allOk, disabled: installing || !status.host_present || found.length === 0 };
}

/** Browsers whose extensions page can open: the connected ones first, otherwise in the given order. */
export function extensionPageBrowsers(browsers: readonly BrowserStatusEntry[]): BrowserStatusEntry[] {
  const installed = browsers.filter((b) => b.app_installed);
  return [...installed.filter((b) => b.manifest_ok), ...installed.filter((b) => !b.manifest_ok)];
}
