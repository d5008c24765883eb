import { Bot, EyeOff, FingerprintPattern, Shield } from "lucide-react";
import { useTranslate } from "../i18n";

/** How the vault keeps values off screen: a card, a one-line note or a small line for the popover. */
export function NeverRevealCard({
  variant = "card",
  timeoutSeconds = 15,
}: {
  variant?: "card" | "compact" | "mini";
  timeoutSeconds?: number;
}) {
  const t = useTranslate();
  const seconds = { seconds: timeoutSeconds };

  if (variant === "mini") {
    return (
      <p className="flex items-center gap-1.5 px-3 py-1.5 text-[11px] text-paper-faint">
        <Shield size={12} aria-hidden="true" />
        {t("nrc.mini", seconds)}
      </p>
    );
  }

  if (variant === "compact") {
    return (
      <p aria-label={t("nrc.compact.aria")} className="text-xs text-paper-dim">
        <span className="font-semibold text-paper">{t("nrc.compact.title")}</span>{" "}
        {[t("nrc.compact.touchId"), t("nrc.compact.autoHide", seconds), t("nrc.compact.mcp")].join(" · ")}
      </p>
    );
  }

  const columns = [
    { icon: FingerprintPattern, title: t("nrc.card.touchId.title"), body: t("nrc.card.touchId.body") },
    { icon: EyeOff, title: t("nrc.card.autoHide.title", seconds), body: t("nrc.card.autoHide.body") },
    { icon: Bot, title: t("nrc.card.mcp.title"), body: t("nrc.card.mcp.body") },
  ];
  return (
    <section aria-label={t("nrc.card.title")} className="card flex flex-col gap-3 p-4">
      <h2 className="flex items-center gap-2 text-sm font-semibold text-paper">
        <Shield size={16} className="text-accent" aria-hidden="true" />
        {t("nrc.card.title")}
      </h2>
      <div className="grid gap-3 sm:grid-cols-3">
        {columns.map(({ icon: Icon, title, body }) => (
          <div key={title} className="flex flex-col gap-1">
            <Icon size={16} className="text-accent" aria-hidden="true" />
            <h3 className="text-sm font-medium text-paper">{title}</h3>
            <p className="text-xs text-paper-dim">{body}</p>
          </div>
        ))}
      </div>
    </section>
  );
}
