import { Eye, EyeOff, Plus, Sparkles, Upload, X } from "lucide-react";
import { useId, useState, type CSSProperties } from "react";
import { SheetDialog } from "../../components/dialog";
import { TypedStrengthMeter } from "../../components/StrengthMeter";
import { GeneratorPanel } from "../../components/GeneratorPanel";
import { useTranslate } from "../../i18n";
import { addSecretWithFields } from "../../lib/commands";
import { detectProvider } from "../../lib/detectProvider";
import type { GeneratorOptions } from "../../lib/strength";
import { fieldKindIcons, fieldKindLabelKey, fieldKinds, fieldInputFor, kindTemplates, normaliseFieldId, templateFor } from "../../lib/templates";
import { toast } from "../../lib/toast";
import type { SpaceWithMembers } from "../../lib/types";
import type { FieldKind, SecretKind } from "../../lib/types/secret";
import { VALUE_INPUT } from "../../lib/valueInput";
import { addErrorText, buildAddPayload, emptyOrganize, isValidSecretName, missingRequired, type FieldRow } from "./addModel";
import { OrganizeSection } from "./OrganizeSection";

export interface AddSecretDialogProps {
  existingNames: string[];
  /** Providers in use, most used first. */
  providers: string[];
  storedSpaces: SpaceWithMembers[];
  defaultSpaceId: string | null;
  clients: string[];
  projects: string[];
  onClose: () => void;
  onAdded: (name: string) => void;
}


// Text areas have no password type: a masked value is drawn as discs.
const MASKED = { WebkitTextSecurity: "disc" } as CSSProperties;

let nextRowId = 1;

function rowsFor(kind: SecretKind): FieldRow[] {
  return templateFor(kind)
    .fields.filter((field) => !field.optional)
    .map((field) => ({ id: nextRowId++, slug: field.slug, kind: field.kind, value: "", labelKey: field.labelKey, removable: false, required: true }));
}

/** Optional template fields not added yet; for logins and databases the url first. */
function optionalFields(kind: SecretKind, rows: readonly FieldRow[]) {
  const taken = new Set(rows.map((row) => row.slug));
  const fields = templateFor(kind).fields.filter((field) => field.optional && !taken.has(field.slug));
  if (kind === "login" || kind === "database") fields.sort((a, b) => Number(b.slug === "url") - Number(a.slug === "url"));
  return fields;
}

/** Creates one secret in a single request: a kind, a name, a value typed or generated, its fields and its organisation. */
export function AddSecretDialog(props: AddSecretDialogProps) {
  const t = useTranslate();
  const titleId = useId();
  const [kind, setKind] = useState<SecretKind | null>(null);
  const [mode, setMode] = useState<"store" | "generate">("store");
  const [name, setName] = useState("");
  const [purpose, setPurpose] = useState("");
  const [value, setValue] = useState("");
  const [showValue, setShowValue] = useState(false);
  const [neverReveal, setNeverReveal] = useState(false);
  const [rows, setRows] = useState<FieldRow[]>([]);
  const [generator, setGenerator] = useState<GeneratorOptions>({});
  const [organize, setOrganize] = useState(() => emptyOrganize(props.defaultSpaceId));
  const [attempted, setAttempted] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [running, setRunning] = useState<"store" | "generate" | null>(null);

  const trimmedName = name.trim();
  const nameInvalid = trimmedName !== "" && !isValidSecretName(trimmedName);
  const nameTaken = props.existingNames.includes(trimmedName);
  const canSave =
    kind !== null && isValidSecretName(trimmedName) && !nameTaken && running === null && (mode === "generate" || value !== "");
  const template = kind ? templateFor(kind) : null;
  const showMissing = attempted && missingRequired(rows);

  const pickKind = (picked: SecretKind) => {
    setKind(picked);
    setRows(rowsFor(picked));
    setMode("store");
    setError(null);
    setAttempted(false);
  };

  const switchMode = (next: "store" | "generate") => {
    setMode(next);
    setError(null);
    if (next === "generate") {
      setValue("");
      setShowValue(false);
    }
  };

  const updateRow = (id: number, patch: Partial<FieldRow>) => setRows((all) => all.map((row) => (row.id === id ? { ...row, ...patch } : row)));

  const save = async () => {
    if (kind === null) return;
    setAttempted(true);
    if (missingRequired(rows)) {
      setError(null);
      return;
    }
    const payload = buildAddPayload(
      { name, kind, mode, purpose, value, neverReveal, rows, generator, ...organize },
      (key) => t(key),
    );
    setRunning(mode);
    setError(null);
    try {
      await addSecretWithFields(payload);
      toast.success(t(mode === "generate" ? "secrets.add.toast.generated" : "secrets.add.toast.stored", { name: payload.name }));
      props.onAdded(payload.name);
      props.onClose();
    } catch (failure) {
      setError(addErrorText(failure, t));
    } finally {
      setRunning(null);
    }
  };

  const HeaderIcon = template?.icon ?? Plus;
  const modeDetail = t(mode === "generate" ? "secrets.add.mode.generate.detail" : "secrets.add.mode.paste.detail");

  return (
    <SheetDialog open onClose={props.onClose} titleId={titleId}>
      <div className="add-secret flex flex-col gap-4 p-5">
        <header className="flex items-start gap-3">
          <HeaderIcon size={22} aria-hidden="true" />
          <div className="min-w-0 flex-1">
            <h2 id={titleId} className="text-lg font-semibold text-paper">
              {template ? t(template.titleKey) : t("secrets.add.title")}
            </h2>
            <p className="text-sm text-paper-dim">
              {t("secrets.add.subtitlePre")}
              <em>{t("secrets.add.subtitleUse")}</em>
              {t("secrets.add.subtitleMid")}
              <code>{"{{NAME}}"}</code>
              {t("secrets.add.subtitlePost")}
            </p>
          </div>
          {kind !== null && (
            <button
              type="button"
              className="btn-secondary"
              onClick={() => {
                setKind(null);
                setRows([]);
              }}
            >
              {t("secrets.add.changeType")}
            </button>
          )}
        </header>

        {kind === null ? (
          <section aria-labelledby={`${titleId}-pick`}>
            <h3 id={`${titleId}-pick`} className="font-semibold">
              {t("secrets.add.pickType")}
            </h3>
            <p className="text-sm text-paper-dim">{t("secrets.add.pickType.hint")}</p>
            <div className="add-kind-grid grid grid-cols-3 gap-2">
              {kindTemplates.map((entry) => (
                <button key={entry.kind} type="button" className="card add-kind-card" data-kind={entry.kind} onClick={() => pickKind(entry.kind)}>
                  <entry.icon size={18} aria-hidden="true" />
                  <span className="font-medium">{t(entry.titleKey)}</span>
                  <span className="text-xs text-paper-dim">{t(entry.blurbKey)}</span>
                </button>
              ))}
            </div>
          </section>
        ) : (
          <div className="add-secret-body flex gap-4">
            <div className="flex min-w-0 flex-1 flex-col gap-3">
              <div role="radiogroup" className="flex gap-2">
                {(["store", "generate"] as const).map((m) => (
                  <label key={m} className="card flex flex-1 gap-2 p-2">
                    <input type="radio" name={`${titleId}-mode`} checked={mode === m} onChange={() => switchMode(m)} />
                    <span>
                      <span className="block font-medium">{t(m === "store" ? "secrets.add.mode.paste" : "secrets.add.mode.generate")}</span>
                      <span className="block text-xs text-paper-dim">
                        {t(m === "store" ? "secrets.add.mode.paste.detail" : "secrets.add.mode.generate.detail")}
                      </span>
                    </span>
                  </label>
                ))}
              </div>

              <label className="flex flex-col gap-1">
                <span>{t("secrets.add.name")}</span>
                <input
                  autoFocus
                  className="input font-mono"
                  placeholder="GITHUB_TOKEN"
                  value={name}
                  spellCheck={false}
                  autoComplete="off"
                  aria-invalid={nameInvalid || nameTaken}
                  onChange={(event) => setName(event.target.value.toUpperCase())}
                />
              </label>
              {nameInvalid && <p className="text-xs text-bad">{t("secrets.add.name.invalid")}</p>}
              {nameTaken && <p className="text-xs text-bad">{t("secrets.add.name.taken")}</p>}

              <label className="flex flex-col gap-1">
                <span>{t("secrets.add.purpose")}</span>
                <input className="input" placeholder={t("secrets.add.purpose.placeholder")} value={purpose} onChange={(event) => setPurpose(event.target.value)} />
              </label>

              {mode === "store" && template ? (
                <div className="flex flex-col gap-1">
                  <label htmlFor={`${titleId}-value`}>{t(template.primary.labelKey)}</label>
                  <div className="flex gap-2">
                    <textarea
                      id={`${titleId}-value`}
                      className="input flex-1 font-mono"
                      data-masked={showValue ? undefined : ""}
                      style={showValue ? undefined : MASKED}
                      rows={template.primary.multiline ? 4 : 2}
                      placeholder={t("secrets.add.value.placeholder")}
                      value={value}
                      {...VALUE_INPUT}
                      onChange={(event) => setValue(event.target.value)}
                    />
                    <button
                      type="button"
                      className="btn-icon"
                      title={t(showValue ? "secrets.add.value.hideTitle" : "secrets.add.value.showTitle")}
                      aria-label={t(showValue ? "secrets.add.value.hideTitle" : "secrets.add.value.showTitle")}
                      aria-pressed={showValue}
                      onClick={() => setShowValue((shown) => !shown)}
                    >
                      {showValue ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
                    </button>
                  </div>
                  {template.primary.strength && value !== "" && <TypedStrengthMeter value={value} />}
                </div>
              ) : (
                <GeneratorPanel options={generator} onChange={setGenerator} />
              )}

              <section className="flex flex-col gap-2" aria-label={t("secrets.fields.title")}>
                <h3 className="font-semibold">{t("secrets.fields.title")}</h3>
                <p className="text-xs text-paper-dim">{t("secrets.add.fields.hint")}</p>
                {rows.map((row) => {
                  const Icon = fieldKindIcons[row.kind];
                  const rowMissing = attempted && row.required && row.value.trim() === "";
                  const input = fieldInputFor(row.kind);
                  return (
                    <div key={row.id} className="add-field-row flex items-center gap-2" data-row={row.slug}>
                      <Icon size={14} aria-hidden="true" />
                      {row.labelKey !== null ? (
                        <span className="w-32 shrink-0">
                          {t(row.labelKey)}
                          {row.required && (
                            <span className="text-bad" title={t("create.required")}>
                              {" *"}
                            </span>
                          )}
                        </span>
                      ) : (
                        <>
                          <input
                            className="input w-32 font-mono"
                            aria-label={t("secrets.fields.slugLabel")}
                            placeholder={t("secrets.fields.namePlaceholder")}
                            value={row.slug}
                            onChange={(event) => updateRow(row.id, { slug: normaliseFieldId(event.target.value) })}
                          />
                          <select
                            className="input"
                            aria-label={t("secrets.fields.kindLabel")}
                            value={row.kind}
                            onChange={(event) => updateRow(row.id, { kind: event.target.value as FieldKind })}
                          >
                            {fieldKinds.map((k) => (
                              <option key={k} value={k}>
                                {t(fieldKindLabelKey(k))}
                              </option>
                            ))}
                          </select>
                        </>
                      )}
                      <input
                        className="input flex-1"
                        type={input.type}
                        inputMode={input.inputMode}
                        aria-label={row.labelKey !== null ? t(row.labelKey) : t("secrets.fields.value")}
                        aria-invalid={rowMissing}
                        placeholder={row.kind === "url" ? "https://" : t("secrets.fields.value")}
                        value={row.value}
                        {...VALUE_INPUT}
                        onChange={(event) => updateRow(row.id, { value: event.target.value })}
                      />
                      {(row.removable || row.labelKey === null) && (
                        <button
                          type="button"
                          className="btn-icon"
                          title={t("secrets.fields.removeTitle")}
                          aria-label={t("secrets.fields.removeTitle")}
                          onClick={() => setRows((all) => all.filter((r) => r.id !== row.id))}
                        >
                          <X size={14} aria-hidden="true" />
                        </button>
                      )}
                      {rowMissing && row.labelKey !== null && (
                        <p className="text-xs text-bad">{t("create.required.fieldMissing", { field: t(row.labelKey) })}</p>
                      )}
                    </div>
                  );
                })}
                <div className="flex flex-wrap gap-2">
                  {optionalFields(kind, rows).map((field) => (
                    <button
                      key={field.slug}
                      type="button"
                      className="btn-secondary"
                      onClick={() =>
                        setRows((all) => [
                          ...all,
                          { id: nextRowId++, slug: field.slug, kind: field.kind, value: "", labelKey: field.labelKey, removable: true, required: false },
                        ])
                      }
                    >
                      <Plus size={12} aria-hidden="true" />
                      {t(field.labelKey)}
                    </button>
                  ))}
                  <button
                    type="button"
                    className="btn-secondary"
                    onClick={() =>
                      setRows((all) => [...all, { id: nextRowId++, slug: "", kind: "password", value: "", labelKey: null, removable: true, required: false }])
                    }
                  >
                    <Plus size={12} aria-hidden="true" />
                    {t("secrets.fields.add")}
                  </button>
                </div>
              </section>

              <OrganizeSection
                value={organize}
                onChange={(patch) => setOrganize((current) => ({ ...current, ...patch }))}
                providers={props.providers}
                detected={detectProvider(name, mode === "store" ? value : null)}
                storedSpaces={props.storedSpaces}
                clients={props.clients}
                projects={props.projects}
              />

              {error !== null && (
                <div role="alert" className="card border-bad/50 p-3 text-sm text-bad">
                  {error}
                </div>
              )}
            </div>

            <aside className="flex w-64 shrink-0 flex-col gap-3">
              <label className="flex gap-2">
                <input type="checkbox" checked={neverReveal} onChange={(event) => setNeverReveal(event.target.checked)} />
                <span>
                  <span className="block font-medium">{t("secrets.add.protect")}</span>
                  <span className="block text-xs text-paper-dim">
                    {t("secrets.add.protect.hintPre")}
                    <code>{"{{NAME}}"}</code>
                    {t("secrets.add.protect.hintPost")}
                  </span>
                </span>
              </label>
              <details className="card p-3 text-sm">
                <summary>{t("secrets.add.otherWays")}</summary>
                <p className="font-medium">{t("secrets.add.askClaude")}</p>
                <p className="text-xs text-paper-dim">
                  {t("secrets.add.askClaude.p1")}
                  <code>GITHUB_TOKEN</code>
                  {t("secrets.add.askClaude.p2")}
                  <code>secret_request_from_user</code>
                  {t("secrets.add.askClaude.p3")}
                </p>
                <p className="font-medium">CLI</p>
                <code className="block text-xs">tovrik add MY_TOKEN --kind token</code>
                <p className="font-medium">{t("secrets.add.import")}</p>
                <code className="block text-xs">tovrik import dotenv ./.env.local</code>
                <p className="text-xs text-paper-dim">{t("secrets.add.import.hint")}</p>
              </details>
            </aside>
          </div>
        )}

        <footer className="flex items-center gap-3">
          <p className={`flex-1 text-xs ${showMissing ? "text-bad" : "text-paper-dim"}`}>
            {kind === null ? t("secrets.add.pickType.hint") : showMissing ? t("create.error.missingRequired") : modeDetail}
          </p>
          <button type="button" className="btn-secondary" onClick={props.onClose}>
            {t("common.cancel")}
          </button>
          {kind !== null && (
            <button type="button" className="btn-primary" disabled={!canSave} onClick={() => void save()}>
              {mode === "generate" ? <Sparkles size={14} aria-hidden="true" /> : <Upload size={14} aria-hidden="true" />}
              {running === "store"
                ? t("secrets.add.storing")
                : running === "generate"
                  ? t("secrets.add.generatingAndStoring")
                  : t(mode === "generate" ? "secrets.add.generateAndStore" : "secrets.add.store")}
            </button>
          )}
        </footer>
      </div>
    </SheetDialog>
  );
}
