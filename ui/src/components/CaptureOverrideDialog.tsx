import { useTranslate } from "../i18n";
import type { RevealCopy } from "../lib/revealCopy";
import { ConfirmDialog } from "./dialog";

export interface CaptureOverrideProps {
  copy: {
    pendingCaptureOverride: RevealCopy["pendingCaptureOverride"];
    confirmCaptureOverride: () => unknown;
    cancelCaptureOverride: () => void;
  };
}

/** Asks before a value is shown or copied while the screen is being recorded or shared. */
export function CaptureOverrideDialog({ copy }: CaptureOverrideProps) {
  const t = useTranslate();
  const pending = copy.pendingCaptureOverride;
  return (
    <ConfirmDialog
      open={pending !== null}
      destructive
      title={t("secrets.capture.title")}
      body={
        <>
          {t("secrets.capture.bodyPre")}'{pending?.name ?? ""}'{t("secrets.capture.bodyPost")}
        </>
      }
      confirmLabel={t("secrets.capture.confirm")}
      cancelLabel={t("common.cancel")}
      onConfirm={() => void copy.confirmCaptureOverride()}
      onCancel={copy.cancelCaptureOverride}
    />
  );
}
