import { useEffect, useState, type ReactNode } from "react";
import { useNavigate } from "react-router";
import { useTranslate } from "../../i18n";
import {
  capabilities,
  firstRunCommit,
  startService,
  wireClaude,
  type FirstRunResult,
  type UnlockMethod,
} from "../../lib/commands";
import { errorText } from "../../lib/errors";
import { useFocusPlan, type FocusTarget } from "../../lib/focusKeeper";
import { entryControl, shownScreen } from "../../lib/screenEntry";
import { generatePassphrase } from "../../lib/passphrase";
import { copySensitive } from "../../lib/sensitiveCopy";
import type { Capabilities, SecretKind } from "../../lib/types";
import {
  commitErrorText,
  FIRST_SECRET_KINDS,
  firstSecretError,
  isShortPassphrase,
  passphraseStepError,
  type WizardStep,
} from "./wizard";
import { stepFocusPlan } from "./stepFocus";
import { CAPTION, FIELD, DoneRow, Field, Radio } from "./wizardParts";

const STEP_NUMBER: Record<WizardStep, number> = {
  welcome: 1,
  passphrase: 2,
  unlock: 3,
  "first-secret": 4,
  committing: 5,
  done: 5,
};

function preferredMethod(caps: Capabilities): UnlockMethod {
  if (caps.biometric_keystore) return "biometric";
  if (caps.os_keystore_usable) return "keystore";
  return "interactive";
}

/** The main window's screen entered once the setup is gone. */
function leaveFocusPlan(): FocusTarget[] {
  return [
    () => {
      const screen = shownScreen();
      return screen === null ? null : entryControl(screen);
    },
  ];
}

/** The first-run setup: create or reopen the vault, choose how it unlocks, seed one secret. */
export function OnboardingWizard() {
  const t = useTranslate();
  const navigate = useNavigate();
  const [caps, setCaps] = useState<Capabilities | null>(null);
  const [daemonError, setDaemonError] = useState<string | null>(null);
  const [startingService, setStartingService] = useState(false);
  const [probe, setProbe] = useState(0);
  const [step, setStep] = useState<WizardStep>("welcome");
  const [generate, setGenerate] = useState(true);
  const [generated, setGenerated] = useState(() => generatePassphrase());
  const [savedConfirmed, setSavedConfirmed] = useState(false);
  const [typed, setTyped] = useState("");
  const [confirm, setConfirm] = useState("");
  const [passError, setPassError] = useState<string | null>(null);
  const [unlockMethod, setUnlockMethod] = useState<UnlockMethod>("interactive");
  const [addFirst, setAddFirst] = useState(false);
  const [secretName, setSecretName] = useState("");
  const [secretValue, setSecretValue] = useState("");
  const [secretKind, setSecretKind] = useState<SecretKind>("token");
  const [secretError, setSecretError] = useState<string | null>(null);
  const [result, setResult] = useState<FirstRunResult | null>(null);
  const stepsRef = useFocusPlan<HTMLDivElement>(stepFocusPlan);
  // Leaving the setup for the main window, the focus goes to the screen it opens on.
  const wizardRef = useFocusPlan<HTMLElement>(leaveFocusPlan);

  useEffect(() => {
    let live = true;
    const apply = (answer: Capabilities) => {
      if (!live) return;
      setCaps(answer);
      if (answer.vault_present) setGenerate(false);
      setUnlockMethod(preferredMethod(answer));
    };
    void (async () => {
      try {
        apply(await capabilities());
        return;
      } catch {
        // Most likely the daemon is not running yet: start it once and ask again.
      }
      if (!live) return;
      setStartingService(true);
      try {
        await startService();
        apply(await capabilities());
      } catch (error) {
        if (live) setDaemonError(errorText(error));
      } finally {
        if (live) setStartingService(false);
      }
    })();
    return () => {
      live = false;
    };
  }, [probe]);

  const copyGenerated = async () => {
    try {
      await copySensitive(generated);
    } catch {
      // The passphrase stays on screen to be written down instead.
    }
  };

  const leavePassphrase = () => {
    setPassError(null);
    const error = passphraseStepError({ generate, savedConfirmed, typed, confirm });
    if (error !== null) setPassError(t(error));
    else setStep("unlock");
  };

  const commit = async () => {
    setSecretError(null);
    setStep("committing");
    let firstSecret = null;
    if (addFirst) {
      const error = firstSecretError(secretName, secretValue);
      if (error !== null) {
        setSecretError(t(error));
        setStep("first-secret");
        return;
      }
      firstSecret = { name: secretName, kind: secretKind, value: secretValue };
    }
    let answer: FirstRunResult;
    try {
      answer = await firstRunCommit({ passphrase: generate ? generated : typed, unlockMethod, firstSecret });
    } catch (error) {
      setSecretError(commitErrorText(error));
      setStep("first-secret");
      return;
    }
    if (!answer.hooks_registered || !answer.mcp_registered) {
      try {
        await wireClaude();
        answer = { ...answer, hooks_registered: true, mcp_registered: true };
      } catch {
        // The done step shows what is still missing.
      }
    }
    if (caps?.os === "windows" && answer.unlock_outcome !== "no_keychain") {
      await startService().catch(() => undefined);
    }
    setResult(answer);
    setGenerated("");
    setTyped("");
    setConfirm("");
    setSecretValue("");
    setStep("done");
  };

  // Each step is a card of its own: a step button is never left focused as another step's button.
  const card = (title: string, content: ReactNode, buttons?: ReactNode) => (
    <section key={step} data-step={step} className="card flex flex-col gap-4 p-5" aria-label={title}>
      <p className={CAPTION}>{t("onboarding.step", { step: STEP_NUMBER[step], of: 5 })}</p>
      <h2 className="text-lg font-semibold text-paper">{title}</h2>
      {content}
      {buttons && <div className="flex justify-end gap-2">{buttons}</div>}
    </section>
  );
  const back = (to: WizardStep) => (
    <button type="button" className="rounded-md border border-ink-600 px-3 py-1.5 text-sm" onClick={() => setStep(to)}>
      {t("onboarding.back")}
    </button>
  );
  const forward = (label: string, onClick: () => void) => (
    <button type="button" className="btn-primary" onClick={onClick}>
      {label}
    </button>
  );
  const bad = (text: string | null) => text !== null && <p className="text-sm text-bad">{text}</p>;

  let content: ReactNode = null;
  if (caps !== null) {
    switch (step) {
      case "welcome":
        content = card(
          t(caps.vault_present ? "onboarding.welcome.titleBack" : "onboarding.welcome.title"),
          caps.vault_present ? (
            <p className="text-sm text-paper-dim">{t("onboarding.welcome.existing")}</p>
          ) : (
            <>
              <p className="text-sm text-paper">
                {t("onboarding.welcome.fresh.pre")}
                <em>{t("onboarding.welcome.fresh.em")}</em>
                {t("onboarding.welcome.fresh.post")}
              </p>
              <p className="text-sm text-paper-dim">{t("onboarding.welcome.fresh.sub")}</p>
            </>
          ),
          forward(t("onboarding.welcome.cta"), () => setStep("passphrase")),
        );
        break;
      case "passphrase":
        content = card(
          t("onboarding.pass.title"),
          <>
            <div className="flex flex-col gap-2">
              <Radio name="onboarding-passphrase" checked={generate} onChange={() => setGenerate(true)} title={t("onboarding.pass.generate")} />
              <Radio name="onboarding-passphrase" checked={!generate} onChange={() => setGenerate(false)} title={t("onboarding.pass.manual")} />
            </div>
            {generate ? (
              <div className="flex flex-col gap-2 rounded-lg border border-ink-600 p-3">
                <p className="text-xs text-paper-dim">{t("onboarding.pass.shownOnce")}</p>
                <p className="font-mono text-sm break-all text-paper">{generated}</p>
                <button type="button" className="self-start text-xs text-accent underline" onClick={() => void copyGenerated()}>
                  {t("onboarding.pass.copy")}
                </button>
                <p className="text-xs text-paper-dim">{t("onboarding.pass.saveNote")}</p>
                <label className="flex items-center gap-2 text-sm">
                  <input type="checkbox" checked={savedConfirmed} onChange={(e) => setSavedConfirmed(e.target.checked)} />
                  {t("onboarding.pass.savedCheckbox")}
                </label>
              </div>
            ) : (
              <div className="flex flex-col gap-3">
                <Field label={t("onboarding.pass.label")}>
                  <input
                    type="password"
                    autoComplete="new-password"
                    autoFocus
                    className={FIELD}
                    value={typed}
                    onChange={(e) => setTyped(e.target.value)}
                  />
                </Field>
                <Field label={t("onboarding.pass.confirmLabel")}>
                  <input
                    type="password"
                    autoComplete="new-password"
                    className={FIELD}
                    value={confirm}
                    onChange={(e) => setConfirm(e.target.value)}
                  />
                </Field>
                {isShortPassphrase(typed) && <p className="text-xs text-warn">{t("onboarding.pass.short")}</p>}
              </div>
            )}
            {bad(passError)}
          </>,
          <>
            {back("welcome")}
            {forward(t("onboarding.continue"), leavePassphrase)}
          </>,
        );
        break;
      case "unlock":
        content = card(
          t("onboarding.unlock.title"),
          <div className="flex flex-col gap-2">
            {caps.biometric_keystore && (
              <Radio
                name="onboarding-unlock"
                checked={unlockMethod === "biometric"}
                onChange={() => setUnlockMethod("biometric")}
                title={t("onboarding.unlock.biometric")}
                detail={t("onboarding.unlock.biometric.detail")}
              />
            )}
            {caps.os_keystore_usable && (
              <Radio
                name="onboarding-unlock"
                checked={unlockMethod === "keystore"}
                onChange={() => setUnlockMethod("keystore")}
                title={t("onboarding.unlock.keystore")}
                detail={t("onboarding.unlock.keystore.detail")}
              />
            )}
            <Radio
              name="onboarding-unlock"
              checked={unlockMethod === "interactive"}
              onChange={() => setUnlockMethod("interactive")}
              title={t("onboarding.unlock.interactive")}
              detail={t("onboarding.unlock.interactive.detail")}
            />
          </div>,
          <>
            {back("passphrase")}
            {forward(t("onboarding.continue"), () => setStep("first-secret"))}
          </>,
        );
        break;
      case "first-secret":
        content = card(
          t("onboarding.secret.title"),
          <>
            <p className="text-sm text-paper-dim">
              {t("onboarding.secret.help.pre")}
              <code>tovrik add</code>
              {t("onboarding.secret.help.post")}
            </p>
            <div className="flex flex-col gap-2">
              <Radio name="onboarding-first-secret" checked={!addFirst} onChange={() => setAddFirst(false)} title={t("onboarding.secret.later")} />
              <Radio name="onboarding-first-secret" checked={addFirst} onChange={() => setAddFirst(true)} title={t("onboarding.secret.now")} />
            </div>
            {addFirst && (
              <div className="flex flex-col gap-3">
                <Field label={t("onboarding.secret.name")}>
                  <input
                    autoFocus
                    placeholder="GITHUB_TOKEN"
                    className={FIELD}
                    value={secretName}
                    onChange={(e) => setSecretName(e.target.value)}
                  />
                </Field>
                <Field label={t("onboarding.secret.kind")}>
                  <select className={FIELD} value={secretKind} onChange={(e) => setSecretKind(e.target.value as SecretKind)}>
                    {FIRST_SECRET_KINDS.map((k) => (
                      <option key={k.kind} value={k.kind}>
                        {t(k.labelKey)}
                      </option>
                    ))}
                  </select>
                </Field>
                <Field label={t("onboarding.secret.value")}>
                  <input
                    type="password"
                    autoComplete="new-password"
                    className={FIELD}
                    value={secretValue}
                    onChange={(e) => setSecretValue(e.target.value)}
                  />
                </Field>
              </div>
            )}
            {bad(secretError)}
          </>,
          <>
            {back("unlock")}
            {forward(t("onboarding.secret.cta"), () => void commit())}
          </>,
        );
        break;
      case "committing":
        content = card(t("onboarding.committing.title"), <p className="text-sm text-paper-dim">{t("onboarding.committing.body")}</p>);
        break;
      case "done": {
        if (result === null) break;
        const noKeychain = result.unlock_outcome === "no_keychain";
        content = card(
          t("onboarding.done.title"),
          <>
            <ul className="flex flex-col gap-1.5">
              <DoneRow good>{t(result.vault_initialized ? "onboarding.done.vaultCreated" : "onboarding.done.vaultUnlocked")}</DoneRow>
              <DoneRow good={!noKeychain}>
                {noKeychain
                  ? t("onboarding.done.unlockNoKeychain")
                  : t("onboarding.done.unlockMethod", { outcome: result.unlock_outcome })}
              </DoneRow>
              <DoneRow good={result.first_secret_added}>
                {t(result.first_secret_added ? "onboarding.done.firstSecretAdded" : "onboarding.done.firstSecretSkipped")}
              </DoneRow>
              <DoneRow good={result.hooks_registered}>{t("onboarding.done.hooks")}</DoneRow>
              <DoneRow good={result.mcp_registered}>{t("onboarding.done.mcp")}</DoneRow>
            </ul>
            {(!result.hooks_registered || !result.mcp_registered) && (
              <p className="text-sm text-warn">
                {t("onboarding.done.wiringWarn.pre")}
                <code>tovrik install --force</code>
                {t("onboarding.done.wiringWarn.post")}
              </p>
            )}
          </>,
          forward(t("onboarding.done.cta"), () => void navigate("/secrets", { replace: true })),
        );
        break;
      }
    }
  }

  return (
    <main ref={wizardRef} data-screen="OnboardingWizard" className="flex h-full justify-center overflow-y-auto bg-ink-900 px-6 py-10">
      <div ref={stepsRef} className="flex w-full max-w-[36rem] flex-col gap-4">
        <header>
          <h1 className="text-2xl font-semibold text-paper">{t("onboarding.title")}</h1>
          <p className="text-sm text-paper-dim">{t("onboarding.tagline")}</p>
        </header>
        {daemonError !== null && (
          <div role="alert" className="flex flex-col gap-2 rounded-lg border border-bad/60 bg-bad/10 p-4 text-sm text-bad">
            <p className="font-semibold">{t("onboarding.daemonError.title")}</p>
            <p>{daemonError}</p>
            <p>→ {t("onboarding.daemonError.hint")}</p>
            <button
              type="button"
              className="btn-secondary self-start"
              onClick={() => {
                setDaemonError(null);
                setProbe((n) => n + 1);
              }}
            >
              {t("common.retry")}
            </button>
          </div>
        )}
        {caps === null && daemonError === null && (
          <p className="text-sm text-paper-dim">{t(startingService ? "onboarding.startingService" : "onboarding.probing")}</p>
        )}
        {content}
      </div>
    </main>
  );
}
