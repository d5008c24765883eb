import { Copy } from "lucide-react";
import { useTranslate } from "../../../i18n";
import { clearClipboardIfOurs, copySensitiveText } from "../../../lib/commands";
import { CLIPBOARD_CLEAR_MS } from "../../../lib/revealTiming";
import { toast } from "../../../lib/toast";

/**
 * A labelled value with a Copy button. Pairing messages grant a device access, so the copy goes
 * through the native clipboard bookkeeping and is cleared again like a copied secret.
 */
export function CopyField({ label, value }: { label: string; value: string }) {
  const t = useTranslate();

  const copy = async () => {
    try {
      const { clipboard_change_count: count } = await copySensitiveText({ text: value });
      toast.success(t("common.copied"));
      if (count !== null && count !== undefined) {
        // Never cancelled: the native side clears only while the clipboard still holds this copy.
        setTimeout(() => {
          clearClipboardIfOurs({ expectedChangeCount: count }).catch(() => undefined);
        }, CLIPBOARD_CLEAR_MS);
      }
    } catch {
      // The value stays on screen to be copied by hand.
    }
  };

  return (
    <div role="group" aria-label={label} className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-2">
        <span className="text-xs font-medium text-paper-dim">{label}</span>
        <button type="button" className="btn-ghost inline-flex items-center gap-1 px-2 py-1 text-xs" onClick={() => void copy()}>
          <Copy size={12} aria-hidden="true" />
          {t("common.copy")}
        </button>
      </div>
      <code className="rounded-md bg-ink-900 p-2 font-mono text-xs break-all text-paper">{value}</code>
    </div>
  );
}
