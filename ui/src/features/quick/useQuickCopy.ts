import { useCallback, useEffect, useRef } from "react";
import { useTranslate } from "../../i18n";
import { fieldDisplayLabel } from "../../lib/fields";
import { useRevealCopy, type PendingCaptureOverride } from "../../lib/revealCopy";
import { CLIPBOARD_CLEAR_MS } from "../../lib/revealTiming";
import { toast } from "../../lib/toast";
import type { SecretFieldMeta, SecretMeta } from "../../lib/types/secret";
import { withBlurHold } from "./blurHold";

export interface QuickCopy {
  copy: (secret: SecretMeta, field: SecretFieldMeta | null) => Promise<void>;
  pendingCaptureOverride: PendingCaptureOverride | null;
  confirmCaptureOverride: () => Promise<void>;
  cancelCaptureOverride: () => void;
}

const showError = (text: string | null) => {
  if (text !== null) toast.error(text);
};

/** Copies from a quick search and reports the outcome as toasts; never shows a value. */
export function useQuickCopy({ holdBlur }: { holdBlur: boolean }): QuickCopy {
  const t = useTranslate();
  const reveal = useRevealCopy(showError);
  const copiedLabel = useRef<string | null>(null);
  const hold = useCallback(
    (action: () => Promise<void>) => (holdBlur ? withBlurHold(action) : action()),
    [holdBlur],
  );

  const { onCopy, onConfirmCaptureOverride } = reveal;
  const copy = useCallback(
    async (secret: SecretMeta, field: SecretFieldMeta | null) => {
      if (secret.never_reveal) {
        toast.info(t("quick.toast.protected", { name: secret.name }));
        return;
      }
      copiedLabel.current = field ? fieldDisplayLabel(field) : null;
      await hold(() => onCopy(secret.name, field?.name ?? null));
    },
    [hold, onCopy, t],
  );

  const confirmCaptureOverride = useCallback(() => hold(onConfirmCaptureOverride), [hold, onConfirmCaptureOverride]);

  // One success toast per completed copy.
  const copied = reveal.copy;
  useEffect(() => {
    if (copied === null) return;
    const secs = CLIPBOARD_CLEAR_MS / 1000;
    const label = copiedLabel.current;
    toast.success(label !== null ? t("quick.toast.copiedField", { field: label, secs }) : t("quick.toast.copied", { secs }));
    // Only a new copy announces itself, not a change of language.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [copied]);

  return {
    copy,
    pendingCaptureOverride: reveal.pendingCaptureOverride,
    confirmCaptureOverride,
    cancelCaptureOverride: reveal.cancelCaptureOverride,
  };
}
