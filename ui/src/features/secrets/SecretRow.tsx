import { Globe, KeyRound, Lock, Star, UserRound, CheckSquare, Square } from "lucide-react";
import { memo, type MouseEvent } from "react";
import { KindIcon } from "../../components/KindIcon";
import { usePlural, useTranslate } from "../../i18n";
import { kindBadgeStyle, rotationBadgeText } from "../../lib/kindBadges";
import type { SecretMeta } from "../../lib/types";
import { ExpiryChip } from "./ExpiryChip";

export interface SecretRowProps {
  secret: SecretMeta;
  active: boolean;
  selectMode: boolean;
  selected: boolean;
  favorite: boolean;
  now: number;
  onOpen: (name: string) => void;
  onToggleFavorite: (name: string) => void;
}

function secondLine(secret: SecretMeta): string {
  const purpose = (secret.purpose ?? "").trim();
  if (purpose !== "") return purpose;
  return [secret.inventory?.provider, secret.env].filter((part) => part !== null && part !== undefined && part !== "").join(" · ");
}

function rowHints(secret: SecretMeta) {
  const fields = secret.fields ?? [];
  return {
    identity: fields.some((f) => f.name === "username" || f.name === "email"),
    twoFactor: fields.some((f) => f.kind === "totp" || f.kind === "otp"),
    url: fields.some((f) => f.name === "url"),
  };
}

export const SecretRow = memo(function SecretRow({
  secret,
  active,
  selectMode,
  selected,
  favorite,
  now,
  onOpen,
  onToggleFavorite,
}: SecretRowProps) {
  const t = useTranslate();
  const plural = usePlural();
  const kindLabel = t(kindBadgeStyle(secret.kind).labelKey);
  const days = secret.rotation?.days_remaining;
  const line = secondLine(secret);
  const hints = rowHints(secret);
  const marked = selectMode ? selected : active;

  const onStar = (event: MouseEvent) => {
    event.stopPropagation();
    onToggleFavorite(secret.name);
  };

  // The row's own activation is a button of its own beside the star, so each is reached alone;
  // its hit area stretches over the whole row (see .secret-row-open), and it comes first in the
  // focus order, as the row itself did.
  return (
    <div className={`secret-list-item${marked ? " is-active" : ""}`} data-secret={secret.name}>
      {selectMode &&
        (selected ? (
          <CheckSquare size={16} aria-hidden="true" className="secret-row-check" />
        ) : (
          <Square size={16} aria-hidden="true" className="secret-row-check" />
        ))}
      <button
        type="button"
        className="secret-row-open"
        aria-pressed={selectMode ? selected : undefined}
        aria-current={!selectMode && active ? "true" : undefined}
        onClick={() => onOpen(secret.name)}
      >
        <KindIcon kind={secret.kind} size={30} title={kindLabel} />
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="flex min-w-0 items-center gap-1.5">
            <span className="truncate font-mono text-sm text-paper">{secret.name}</span>
            {secret.never_reveal && (
              <Lock size={12} role="img" aria-label={t("secrets.row.protected")} className="shrink-0 text-paper-faint" />
            )}
            {days !== undefined && days <= 7 && (
              <span
                data-rotation-dot={days < 0 ? "overdue" : "due"}
                title={rotationBadgeText(days, t, plural)}
                className={`inline-block size-2 shrink-0 rounded-full ${days < 0 ? "bg-bad" : "bg-warn"}`}
              />
            )}
            <ExpiryChip expiresAt={secret.expires_at} now={now} />
          </span>
          {line !== "" && <span className="line-clamp-2 text-xs text-paper-dim">{line}</span>}
        </span>
        <span className="flex shrink-0 items-center gap-1 text-paper-faint">
          {hints.identity && <UserRound size={13} role="img" aria-label={t("secrets.row.hasIdentity")} />}
          {hints.twoFactor && <KeyRound size={13} role="img" aria-label={t("secrets.row.has2fa")} />}
          {hints.url && <Globe size={13} role="img" aria-label={t("secrets.row.hasUrl")} />}
        </span>
      </button>
      <button
        type="button"
        className="secret-fav-btn"
        aria-pressed={favorite}
        title={favorite ? t("secrets.workspace.item.unpin") : t("secrets.workspace.item.pin")}
        aria-label={favorite ? t("secrets.workspace.item.unpin") : t("secrets.workspace.item.pin")}
        onClick={onStar}
      >
        <Star size={14} aria-hidden="true" className={favorite ? "fill-warn text-warn" : undefined} />
      </button>
    </div>
  );
});
