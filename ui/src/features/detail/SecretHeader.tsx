import { Copy, Lock, ShieldAlert, Star, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import { KindIcon } from "../../components/KindIcon";
import { useTranslate } from "../../i18n";
import { breachLast } from "../../lib/commands";
import { kindBadgeStyle } from "../../lib/kindBadges";
import type { SecretMeta } from "../../lib/types";

export interface SecretHeaderProps {
  secret: SecretMeta;
  favorite: boolean;
  onToggleFavorite: () => void;
  onDelete: () => void;
  onDuplicate?: () => void;
  /** 1 where the secret is the page's subject, 2 beside the list. */
  headingLevel?: 1 | 2;
}

/** The breach count the last check found for `name`; 0 when none or when the snapshot fails. */
function useBreachCount(name: string): number {
  const [found, setFound] = useState<{ name: string; count: number } | null>(null);
  useEffect(() => {
    let current = true;
    breachLast().then(
      (snapshot) => {
        if (current) setFound({ name, count: snapshot?.pwned?.[name] ?? 0 });
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [name]);
  return found !== null && found.name === name ? found.count : 0;
}

/** Lets a long name wrap after its separators rather than anywhere. */
function breakable(name: string) {
  const parts = name.split(/(?<=[_.-])/);
  return parts.map((part, i) => (
    <span key={i}>
      {part}
      {i < parts.length - 1 && <wbr />}
    </span>
  ));
}

/** A secret's identity, its actions and its badges. */
export function SecretHeader({ secret, favorite, onToggleFavorite, onDelete, onDuplicate, headingLevel = 2 }: SecretHeaderProps) {
  const Heading = headingLevel === 1 ? "h1" : "h2";
  const t = useTranslate();
  const breached = useBreachCount(secret.name);
  const badge = kindBadgeStyle(secret.kind);
  const kindLabel = t(badge.labelKey);
  const favoriteTitle = favorite ? t("secrets.workspace.item.unpin") : t("secrets.workspace.item.pin");
  return (
    <header className="secret-header">
      <div className="secret-header-row">
        <KindIcon kind={secret.kind} size={34} title={kindLabel} />
        <div className="secret-header-id">
          <Heading className="secret-header-name">{breakable(secret.name)}</Heading>
          <div className="secret-header-kind">
            <span className="kind-badge" style={{ background: badge.background, color: badge.foreground }}>
              {kindLabel}
            </span>
          </div>
        </div>
        <div className="secret-header-actions">
          <button
            type="button"
            className="secret-action-icon"
            aria-pressed={favorite}
            title={favoriteTitle}
            aria-label={favoriteTitle}
            onClick={onToggleFavorite}
          >
            <Star size={16} aria-hidden="true" className={favorite ? "fill-warn text-warn" : undefined} />
          </button>
          {onDuplicate && (
            <button type="button" className="secret-action-icon" title={t("model.duplicate.title")} aria-label={t("model.duplicate.title")} onClick={onDuplicate}>
              <Copy size={16} aria-hidden="true" />
            </button>
          )}
          <button type="button" className="secret-action-icon secret-action-danger" title={t("secrets.row.deleteTitle")} aria-label={t("secrets.row.deleteAria")} onClick={onDelete}>
            <Trash2 size={16} aria-hidden="true" />
          </button>
        </div>
      </div>
      {secret.purpose && <p className="secret-header-purpose">{secret.purpose}</p>}
      {(secret.never_reveal || breached > 0) && (
        <div className="flex flex-wrap gap-2">
          {secret.never_reveal && (
            <span className="secret-protected-badge" title={t("secrets.row.protectedTitle")} data-badge="protected">
              <Lock size={12} aria-hidden="true" /> {t("secrets.row.protected")}
            </span>
          )}
          {breached > 0 && (
            <span className="secret-breached-badge" title={t("breach.badge.title", { count: breached })} data-badge="breach">
              <ShieldAlert size={12} aria-hidden="true" /> {t("breach.badge")}
            </span>
          )}
        </div>
      )}
    </header>
  );
}
