import { useEffect, useRef } from "react";
import { useTranslate } from "../../i18n";
import { kindTemplates } from "../../lib/templates";
import type { SecretKind } from "../../lib/types/secret";

/** One card per kind template: its icon, its title and, under the title, what it is for. */
export function KindPicker({
  headingId,
  focusKind = null,
  onPick,
}: {
  headingId: string;
  /** A card to focus when the picker appears. */
  focusKind?: SecretKind | null;
  onPick: (kind: SecretKind) => void;
}) {
  const t = useTranslate();
  const section = useRef<HTMLElement>(null);
  useEffect(() => {
    if (focusKind === null) return;
    section.current?.querySelector<HTMLElement>(`[data-kind="${focusKind}"]`)?.focus();
  }, [focusKind]);
  return (
    <section ref={section} className="flex flex-col gap-3" aria-labelledby={headingId}>
      <div>
        <h3 id={headingId} className="font-semibold">
          {t("secrets.add.pickType")}
        </h3>
        <p className="text-sm text-paper-dim">{t("secrets.add.pickType.hint")}</p>
      </div>
      <div className="grid grid-cols-1 gap-2 sm:grid-cols-2 md:grid-cols-3">
        {kindTemplates.map((entry) => (
          <button key={entry.kind} type="button" className="type-card" data-kind={entry.kind} onClick={() => onPick(entry.kind)}>
            <span className="type-card-icon">
              <entry.icon size={16} aria-hidden="true" />
            </span>
            <span className="flex min-w-0 flex-col gap-0.5">
              <span className="type-card-title">{t(entry.titleKey)}</span>
              <span className="type-card-blurb">{t(entry.blurbKey)}</span>
            </span>
          </button>
        ))}
      </div>
    </section>
  );
}
