import { clearClipboardIfOurs, copySensitiveText } from "./commands";
import { CLIPBOARD_CLEAR_MS } from "./revealTiming";

/**
 * Puts a text the page made (a generated passphrase) on the clipboard through the native side,
 * and clears it again after the same delay as a copied value. Rejects when the copy fails.
 */
export async function copySensitive(text: string): Promise<void> {
  const { clipboard_change_count: count } = await copySensitiveText({ text });
  if (count === null || count === undefined) return;
  // Never cancelled: the native side clears only while the clipboard still holds this copy.
  setTimeout(() => {
    clearClipboardIfOurs({ expectedChangeCount: count }).catch(() => undefined);
  }, CLIPBOARD_CLEAR_MS);
}
