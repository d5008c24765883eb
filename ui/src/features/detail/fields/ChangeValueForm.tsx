import { Eye, EyeOff } from "lucide-react";
import { useId, useState, type ChangeEvent } from "react";
import { GeneratorPanel } from "../../../components/GeneratorPanel";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import type { GeneratorOptions } from "../../../lib/strength";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { VALUE_INPUT } from "../../../lib/valueInput";
import { busyButton, busyField } from "../../../lib/busyButton";

const START_GENERATOR: GeneratorOptions = { length: 24 };

export interface ChangeValueFormProps {
  busy: boolean;
  multiline: boolean;
  canGenerate: boolean;
  onSubmit: (value: string) => void;
  onGenerate: (options: GeneratorOptions) => void;
  onCancel: () => void;
}

/** Replaces a secret's main value: typed twice, or generated on the native side. */
export function ChangeValueForm({ busy, multiline, canGenerate, onSubmit, onGenerate, onCancel }: ChangeValueFormProps) {
  const t = useTranslate();
  const id = useId();
  const [generating, setGenerating] = useState(false);
  const [first, setFirst] = useState("");
  const [second, setSecond] = useState("");
  const [shown, setShown] = useState(false);
  const [options, setOptions] = useState<GeneratorOptions>(START_GENERATOR);
  const mismatch = second !== "" && second !== first;
  const ready = first !== "" && first === second;
  const canSave = ready && !busy;

  const submit = () => {
    if (!canSave) return;
    onSubmit(first);
    setFirst("");
    setSecond("");
  };
  const cancel = () => {
    setFirst("");
    setSecond("");
    onCancel();
  };
  // A typed value holds every way out but the form's own Cancel.
  const hold = useLeaveHold(!generating && (first !== "" || second !== ""), cancel);

  if (generating) {
    return (
      <div className="flex flex-col gap-2">
        <p className="field-help">{t("secrets.value.generateHelp")}</p>
        <GeneratorPanel options={options} onChange={setOptions} />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={() => setGenerating(false)}>
            {t("secrets.value.typeInstead")}
          </button>
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={cancel}>
            {t("common.cancel")}
          </button>
          <button type="button" className="btn-primary" {...busyButton(busy)} onClick={() => onGenerate(options)}>
            {t("secrets.value.generateSave")}
          </button>
        </div>
      </div>
    );
  }

  const field = (which: "new" | "confirm", value: string, set: (v: string) => void) => {
    const common = {
      id: `${id}-${which}`,
      className: multiline ? `field-control secret-value-area${shown ? "" : " secret-value-hidden"}` : "field-control font-mono",
      value,
      ...VALUE_INPUT,
      ...busyField(busy, (event: ChangeEvent<HTMLInputElement | HTMLTextAreaElement>) => set(event.target.value)),
    };
    return multiline ? (
      <textarea {...common} rows={5} data-masked={shown ? undefined : ""} />
    ) : (
      <input
        {...common}
        type="password"
        onKeyDown={
          which === "confirm"
            ? (event) => {
                if (event.key === "Enter") {
                  event.preventDefault();
                  submit();
                }
              }
            : undefined
        }
      />
    );
  };

  return (
    <div className="flex flex-col gap-2" onBlur={hold.onBlur}>
      <p className="field-help">{t("secrets.value.help")}</p>
      {canGenerate && (
        <button type="button" className="btn-ghost self-start px-3 py-1.5 text-sm" onClick={() => setGenerating(true)}>
          {t("secrets.value.generateInstead")}
        </button>
      )}
      <label className="field-label" htmlFor={`${id}-new`}>
        <span className="field-label-text">{t("secrets.value.new")}</span>
      </label>
      {field("new", first, setFirst)}
      <label className="field-label" htmlFor={`${id}-confirm`}>
        <span className="field-label-text">{t("secrets.value.confirm")}</span>
      </label>
      {field("confirm", second, setSecond)}
      {multiline && (
        <button
          type="button"
          className="btn-icon self-start"
          aria-pressed={shown}
          title={t(shown ? "secrets.add.value.hideTitle" : "secrets.add.value.showTitle")}
          aria-label={t(shown ? "secrets.add.value.hideTitle" : "secrets.add.value.showTitle")}
          onClick={() => setShown((was) => !was)}
        >
          {shown ? <EyeOff size={14} aria-hidden="true" /> : <Eye size={14} aria-hidden="true" />}
        </button>
      )}
      {mismatch && (
        <p className="field-error" role="alert">
          {t("secrets.value.mismatch")}
        </p>
      )}
      <LeaveQuestion hold={hold} />
      <div className="flex justify-end gap-2">
        <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={cancel}>
          {t("common.cancel")}
        </button>
        <button type="button" className="btn-primary" {...busyButton(busy, !ready)} onClick={submit}>
          {t("secrets.value.save")}
        </button>
      </div>
    </div>
  );
}
