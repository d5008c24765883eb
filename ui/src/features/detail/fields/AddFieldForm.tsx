import { useEffect, useId, useRef, useState } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { fieldInputFor, fieldKindLabelKey, fieldKinds, normaliseFieldId } from "../../../lib/templates";
import type { FieldKind } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { VALUE_INPUT } from "../../../lib/valueInput";
import { busyButton, busyField } from "../../../lib/busyButton";


export interface FieldSeed {
  slug: string;
  kind: FieldKind;
  label: string;
}

export interface NewField {
  slug: string;
  kind: FieldKind;
  label: string;
  value: string;
}

export interface AddFieldFormProps {
  seed: FieldSeed | null;
  existingSlugs: readonly string[];
  busy: boolean;
  onSubmit: (field: NewField) => void;
  onCancel: () => void;
}

/** A new named field of a secret: its label, identifier, type and value. */
export function AddFieldForm({ seed, existingSlugs, busy, onSubmit, onCancel }: AddFieldFormProps) {
  const t = useTranslate();
  const id = useId();
  const [label, setLabel] = useState(seed?.label ?? "");
  const [slug, setSlug] = useState(seed?.slug ?? "");
  const [kind, setKind] = useState<FieldKind>(seed?.kind ?? "password");
  const [value, setValue] = useState("");
  const slugRef = useRef<HTMLInputElement>(null);
  const valueRef = useRef<HTMLInputElement>(null);

  // A new seed fills the form and moves on to its value; without one the identifier comes first.
  const [seenSeed, setSeenSeed] = useState(seed);
  if (seed !== seenSeed) {
    setSeenSeed(seed);
    if (seed) {
      setSlug(seed.slug);
      setKind(seed.kind);
      setLabel(seed.label);
    }
  }
  useEffect(() => {
    (seed ? valueRef : slugRef).current?.focus();
  }, [seed]);

  // What was typed beyond the seed holds every way out but the form's own Cancel.
  const changed =
    value !== "" || label !== (seenSeed?.label ?? "") || slug !== (seenSeed?.slug ?? "") || kind !== (seenSeed?.kind ?? "password");
  const hold = useLeaveHold(changed, onCancel);

  const taken = existingSlugs.includes(slug.trim());
  const ready = slug.trim() !== "" && value !== "" && !taken;
  const canSubmit = ready && !busy;
  const submit = () => {
    if (!canSubmit) return;
    onSubmit({ slug: slug.trim(), kind, label: label.trim(), value });
    setValue("");
  };
  const input = fieldInputFor(kind);

  return (
    <form
      className="field-add"
      onBlur={hold.onBlur}
      onSubmit={(event) => {
        event.preventDefault();
        submit();
      }}
    >
      <div className="field-add-grid">
        <label className="field-label" htmlFor={`${id}-label`}>
          <span className="field-label-text">{t("secrets.fields.labelLabel")}</span>
          <input
            id={`${id}-label`}
            className="field-control"
            maxLength={128}
            placeholder={t("secrets.fields.labelPlaceholder")}
            value={label}
            {...busyField(busy, (event) => setLabel(event.target.value))}
          />
        </label>
        <label className="field-label" htmlFor={`${id}-slug`}>
          <span className="field-label-text">{t("secrets.fields.slugLabel")}</span>
          <input
            id={`${id}-slug`}
            ref={slugRef}
            className="field-control font-mono"
            placeholder={t("secrets.fields.namePlaceholder")}
            value={slug}
            spellCheck={false}
            autoCapitalize="off"
            {...busyField(busy, (event) => setSlug(normaliseFieldId(event.target.value)))}
          />
        </label>
        <label className="field-label" htmlFor={`${id}-kind`}>
          <span className="field-label-text">{t("secrets.fields.kindLabel")}</span>
          <select id={`${id}-kind`} className="field-control" value={kind} {...busyField(busy, (event) => setKind(event.target.value as FieldKind))}>
            {fieldKinds.map((k) => (
              <option key={k} value={k}>
                {t(fieldKindLabelKey(k))}
              </option>
            ))}
          </select>
        </label>
        <label className="field-label" htmlFor={`${id}-value`}>
          <span className="field-label-text">{t("secrets.fields.value")}</span>
          <input
            id={`${id}-value`}
            ref={valueRef}
            className="field-control font-mono"
            type={input.type}
            inputMode={input.inputMode}
            value={value}
            {...VALUE_INPUT}
            {...busyField(busy, (event) => setValue(event.target.value))}
          />
        </label>
      </div>
      {kind === "totp" && <p className="field-help">{t("secrets.fields.totpHelp")}</p>}
      {taken && (
        <p className="field-error" role="alert">
          {t("secrets.fields.nameTaken")}
        </p>
      )}
      <LeaveQuestion hold={hold} />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onCancel}>
          {t("common.cancel")}
        </button>
        <button type="submit" className="btn-primary" {...busyButton(busy, !ready)}>
          {busy ? t("common.saving") : t("secrets.fields.add")}
        </button>
      </div>
    </form>
  );
}
