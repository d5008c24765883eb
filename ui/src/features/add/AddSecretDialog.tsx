import { Eye, EyeOff, Plus, Sparkles, Upload } from "lucide-react";
import { useId, useState } from "react";
import { SheetDialog } from "../../components/dialog";
import { LeaveQuestion } from "../../components/LeaveQuestion";
import { TypedStrengthMeter } from "../../components/StrengthMeter";
import { GeneratorPanel } from "../../components/GeneratorPanel";
import { useTranslate } from "../../i18n";
import { addSecretWithFields } from "../../lib/commands";
import { detectProvider } from "../../lib/detectProvider";
import type { GeneratorOptions } from "../../lib/strength";
import { templateFor } from "../../lib/templates";
import { toast } from "../../lib/toast";
import type { SpaceWithMembers } from "../../lib/types";
import type { SecretKind } from "../../lib/types/secret";
import { useLeaveHold } from "../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../lib/useSavesAfterUnlock";
import { VALUE_INPUT } from "../../lib/valueInput";
import { addErrorText, buildAddPayload, emptyOrganize, isValidSecretName, missingRequired, rowsFor, type FieldRow } from "./addModel";
import { AddFieldRows } from "./AddFieldRows";
import { KindPicker } from "./KindPicker";
import { ModeSwitch, type AddMode } from "./ModeSwitch";
import { OrganizeSection } from "./OrganizeSection";
import { busyButton } from "../../lib/busyButton";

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


/** Creates one secret in a single request: a kind, a name, a value typed or generated, its fields and its organisation. */
export function AddSecretDialog(props: AddSecretDialogProps) {
  const t = useTranslate();
  const titleId = useId();
  const [kind, setKind] = useState<SecretKind | null>(null);
  // The kind left through "Change type": its card takes the focus, which would otherwise fall out of the dialog.
  const [returnTo, setReturnTo] = useState<SecretKind | null>(null);
  const [mode, setMode] = useState<AddMode>("store");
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
  const [running, setRunning] = useState<AddMode | null>(null);

  // What was typed holds a way out of the page (another screen, a shortcut); the dialog's own close
  // (Cancel, Escape, the backdrop) resets it without asking.
  const typed =
    [name, purpose, value].some((text) => text !== "") ||
    rows.some((row) => row.value !== "") ||
    JSON.stringify(organize) !== JSON.stringify(emptyOrganize(props.defaultSpaceId));
  const hold = useLeaveHold(typed, props.onClose);

  const trimmedName = name.trim();
  const nameInvalid = trimmedName !== "" && !isValidSecretName(trimmedName);
  const nameTaken = props.existingNames.includes(trimmedName);
  // The messages describe the name field; inside its label they would be read as its name.
  const nameProblems = [nameInvalid && `${titleId}-name-invalid`, nameTaken && `${titleId}-name-taken`].filter((id) => id !== false);
  const ready = kind !== null && isValidSecretName(trimmedName) && !nameTaken && (mode === "generate" || value !== "");
  const template = kind ? templateFor(kind) : null;
  const showMissing = attempted && missingRequired(rows);

  const pickKind = (picked: SecretKind) => {
    setKind(picked);
    setRows(rowsFor(picked));
    setMode("store");
    setError(null);
    setAttempted(false);
  };

  const switchMode = (next: AddMode) => {
    setMode(next);
    setError(null);
    if (next === "generate") {
      setValue("");
      setShowValue(false);
    }
  };

  // Refused as locked, the secret is stored after the unlock with what the sheet holds then.
  const afterUnlock = useSavesAfterUnlock({ save: () => void save() });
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
      afterUnlock.refused("save", failure);
      setError(addErrorText(failure, t));
    } finally {
      setRunning(null);
    }
  };

  const HeaderIcon = template?.icon ?? Plus;
  const modeDetail = t(mode === "generate" ? "secrets.add.mode.generate.detail" : "secrets.add.mode.paste.detail");

  return (
    <SheetDialog open onClose={props.onClose} titleId={titleId}>
      <div className="add-secret-shell" onBlur={hold.onBlur}>
        <header className="add-secret-header">
          <span className="type-card-icon">
            <HeaderIcon size={18} aria-hidden="true" />
          </span>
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
              className="add-secret-changetype shrink-0"
              onClick={() => {
                setReturnTo(kind);
                setKind(null);
                setRows([]);
              }}
            >
              {t("secrets.add.changeType")}
            </button>
          )}
        </header>

        <div className="add-secret-body">
          {kind === null ? (
            <div className="add-secret-main col-span-full">
              <KindPicker headingId={`${titleId}-pick`} focusKind={returnTo} onPick={pickKind} />
            </div>
          ) : (
            <>
              <div className="add-secret-main">
                <ModeSwitch mode={mode} onChange={switchMode} />

                <div className="field-label">
                  <label className="field-label-text" htmlFor={`${titleId}-name`}>
                    {t("secrets.add.name")}
                  </label>
                  <input
                    id={`${titleId}-name`}
                    autoFocus
                    className="field-control font-mono"
                    placeholder="GITHUB_TOKEN"
                    value={name}
                    spellCheck={false}
                    autoComplete="off"
                    aria-invalid={nameInvalid || nameTaken}
                    aria-describedby={nameProblems.length > 0 ? nameProblems.join(" ") : undefined}
                    onChange={(event) => setName(event.target.value.toUpperCase())}
                  />
                  {nameInvalid && (
                    <span id={`${titleId}-name-invalid`} className="field-error">
                      {t("secrets.add.name.invalid")}
                    </span>
                  )}
                  {nameTaken && (
                    <span id={`${titleId}-name-taken`} className="field-error">
                      {t("secrets.add.name.taken")}
                    </span>
                  )}
                </div>

                <label className="field-label">
                  <span className="field-label-text">{t("secrets.add.purpose")}</span>
                  <input className="field-control" placeholder={t("secrets.add.purpose.placeholder")} value={purpose} onChange={(event) => setPurpose(event.target.value)} />
                </label>

                {mode === "store" && template ? (
                  <div className="field-label">
                    <label className="field-label-text" htmlFor={`${titleId}-value`}>
                      {t(template.primary.labelKey)}
                    </label>
                    <div className="secret-value-wrap">
                      <textarea
                        id={`${titleId}-value`}
                        className={showValue ? "field-control secret-value-area" : "field-control secret-value-area secret-value-hidden"}
                        data-masked={showValue ? undefined : ""}
                        rows={template.primary.multiline ? 4 : 2}
                        placeholder={t("secrets.add.value.placeholder")}
                        value={value}
                        {...VALUE_INPUT}
                        onChange={(event) => setValue(event.target.value)}
                      />
                      <button
                        type="button"
                        className="field-icon-button"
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

                <AddFieldRows kind={kind} rows={rows} attempted={attempted} onChange={setRows} />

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

              <aside className="add-secret-side">
                <label className="add-secret-option">
                  <input type="checkbox" className="mt-0.5" checked={neverReveal} onChange={(event) => setNeverReveal(event.target.checked)} />
                  <span className="flex flex-col gap-0.5">
                    <span className="font-medium">{t("secrets.add.protect")}</span>
                    <span className="field-help">
                      {t("secrets.add.protect.hintPre")}
                      <code>{"{{NAME}}"}</code>
                      {t("secrets.add.protect.hintPost")}
                    </span>
                  </span>
                </label>
                <details className="side-panel">
                  <summary className="side-panel-title cursor-pointer">{t("secrets.add.otherWays")}</summary>
                  <div className="side-panel-body mt-2 flex flex-col gap-1.5">
                    <p className="font-medium text-paper">{t("secrets.add.askClaude")}</p>
                    <p>
                      {t("secrets.add.askClaude.p1")}
                      <code>GITHUB_TOKEN</code>
                      {t("secrets.add.askClaude.p2")}
                      <code>secret_request_from_user</code>
                      {t("secrets.add.askClaude.p3")}
                    </p>
                    <p className="font-medium text-paper">CLI</p>
                    <code className="block break-all">tovrik add MY_TOKEN --kind token</code>
                    <p className="font-medium text-paper">{t("secrets.add.import")}</p>
                    <code className="block break-all">tovrik import dotenv ./.env.local</code>
                    <p>{t("secrets.add.import.hint")}</p>
                  </div>
                </details>
              </aside>
            </>
          )}
        </div>

        <LeaveQuestion hold={hold} />
        <footer className="add-secret-footer">
          <p className={showMissing ? "flex-1 text-xs text-bad" : "flex-1 text-xs text-paper-dim"}>
            {kind === null ? t("secrets.add.pickType.hint") : showMissing ? t("create.error.missingRequired") : modeDetail}
          </p>
          <button type="button" className="btn-secondary" onClick={props.onClose}>
            {t("common.cancel")}
          </button>
          {kind !== null && (
            <button type="button" className="btn-primary" {...busyButton(running !== null, !ready)} onClick={() => void save()}>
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
