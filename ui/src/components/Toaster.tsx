import { useSyncExternalStore } from "react";
import { useTranslate } from "../i18n";
import { dismissToast, getToasts, subscribeToasts, type ToastKind } from "../lib/toast";

const BORDER = {
  success: "border-l-good",
  error: "border-l-bad",
  info: "border-l-accent",
} as const satisfies Record<ToastKind, string>;

/** The notices of this window, newest at the bottom. */
export function Toaster() {
  const t = useTranslate();
  const toasts = useSyncExternalStore(subscribeToasts, getToasts);
  if (toasts.length === 0) return null;
  return (
    <div
      role="status"
      aria-live="polite"
      className="pointer-events-none fixed right-4 bottom-4 z-[90] flex w-72 flex-col gap-2"
    >
      {toasts.map((item) => (
        <div
          key={item.id}
          data-kind={item.kind}
          className={`pointer-events-auto flex items-start gap-2 rounded-lg border border-l-[3px] border-ink-600/60 bg-ink-800 px-3 py-2 text-sm shadow-lg ${BORDER[item.kind]}`}
        >
          <p className="min-w-0 flex-1 break-words">{item.message}</p>
          <button
            type="button"
            className="-my-0.5 text-paper-faint hover:text-paper"
            aria-label={t("a11y.dismiss")}
            onClick={() => dismissToast(item.id)}
          >
            ×
          </button>
        </div>
      ))}
    </div>
  );
}
