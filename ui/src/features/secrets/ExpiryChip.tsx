import { useTranslate } from "../../i18n";
import { expiryDays } from "./view/expiry";

export function ExpiryChip({ expiresAt, now }: { expiresAt: string | null | undefined; now: number }) {
  const t = useTranslate();
  const expiry = expiryDays(expiresAt, now);
  if (expiry === null || expiry.days > 30) return null;
  const expired = expiry.expired;
  return (
    <span
      data-expiry={expired ? "expired" : "soon"}
      className={`shrink-0 rounded border px-1.5 text-[0.6875rem] font-medium ${
        expired ? "border-bad/50 text-bad" : "border-warn/50 text-warn"
      }`}
    >
      {expired ? t("model.expiry.expired") : t("model.expiry.inDays", { days: expiry.days })}
    </span>
  );
}
