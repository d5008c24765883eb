import { Copy } from "lucide-react";
import { useState } from "react";
import { useTranslate } from "../../../i18n";
import { copySensitive } from "../../../lib/sensitiveCopy";
import { toast } from "../../../lib/toast";

/** The generated passphrase, masked until asked, with a copy that clears itself. */
export function GeneratedPassphraseBox({ value }: { value: string }) {
  const t = useTranslate();
  const [shown, setShown] = useState(false);
  const copy = () => {
    copySensitive(value).then(
      () => toast.success(t("common.copied")),
      () => undefined, // the passphrase stays on screen to be written down instead
    );
  };
  return (
    <div className="flex flex-wrap items-center gap-2 rounded-md border border-accent/40 bg-accent/10 px-3 py-2 text-sm" data-testid="generated-passphrase">
      <span className="text-paper-dim">{t("settings.backup.saveIt")}</span>
      <code className="min-w-0 flex-1 break-all font-mono text-paper">{shown ? value : "•".repeat(Math.min(value.length, 20))}</code>
      <button type="button" className="btn-ghost px-2 py-1 text-xs" onClick={() => setShown((v) => !v)}>
        {shown ? t("common.hide") : t("common.show")}
      </button>
      <button type="button" className="btn-ghost px-2 py-1 text-xs" onClick={copy}>
        <Copy size={12} aria-hidden="true" />
        {t("common.copy")}
      </button>
    </div>
  );
}
