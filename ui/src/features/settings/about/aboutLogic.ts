import { DOWNLOAD_PAGE_URL, isHttpsUrl } from "../../../lib/makerLinks";
import type { UpdateInfo } from "../../../lib/types";
import { UPDATE_AVAILABLE_KEY } from "../../../lib/updates";

/** The vault format this program reads. */
export const VAULT_FORMAT = 2;
/** Shown where a version is not known. */
export const UNKNOWN_VERSION = "—";

/** The protocol as shown: "v" and its number, "v1" when the daemon gives none. */
export function protocolText(protocolVersion: number | null | undefined): string {
  return protocolVersion ? `v${protocolVersion}` : "v1";
}

/** What a failed update check counts as. */
export function unreachableUpdate(current: string): UpdateInfo {
  return { current, latest: null, update_available: false, url: null, checked: false };
}

/** Remembers or forgets the newer version; an update server that was not reached changes nothing. */
export function storeUpdateResult(result: UpdateInfo, store: Storage): void {
  if (!result.checked) return;
  try {
    if (result.update_available && result.latest) store.setItem(UPDATE_AVAILABLE_KEY, result.latest);
    else store.removeItem(UPDATE_AVAILABLE_KEY);
  } catch {
    // The layout's update dot is only a hint; a storage failure loses nothing else.
  }
}

/** Where "Download" leads: the result's own address only when it is an absolute https: URL. */
export function downloadHref(url: string | null, fallback: string = DOWNLOAD_PAGE_URL): string | null {
  if (isHttpsUrl(url)) return url;
  return isHttpsUrl(fallback) ? fallback : null;
}

/** The diagnostic text written when the native report is not available. */
export function fallbackDiagnostic(args: {
  uiVersion: string | null;
  protocol: string | null;
  vaultPath: string | null;
  now: Date;
}): string {
  return JSON.stringify(
    {
      ui_version: args.uiVersion,
      protocol_version: args.protocol,
      vault_format: VAULT_FORMAT,
      vault_path: args.vaultPath,
      generated_at: args.now.toISOString(),
      note: "diagnostic command not yet wired in this build",
    },
    null,
    2,
  );
}
