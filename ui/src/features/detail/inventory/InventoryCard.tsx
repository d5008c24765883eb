import { Pencil } from "lucide-react";
import { useTranslate } from "../../../i18n";
import type { SecretMeta } from "../../../lib/types";
import { ExternalLink } from "./ExternalLink";
import { inventoryIsEmpty } from "./inventoryModel";

const ROWS = [
  ["provider", "secrets.inventory.provider"],
  ["provider_account", "secrets.inventory.account"],
  ["client", "secrets.inventory.client"],
  ["project", "secrets.inventory.project"],
  ["owner", "secrets.inventory.owner"],
] as const;

/** Where the secret comes from and who owns it; agent-written texts and links shown as text. */
export function InventoryCard({ secret, onEdit }: { secret: SecretMeta; onEdit?: () => void }) {
  const t = useTranslate();
  const inventory = secret.inventory;
  const empty = inventoryIsEmpty(inventory);
  if (empty && !onEdit) return null;
  const links = inventory?.links ?? [];
  return (
    <section className="card flex flex-col gap-3 p-4" data-card="inventory">
      <div className="flex items-center justify-between">
        <h3 className="text-sm font-semibold">{t("secrets.inventory.title")}</h3>
        {onEdit && (
          <button type="button" className="btn-ghost px-2 py-1 text-sm" title={t("secrets.inv.editTitle")} onClick={onEdit}>
            <Pencil size={12} aria-hidden="true" /> {t("secrets.inv.editButton")}
          </button>
        )}
      </div>
      {empty ? (
        <p className="text-sm text-paper-dim">{t("secrets.inv.empty")}</p>
      ) : (
        <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1 text-sm">
          {ROWS.map(([member, key]) => {
            const value = inventory?.[member]?.trim() ?? "";
            if (value === "") return null;
            return (
              <div key={member} className="contents">
                <dt className="text-paper-faint">{t(key)}</dt>
                <dd className="truncate" title={value}>
                  {value}
                </dd>
              </div>
            );
          })}
          {(
            [
              ["dashboard_url", "secrets.inventory.dashboard"],
              ["runbook_url", "secrets.inventory.runbook"],
            ] as const
          ).map(([member, key]) => {
            const url = inventory?.[member]?.trim() ?? "";
            if (url === "") return null;
            return (
              <div key={member} className="contents">
                <dt className="text-paper-faint">{t(key)}</dt>
                <dd>
                  <ExternalLink url={url} />
                </dd>
              </div>
            );
          })}
        </dl>
      )}
      {links.length > 0 && (
        <div className="flex flex-col gap-1">
          <span className="text-xs text-paper-faint">{t("secrets.inventory.links")}</span>
          <ul className="flex flex-col gap-1 text-sm">
            {links.map((link) => (
              <li key={link.label}>
                <ExternalLink url={link.url}>
                  {link.label} · {link.url}
                </ExternalLink>
              </li>
            ))}
          </ul>
        </div>
      )}
    </section>
  );
}
