import { CircleCheck, Eye, EyeOff, LoaderCircle, ShieldAlert } from "lucide-react";
import { useEffect, useId, useRef, useState } from "react";
import { ModalDialog } from "../../../components/dialog";
import { useTranslate } from "../../../i18n";
import { restashKeychain, type UnlockMethod } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { useManagedTimeouts } from "../../../lib/useManagedTimeouts";
import { unlockOutcomeText } from "./unlockText";
import { busyButton, busyForm } from "../../../lib/busyButton";

const CLOSE_AFTER_MS = 1_500;

/** Asks for the passphrase and stores it again under `method`. */
export function RestashDialog({
  method,
  onClose,
  onDone,
}: {
  method: UnlockMethod;
  onClose: () => void;
  /** Called when the dialog closes after a success. */
  onDone: () => void;
}) {
  const t = useTranslate();
  const titleId = useId();
  const fieldId = useId();
  const inputRef = useRef<HTMLInputElement>(null);
  const later = useManagedTimeouts();
  const [passphrase, setPassphrase] = useState("");
  const [shown, setShown] = useState(false);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [outcome, setOutcome] = useState<string | null>(null);

  useEffect(() => {
    inputRef.current?.focus();
  }, []);

  const submit = () => {
    if (busy) return;
    if (passphrase === "") {
      setError(t("settings.security.restash.emptyError"));
      return;
    }
    setBusy(true);
    setError(null);
    restashKeychain({ passphrase, unlockMethod: method }).then(
      (result) => {
        setBusy(false);
        setPassphrase("");
        setOutcome(result.unlock_outcome);
        later(onDone, CLOSE_AFTER_MS);
      },
    ).catch(
      (failure: unknown) => {
        setBusy(false);
        setError(errorText(failure));
      },
    );
  };

  const cancel = () => {
    if (!busy) onClose();
  };

  return (
    <ModalDialog open onClose={cancel} titleId={titleId}>
      <div className="flex w-full max-w-[28rem] flex-col gap-3 p-5">
        <h2 id={titleId} className="text-base font-semibold text-paper">
          {t(`settings.security.restash.title.${method}`)}
        </h2>
        {outcome !== null ? (
          <div className="flex flex-col gap-1">
            <p className="flex items-center gap-2 text-sm text-good">
              <CircleCheck size={16} aria-hidden="true" />
              {t("settings.security.restash.success")}
            </p>
            <p className="text-sm text-paper-dim">
              {`${unlockOutcomeText(outcome, t)} ${t("settings.security.restash.successNote")}`}
            </p>
          </div>
        ) : (
          <form
            className="flex flex-col gap-3"
            {...busyForm(busy)}
            onSubmit={(event) => {
              event.preventDefault();
              submit();
            }}
          >
            <p className="text-sm text-paper-dim">{t("settings.security.restash.help")}</p>
            <label htmlFor={fieldId} className="text-sm text-paper">
              {t("settings.security.restash.passphraseLabel")}
            </label>
            <div className="flex items-center gap-2">
              <input
                ref={inputRef}
                id={fieldId}
                type={shown ? "text" : "password"}
                autoComplete="off"
                className="field-control flex-1"
                value={passphrase}
                onChange={(event) => setPassphrase(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key !== "Enter") return;
                  event.preventDefault();
                  submit();
                }}
              />
              <button
                type="button"
                className="btn-icon"
                aria-label={shown ? t("settings.passphrase.hide") : t("settings.passphrase.show")}
                onClick={() => setShown((value) => !value)}
              >
                {shown ? <EyeOff size={16} aria-hidden="true" /> : <Eye size={16} aria-hidden="true" />}
              </button>
            </div>
            {error !== null && (
              <p role="alert" className="flex items-center gap-2 text-sm text-bad">
                <ShieldAlert size={14} aria-hidden="true" />
                {error}
              </p>
            )}
            <div className="flex justify-end gap-2">
              <button type="button" className="btn-ghost px-3 py-1.5 text-sm" {...busyButton(busy)} onClick={cancel}>
                {t("common.cancel")}
              </button>
              <button type="submit" className="btn-primary inline-flex items-center gap-2" {...busyButton(busy, passphrase === "")}>
                {busy && <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />}
                {busy ? t("settings.security.restash.busy") : t("settings.security.restash.cta")}
              </button>
            </div>
          </form>
        )}
      </div>
    </ModalDialog>
  );
}
