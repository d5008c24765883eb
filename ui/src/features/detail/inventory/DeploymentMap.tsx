import { Link2 } from "lucide-react";
import { ProviderBadge } from "../../../components/ProviderBadge";
import { useI18n } from "../../../i18n";
import { relativeTime } from "../../../lib/dates";
import type { SecretMeta } from "../../../lib/types";
import { envTone, safeHttpUrl, usageKey } from "./inventoryModel";

const TONES = {
  bad: { background: "color-mix(in srgb, var(--color-bad) 22%, transparent)", color: "var(--color-bad)" },
  warn: { background: "color-mix(in srgb, var(--color-warn) 22%, transparent)", color: "var(--color-warn)" },
  neutral: { background: "color-mix(in srgb, var(--color-ink-600) 60%, transparent)", color: "var(--color-paper-dim)" },
} as const;

/** Where the credential is deployed, one row per usage. */
export function DeploymentMap({ secret }: { secret: SecretMeta }) {
  const { t, locale } = useI18n();
  const usages = secret.inventory?.usages ?? [];
  return (
    <section className="card flex flex-col gap-3 p-4" data-card="deployments">
      <header>
        <h3 className="text-sm font-semibold">{t("secrets.deploy.title")}</h3>
        <p className="text-xs text-paper-dim">{t("secrets.deploy.subtitle")}</p>
      </header>
      {usages.length === 0 ? (
        <p className="text-sm text-paper-dim">{t("secrets.deploy.empty")}</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {usages.map((usage, i) => {
            const url = safeHttpUrl(usage.url);
            return (
              <li key={`${usageKey(usage)}#${i}`} className="flex items-center gap-3" data-usage="">
                <ProviderBadge slug={usage.platform} size={22} />
                <div className="min-w-0 flex-1">
                  <div className="truncate text-sm">
                    {usage.project_name || usage.platform}
                    {usage.project_id && <span className="text-paper-faint"> ({usage.project_id})</span>}
                  </div>
                  <div className="text-xs text-paper-dim">
                    {usage.platform}
                    {usage.last_seen && (
                      <>
                        {" · "}
                        {t("secrets.deploy.lastSeen")} {relativeTime(usage.last_seen, locale)}
                      </>
                    )}
                  </div>
                </div>
                {usage.env && (
                  <span className="rounded px-1.5 text-xs" style={TONES[envTone(usage.env)]}>
                    {usage.env}
                  </span>
                )}
                {!url && usage.url && (
                  <span className="max-w-40 truncate text-xs text-paper-faint" data-unsafe-link="" title={usage.url}>
                    {usage.url}
                  </span>
                )}
                {url && (
                  <a href={url} target="_blank" rel="noopener noreferrer" className="btn-icon" aria-label={url} title={url}>
                    <Link2 size={14} aria-hidden="true" />
                  </a>
                )}
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}
