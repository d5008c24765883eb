import { CircleCheck, LoaderCircle, TriangleAlert } from "lucide-react";
import type { ReactNode } from "react";
import { useTranslate } from "../../../i18n";
import { busyButton } from "../../../lib/busyButton";

/** "Still need to: …" while something keeps an action's button disabled. */
export function MissingHint({ keys }: { keys: readonly string[] }) {
  const t = useTranslate();
  if (keys.length === 0) return null;
  return <p className="text-xs text-paper-faint">{t("settings.backup.missingHint", { items: keys.map((key) => t(key)).join(" · ") })}</p>;
}

/** A card's action button, busy while its action runs, disabled while something is missing, which the hint lists. */
export function CardAction({
  label,
  busyLabel,
  busy,
  missing,
  onClick,
}: {
  label: string;
  busyLabel: string;
  busy: boolean;
  missing: readonly string[];
  onClick: () => void;
}) {
  return (
    <div className="flex flex-wrap items-center gap-3">
      <button type="button" className="btn-primary" {...busyButton(busy, missing.length > 0)} onClick={onClick}>
        {busy && <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />}
        {busy ? busyLabel : label}
      </button>
      {!busy && <MissingHint keys={missing} />}
    </div>
  );
}

/** A completed action's line in the good colour. */
export function SuccessLine({ children }: { children: ReactNode }) {
  return (
    <p role="status" className="flex items-center gap-2 text-sm text-good">
      <CircleCheck size={14} aria-hidden="true" />
      {children}
    </p>
  );
}

/** A failure line in the bad colour. */
export function FailureLine({ text }: { text: string | null }) {
  if (text === null) return null;
  return (
    <p role="alert" className="flex items-center gap-2 text-sm text-bad">
      <TriangleAlert size={14} aria-hidden="true" />
      {text}
    </p>
  );
}
