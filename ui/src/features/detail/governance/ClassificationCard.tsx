import { Building2, Plus, UserRound, X } from "lucide-react";
import { useState } from "react";
import { useTranslate } from "../../../i18n";
import type { SecretMeta } from "../../../lib/types";

export interface ClassificationCardProps {
  secret: SecretMeta;
  onAddTag: (text: string) => void;
  onRemoveTag: (tag: string) => void;
}

/** The secret's space (its client) and its tags, added and removed in place. */
export function ClassificationCard({ secret, onAddTag, onRemoveTag }: ClassificationCardProps) {
  const t = useTranslate();
  const [adding, setAdding] = useState(false);
  const [text, setText] = useState("");
  const client = secret.inventory?.client?.trim() ?? "";
  const close = () => {
    setAdding(false);
    setText("");
  };
  return (
    <section className="card flex flex-col gap-3 p-4" data-card="classification">
      <h3 className="text-sm font-semibold">{t("secrets.workspace.detail.classification")}</h3>
      <div className="flex items-center gap-2 text-sm">
        <span className="text-paper-faint">{t("secrets.workspace.detail.space")}</span>
        {client !== "" ? (
          <span className="flex items-center gap-1">
            <Building2 size={12} aria-hidden="true" /> {client}
          </span>
        ) : (
          <span className="flex items-center gap-1">
            <UserRound size={12} aria-hidden="true" /> {t("secrets.workspace.space.personal")}
          </span>
        )}
      </div>
      <div className="flex flex-wrap items-center gap-1">
        {secret.tags.map((tag) => (
          <span key={tag} className="tag-chip group">
            {tag}
            <button
              type="button"
              className="opacity-0 group-hover:opacity-100 focus:opacity-100"
              title={t("secrets.row.removeTagTitle", { tag })}
              aria-label={t("secrets.row.removeTagTitle", { tag })}
              onClick={() => onRemoveTag(tag)}
            >
              <X size={10} aria-hidden="true" />
            </button>
          </span>
        ))}
        {adding ? (
          <input
            className="field-control h-7 w-28 text-xs"
            autoFocus
            aria-label={t("secrets.row.addTagTitle")}
            placeholder={t("secrets.row.tagPlaceholder")}
            value={text}
            onChange={(event) => setText(event.target.value)}
            onBlur={close}
            onKeyDown={(event) => {
              if (event.key === "Enter") {
                event.preventDefault();
                onAddTag(text);
                close();
              } else if (event.key === "Escape") {
                event.preventDefault();
                event.stopPropagation();
                close();
              }
            }}
          />
        ) : (
          <button type="button" className="tag-chip" title={t("secrets.row.addTagTitle")} aria-label={t("secrets.row.addTagTitle")} onClick={() => setAdding(true)}>
            <Plus size={10} aria-hidden="true" />
          </button>
        )}
      </div>
    </section>
  );
}
