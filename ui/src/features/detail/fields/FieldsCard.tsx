import { Pencil, Plus } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { useTranslate } from "../../../i18n";
import {
  editSecretField,
  generateAndReplaceSecretValue,
  removeSecretField,
  reorderSecretFields,
  setSecretField,
  updateSecretValue,
} from "../../../lib/commands";
import { canTakeFocus, firstFocusable, useFocusPlan, type FocusTarget } from "../../../lib/focusKeeper";
import { fieldDisplayLabel, secretPlaceholder, sortedFields } from "../../../lib/fields";
import type { RevealCopy } from "../../../lib/revealCopy";
import type { RevealState } from "../../../lib/revealTiming";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { GeneratorOptions } from "../../../lib/strength";
import type { FieldKind, SecretMeta } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { draftsChanged, draftsFrom, rebaseDrafts, savePlan, type FieldDraft, type SaveStep } from "../fieldPlan";
import { FieldLine, MENU_BUTTON_CLASS } from "../FieldLine";
import { ValueHistoryPanel } from "../governance/ValueHistoryPanel";
import { AddFieldForm, type FieldSeed, type NewField } from "./AddFieldForm";
import { ChangeValueForm } from "./ChangeValueForm";
import { FieldEditList } from "./FieldEditList";
import { LargeTypeDialog } from "./LargeTypeDialog";
import { useFieldTemplate } from "./useFieldTemplate";
import { busyButton } from "../../../lib/busyButton";

const GENERATED_KINDS = new Set(["login", "password", "database", "wifi"]);

type Mode = "view" | "edit" | "add" | "value";

export interface FieldsCardProps {
  secret: SecretMeta;
  reveal: RevealCopy;
  onChanged: () => void;
  onError: (text: string | null) => void;
  bare?: boolean;
  initialAddField?: string | null;
}

function runStep(name: string, step: SaveStep): Promise<unknown> {
  switch (step.type) {
    case "remove":
      return removeSecretField({ name, field: step.field });
    case "edit":
      return editSecretField({
        name,
        field: step.field,
        newName: step.newName,
        newKind: step.newKind,
        newLabel: step.newLabel,
        clearLabel: step.clearLabel,
      });
    case "reorder":
      return reorderSecretFields({ name, order: step.order });
  }
}

/**
 * A control that goes as the card changes mode leaves the focus where the new mode starts: the
 * field editor at its first field, a form at its first control, and the card's view, when the
 * editor or a form closes, at the button that opened it.
 */
function modeFocusPlan(focused: Element): FocusTarget[] {
  const card = focused.closest("[data-mode]");
  if (card === null) return [];
  const before = card.getAttribute("data-mode");
  const gone = () => !canTakeFocus(focused);
  return [
    () => {
      if (!gone() || !card.isConnected) return null;
      const now = card.getAttribute("data-mode");
      if (now === before) return firstFocusable(card);
      if (now === "view") return card.querySelector(`[data-opens="${before}"]`) ?? firstFocusable(card);
      if (now === "edit") return firstFocusable(card.querySelector(".field-edit-list") ?? card);
      return firstFocusable(card);
    },
  ];
}

function matches(state: { name: string; field?: string } | null, name: string, field: string | undefined): boolean {
  return state !== null && state.name === name && state.field === field;
}

/** A secret's main value and named fields: shown, copied, added, edited and replaced. */
export function FieldsCard({ secret, reveal, onChanged, onError, bare = false, initialAddField = null }: FieldsCardProps) {
  const t = useTranslate();
  const { template, known } = useFieldTemplate(secret);
  const [mode, setMode] = useState<Mode>("view");
  const [seed, setSeed] = useState<FieldSeed | null>(null);
  const [drafts, setDrafts] = useState<FieldDraft[]>([]);
  const [busy, setBusy] = useState(false);
  const [moreShown, setMoreShown] = useState(false);
  const [large, setLarge] = useState<{ field?: string; before: RevealState | null; opened: boolean } | null>(null);
  const handledAddField = useRef<string | null>(null);
  const card = useRef<HTMLElement>(null);
  const modeRef = useFocusPlan<HTMLElement>(modeFocusPlan);
  const cardRef = useCallback(
    (element: HTMLElement | null) => {
      card.current = element;
      return modeRef(element);
    },
    [modeRef],
  );
  // The line whose menu opened large type: its menu button gets the focus back when it closes.
  const largeOpener = useRef<string | undefined>(undefined);

  const name = secret.name;
  const fields = sortedFields(secret);
  const primaryLabel = template ? t(template.primary_label_key) : t("secrets.fields.value");

  // A field asked for by the route opens the add form once, when the secret lacks it.
  useEffect(() => {
    if (!known || initialAddField === null || handledAddField.current === initialAddField) return;
    handledAddField.current = initialAddField;
    if (fields.some((f) => f.name === initialAddField)) return;
    const entry = template?.fields.find((f) => f.slug === initialAddField);
    // eslint-disable-next-line react-hooks/set-state-in-effect -- opens once, when the template arrives
    setSeed(
      entry
        ? { slug: entry.slug, kind: entry.kind, label: t(entry.label_key) }
        : { slug: initialAddField, kind: "text", label: initialAddField },
    );
    setMode("add");
  }, [known, initialAddField, template, fields, t]);

  // The large-type view follows the reveal it asked for, and goes with it.
  const largeReveal =
    large !== null && matches(reveal.reveal, name, large.field) && reveal.reveal !== large.before ? reveal.reveal : null;
  if (large !== null && !large.opened && largeReveal !== null) setLarge({ ...large, opened: true });
  if (large !== null && large.opened && largeReveal === null) setLarge(null);

  const fail = (error: unknown) => onError(secretErrorText(error));

  const largeTypeOpener = () => {
    const slug = largeOpener.current ?? "";
    const wrap = [...(card.current?.querySelectorAll<HTMLElement>("[data-field]") ?? [])].find((e) => e.dataset.field === slug);
    return wrap?.querySelector<HTMLElement>(`.${MENU_BUTTON_CLASS}`) ?? null;
  };

  // A save the vault refused as locked is made again after the unlock, while its form is still
  // open: the fields editor with its drafts then, a form with what it sent (it keeps no value).
  const sent = useRef<{ add?: NewField; value?: (secretName: string) => Promise<unknown> }>({});
  const afterUnlock = useSavesAfterUnlock({
    edit: () => {
      if (mode === "edit") void save();
    },
    add: () => {
      if (mode === "add" && sent.current.add !== undefined) void addField(sent.current.add);
    },
    value: () => {
      const send = sent.current.value;
      if (mode === "value" && send !== undefined) void changeValue(send);
    },
  });

  const run = async (key: "add" | "value", action: () => Promise<unknown>, after: () => void) => {
    setBusy(true);
    onError(null);
    try {
      await action();
      // Made: what it sent (a value among it) is not kept for a retry.
      sent.current = { ...sent.current, [key]: undefined };
      after();
      onChanged();
    } catch (error) {
      afterUnlock.refused(key, error);
      fail(error);
    } finally {
      setBusy(false);
    }
  };

  const addField = (field: NewField) => {
    sent.current.add = field;
    return run(
      "add",
      () => setSecretField({ name, field: field.slug, kind: field.kind, label: field.label === "" ? null : field.label, value: field.value }),
      () => {
        setMode("view");
        setSeed(null);
      },
    );
  };

  const changeValue = (send: (secretName: string) => Promise<unknown>) => {
    sent.current.value = send;
    return run("value", () => send(name), () => setMode("view"));
  };
  const replaceValue = (value: string) => changeValue((secretName) => updateSecretValue({ name: secretName, value }));
  const generateValue = (options: GeneratorOptions) =>
    changeValue((secretName) => generateAndReplaceSecretValue({ name: secretName, ...options }));

  const save = async () => {
    const plan = savePlan(drafts);
    setBusy(true);
    onError(null);
    let applied = 0;
    try {
      for (const step of plan) {
        await runStep(name, step);
        applied++;
      }
      setMode("view");
      onChanged();
    } catch (error) {
      // What went through stays done: the drafts start from it, so a retry sends only the rest.
      setDrafts(rebaseDrafts(drafts, plan, applied));
      afterUnlock.refused("edit", error);
      fail(error);
      onChanged();
    } finally {
      setBusy(false);
    }
  };

  // While the editor has changes, every way out of it (another secret, another screen, the pane
  // closed, the value's form) waits on the discard question.
  const hold = useLeaveHold(mode === "edit" && draftsChanged(drafts), () => setMode("view"), () => {
    const list = card.current?.querySelector(".field-edit-list");
    return list ? firstFocusable(list) : null;
  });

  const startEdit = () => {
    setDrafts(draftsFrom(secret));
    setMode("edit");
  };

  const copyPlaceholder = (field?: string) => {
    const text = secretPlaceholder(name, field);
    const write = navigator.clipboard?.writeText?.bind(navigator.clipboard);
    (write ? write(text) : Promise.reject(new Error("no clipboard"))).catch(() =>
      onError(t("secrets.fields.copyPlaceholderFailed")),
    );
  };

  const line = (field: string | undefined, label: string, kind?: FieldKind) => (
    <FieldLine
      key={field ?? ""}
      secretName={name}
      label={label}
      slug={field}
      kind={kind}
      neverReveal={secret.never_reveal}
      reveal={matches(reveal.reveal, name, field) ? reveal.reveal : null}
      copied={matches(reveal.copy, name, field)}
      onCopy={() => void reveal.onCopy(name, field ?? null)}
      onReveal={() => void reveal.onReveal(name, field ?? null)}
      onHide={reveal.onHide}
      onLargeType={() => {
        largeOpener.current = field;
        const armed = { ...(field !== undefined ? { field } : {}), before: reveal.reveal, opened: false };
        setLarge(armed);
        // A reveal that shows nothing disarms, so a later plain reveal of the line stays plain.
        void reveal.onReveal(name, field ?? null).then((shown) => {
          if (!shown) setLarge((current) => (current === armed ? null : current));
        });
      }}
      onCopyPlaceholder={() => copyPlaceholder(field)}
    />
  );

  const suggestions = (template?.fields ?? []).filter((f) => !f.present && !fields.some((x) => x.name === f.slug));
  const required = suggestions.filter((f) => !f.optional);
  const optional = suggestions.filter((f) => f.optional);
  const chips = moreShown ? [...required, ...optional] : required;
  const largeLabel = large?.field === undefined ? primaryLabel : fieldDisplayLabel(fields.find((f) => f.name === large.field) ?? { name: large.field });

  return (
    <section
      ref={cardRef}
      className={`field-group${bare ? " is-bare" : " card"}`}
      data-mode={mode}
      aria-label={t("secrets.fields.title")}
      onBlur={hold.onBlur}
    >
      <div className="field-group-head">
        <h3 className="field-group-title">{t("secrets.fields.title")}</h3>
        {mode === "view" && (
          <div className="field-group-actions">
            <button type="button" className="btn-icon" title={t("secrets.fields.editTitle")} aria-label={t("secrets.fields.editTitle")} data-opens="edit" onClick={startEdit}>
              <Pencil size={14} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="btn-icon"
              title={t("secrets.fields.add")}
              aria-label={t("secrets.fields.add")}
              data-opens="add"
              onClick={() => {
                setSeed(null);
                setMode("add");
              }}
            >
              <Plus size={14} aria-hidden="true" />
            </button>
          </div>
        )}
      </div>

      {(mode === "view" || mode === "add") && (
        <>
          {mode === "view" && <p className="field-group-hint">{t("secrets.fields.cardHint")}</p>}
          <div className="field-rows-shell">
            {line(undefined, primaryLabel)}
            {fields.map((f) => line(f.name, fieldDisplayLabel(f), f.kind))}
          </div>
          {mode === "add" && (
            <AddFieldForm
              seed={seed}
              existingSlugs={fields.map((f) => f.name)}
              busy={busy}
              onSubmit={(field) => void addField(field)}
              onCancel={() => {
                setMode("view");
                setSeed(null);
              }}
            />
          )}
        </>
      )}

      {mode === "view" && (
        <>
          {chips.length > 0 || optional.length > 0 ? (
            <div className="field-suggest">
              <span className="field-suggest-label">{t("secrets.fields.suggestTitle")}</span>
              <div className="field-suggest-chips">
                {chips.map((f) => (
                  <button
                    key={f.slug}
                    type="button"
                    className="field-suggest-chip"
                    data-required={f.optional ? undefined : ""}
                    onClick={() => {
                      setSeed({ slug: f.slug, kind: f.kind, label: t(f.label_key) });
                      setMode("add");
                    }}
                  >
                    <Plus size={12} aria-hidden="true" /> {t(f.label_key)}
                  </button>
                ))}
                {!moreShown && optional.length > 0 && (
                  <button type="button" className="field-suggest-more" onClick={() => setMoreShown(true)}>
                    {t("secrets.fields.suggestMore", { count: optional.length })}
                  </button>
                )}
              </div>
            </div>
          ) : (
            fields.length === 0 && <p className="field-help">{t("secrets.fields.empty")}</p>
          )}
          <button type="button" className="field-change-value self-start" data-opens="value" onClick={() => setMode("value")}>
            {t("secrets.value.change")}
          </button>
        </>
      )}

      {mode === "edit" && (
        <>
          <div className="field-edit-banner">
            <span className="field-edit-badge">{t("secrets.fields.editingBadge")}</span>
            <span className="field-edit-banner-text">{t("secrets.fields.editingHint")}</span>
            <div className="field-edit-banner-actions" onKeyDown={hold.asked !== null ? hold.keys : undefined}>
              <button type="button" className="btn-ghost px-3 py-1.5 text-sm" {...busyButton(busy)} onClick={() => hold.cancel(() => setMode("view"))}>
                {t("common.cancel")}
              </button>
              <button type="button" className="btn-primary" {...busyButton(busy)} onClick={() => void save()}>
                {busy ? t("common.saving") : t("common.save")}
              </button>
            </div>
          </div>
          <LeaveQuestion hold={hold} />
          <div className="field-line field-line-static">
            <span className="field-line-label-text">{primaryLabel}</span>
            <span className="field-line-kind">{t("secrets.value.primaryTag")}</span>
            {/* Leaving the editor for the value's form is a way out like any other: changes ask first. */}
            <button type="button" className="field-change-value ml-auto" {...busyButton(busy)} onClick={() => hold.leave(() => setMode("value"))}>
              {t("secrets.value.change")}
            </button>
          </div>
          {drafts.length === 0 ? (
            <p className="field-help">{t("secrets.fields.empty")}</p>
          ) : (
            <FieldEditList secretName={name} drafts={drafts} onChange={setDrafts} busy={busy} />
          )}
        </>
      )}

      {mode === "value" && (
        <ChangeValueForm
          busy={busy}
          multiline={template?.primary_multiline ?? false}
          canGenerate={GENERATED_KINDS.has(secret.kind)}
          onSubmit={(value) => void replaceValue(value)}
          onGenerate={(options) => void generateValue(options)}
          onCancel={() => setMode("view")}
        />
      )}

      {mode === "view" && <ValueHistoryPanel name={name} onChanged={onChanged} onError={onError} revision={secret} />}

      <LargeTypeDialog label={largeLabel} reveal={largeReveal} onHide={reveal.onHide} returnFocus={largeTypeOpener} />
    </section>
  );
}
