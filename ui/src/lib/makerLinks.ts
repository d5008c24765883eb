// The maker's own addresses. This build has none: every one is empty, a link with an empty
// address is not shown, and the relay fields start empty.

export const HOME_PAGE_URL = "";
export const SECURITY_POLICY_URL = "";
export const CHANGELOG_URL = "";
export const DOWNLOAD_PAGE_URL = "";
export const DEFAULT_RELAY_URL = "";

/** True for an absolute https: URL, the only kind a link to an outside page may open. */
export function isHttpsUrl(text: string | null | undefined): text is string {
  if (typeof text !== "string" || text === "") return false;
  try {
    return new URL(text).protocol === "https:";
  } catch {
    return false;
  }
}
