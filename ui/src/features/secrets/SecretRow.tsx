import { Globe, KeyRound, Lock, Star, UserRound, CheckSquare, Square } from "lucide-react";
import { memo, useId, type MouseEvent } from "react";
import { KindIcon } from "../../components/KindIcon";
import { usePlural, useTranslate } from "../../i18n";
import { useFocusPlace } from "../../lib/focusKeeper";
import { kindBadgeStyle, rotationBadgeText } from "../../lib/kindBadges";
import type { SecretMeta } from "../../lib/types";
import { ExpiryChip } from "./ExpiryChip";
import { secretRowLine } from "./secretRowLine";
import { secretRowPlace } from "./secretRowPlace";

export interface SecretRowProps {
  secret: SecretMeta;
  active: boolean;
  selectMode: boolean;
  selected: boolean;
  favorite: boolean;
  now: number;
  onOpen: (name: string) => void;
  onToggleFavorite: (name: string) => void;
  /** The row's place in its group, counted from 1, and the group's size, for screen readers. */
  position: number;
  setSize: number;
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
  position,
  setSize,
}: SecretRowProps) {
  const t = useTranslate();
  const plural = usePlural();
  const kindLabel = t(kindBadgeStyle(secret.kind).labelKey);
  const days = secret.rotation?.days_remaining;
  const line = secretRowLine(secret);
  const hints = rowHints(secret);
  const marked = selectMode ? selected : active;

  const onStar = (event: MouseEvent) => {
    event.stopPropagation();
    onToggleFavorite(secret.name);
  };
  const onOpenButton = (event: MouseEvent) => {
    event.stopPropagation();
    onOpen(secret.name);
  };
  // A press anywhere else on the row opens it too, unless it ends a selection of the row's text
  // (the name copied by hand).
  const onRowClick = (event: MouseEvent<HTMLDivElement>) => {
    const selection = window.getSelection();
    if (selection !== null && !selection.isCollapsed && event.currentTarget.contains(selection.anchorNode)) return;
    onOpen(secret.name);
  };

  const id = useId();
  const placeRef = useFocusPlace<HTMLDivElement>(secretRowPlace(secret.name));
  const about = [`${id}-kind`, `${id}-flags`, line !== "" ? `${id}-line` : null, `${id}-hints`].filter((part) => part !== null);

  // The star, then the row's own button, in the order they are drawn. The button holds no text:
  // it lies under the row (see .secret-row-open) and is named and described by what the row
  // shows, so the name stays plain text that the mouse can select.
  return (
    <div
      ref={placeRef}
      role="listitem"
      aria-posinset={position}
      aria-setsize={setSize}
      className={`secret-list-item${marked ? " is-active" : ""}`}
      data-secret={secret.name}
      onClick={onRowClick}
    >
      {selectMode &&
        (selected ? (
          <CheckSquare size={16} aria-hidden="true" className="secret-row-check" />
        ) : (
          <Square size={16} aria-hidden="true" className="secret-row-check" />
        ))}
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
      <button
        type="button"
        className="secret-row-open"
        aria-labelledby={`${id}-name`}
        aria-describedby={about.join(" ")}
        aria-pressed={selectMode ? selected : undefined}
        aria-current={!selectMode && active ? "true" : undefined}
        onClick={onOpenButton}
      />
      <span className="secret-row-body">
        <span id={`${id}-kind`} className="flex shrink-0">
          <KindIcon kind={secret.kind} size={30} title={kindLabel} />
        </span>
        <span className="flex min-w-0 flex-1 flex-col">
          <span className="flex min-w-0 items-center gap-1.5">
            <span id={`${id}-name`} className="secret-row-name truncate font-mono text-sm text-paper">
              {secret.name}
            </span>
            <span id={`${id}-flags`} className="flex shrink-0 items-center gap-1.5">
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
          </span>
          {line !== "" && (
            <span id={`${id}-line`} className="line-clamp-2 text-xs text-paper-dim">
              {line}
            </span>
          )}
        </span>
        <span id={`${id}-hints`} className="flex shrink-0 items-center gap-1 text-paper-faint">
          {hints.identity && <UserRound size={13} role="img" aria-label={t("secrets.row.hasIdentity")} />}
          {hints.twoFactor && <KeyRound size={13} role="img" aria-label={t("secrets.row.has2fa")} />}
          {hints.url && <Globe size={13} role="img" aria-label={t("secrets.row.hasUrl")} />}
        </span>
      </span>
    </div>
  );
});
