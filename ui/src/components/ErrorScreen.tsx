import { Copy, RefreshCw, TriangleAlert } from "lucide-react";
import { useId, useState } from "react";
import { useTranslate } from "../i18n";
import { copyDiagnosticJson } from "../lib/commands";

type CopyState = "idle" | "copied" | "failed";

/** The message of whatever was thrown, for the diagnostic fallback. */
function thrownMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "string") return error;
  try {
    return JSON.stringify(error) ?? "Unknown error";
  } catch {
    return "Unknown error";
  }
}

async function diagnosticText(error: unknown): Promise<string> {
  try {
    return await copyDiagnosticJson();
  } catch {
    return JSON.stringify({ error: thrownMessage(error), generated_at: new Date().toISOString() }, null, 2);
  }
}

/**
 * Replaces the whole window when its page failed to render. Works outside `I18nProvider`.
 */
export function ErrorScreen({ error }: { error: unknown }) {
  const t = useTranslate();
  const titleId = useId();
  const [copy, setCopy] = useState<CopyState>("idle");

  const copyDiagnostic = async () => {
    setCopy("idle");
    const text = await diagnosticText(error);
    try {
      await navigator.clipboard.writeText(text);
      setCopy("copied");
    } catch {
      setCopy("failed");
    }
  };

  return (
    <div
      role="alertdialog"
      aria-modal="true"
      aria-labelledby={titleId}
      data-drag-region=""
      className="fixed inset-0 z-[100] flex items-center justify-center bg-ink-950 p-6"
    >
      <div className="card flex w-full max-w-md flex-col items-center gap-3 p-6 text-center">
        <TriangleAlert size={28} className="text-warn" aria-hidden="true" />
        <h1 id={titleId} className="text-lg font-semibold">
          {t("errorBoundary.title")}
        </h1>
        <p className="text-sm text-paper-dim">{t("errorBoundary.body")}</p>
        <div className="mt-2 flex gap-2">
          <button type="button" className="btn-primary inline-flex items-center gap-2" onClick={() => window.location.reload()}>
            <RefreshCw size={14} aria-hidden="true" />
            {t("errorBoundary.reload")}
          </button>
          <button type="button" className="btn-ghost inline-flex items-center gap-2" onClick={() => void copyDiagnostic()}>
            <Copy size={14} aria-hidden="true" />
            {t("errorBoundary.copyDiagnostic")}
          </button>
        </div>
        <p role="status" aria-live="polite" className={copy === "copied" ? "text-xs text-good" : "text-xs text-bad"}>
          {copy === "copied" ? t("errorBoundary.copied") : copy === "failed" ? t("errorBoundary.copyFailed") : ""}
        </p>
      </div>
    </div>
  );
}
