// Unlocking the vault: the error texts of a failed unlock and the hook behind the unlock forms
// of the main window's cover and Quick Access.
import { useCallback, useEffect, useState, type FormEvent } from "react";
import { useTranslate, type Translate } from "../i18n";
import { biometricsCapability, vaultUnlock } from "./commands";
import { isUiIpcError } from "./errors";
import { noteOwnUnlock } from "./coverKeys";
import { releaseFocus } from "./focusKeeper";
import type { BiometricsCapability } from "./types";

const KNOWN_UNLOCK_CODES = new Set([
  "bad_passphrase",
  "locked",
  "not_found",
  "already_exists",
  "forbidden",
  "bad_request",
  "version_mismatch",
  "internal",
  "passphrase_required",
  "auto_unlock_unavailable",
  "empty",
  "unavailable",
  "cancelled",
  "denied",
  "daemon_unreachable",
  "unexpected_response",
  "failed",
]);

/** After this many failed stored-passphrase attempts only the passphrase form is offered. */
export const MAX_AUTO_UNLOCK_FAILURES = 3;

/** The text shown under the unlock form for a rejected unlock. */
export function unlockErrorText(error: unknown, t: Translate): string {
  if (isUiIpcError(error)) {
    if (KNOWN_UNLOCK_CODES.has(error.code)) return t(`status.error.${error.code}`);
    return `${error.kind}: ${error.message}`;
  }
  if (typeof error === "string") return error;
  if (typeof error === "object" && error !== null) {
    const message = (error as { message?: unknown }).message;
    if (typeof message === "string" && message !== "") return message;
  }
  return t("status.error.unknown");
}

/** The stored-passphrase button's text for a capability kind and the failures so far. */
export function autoUnlockLabel(kind: string | undefined, failures: number, t: Translate): string {
  if (failures > 0) {
    return t(kind === "biometrics" ? "status.unlock.tryBiometricsAgain" : "status.unlock.tryPasscodeAgain");
  }
  if (kind === "biometrics") return t("status.unlock.withBiometrics");
  if (kind === "passcode") return t("status.unlock.withPasscode");
  return t("status.unlock.fallback");
}

/** The passphrase input of an unlock form: the main window's cover or Quick Access's locked panel. */
function isPassphraseInput(element: Element): boolean {
  return element instanceof HTMLInputElement && element.type === "password" && element.closest(".lock-overlay, .quick-unlock") !== null;
}

/**
 * Takes the focus off the unlock form's passphrase input, so a typed passphrase is not left
 * focused; it goes back to where it was before the lock, when that place is still there. A
 * password field the page gave the focus back to (in a dialog shown again) keeps it.
 */
export function blurPasswordInput(): void {
  releaseFocus(isPassphraseInput);
}

const NO_CAPABILITY: BiometricsCapability = { available: false, kind: "none", reason: null };

function isUserAction(error: unknown): boolean {
  return isUiIpcError(error) && error.kind === "biometrics" && (error.code === "cancelled" || error.code === "denied");
}

export interface Unlock {
  capability: BiometricsCapability | null;
  busy: boolean;
  error: string | null;
  errorIsUserAction: boolean;
  passphrase: string;
  setPassphrase: (value: string) => void;
  showAutoUnlock: boolean;
  autoLabel: string;
  autoKind: string | undefined;
  success: boolean;
  unlockBiometric: () => Promise<void>;
  unlockPassphrase: (event?: FormEvent) => Promise<void>;
}

/**
 * `onUnlocked` asks for the vault's state again; the form stays busy until it answers, so its
 * controls keep the user's place until the cover goes with the answer.
 */
export function useUnlock(onUnlocked: () => unknown): Unlock {
  const t = useTranslate();
  const [capability, setCapability] = useState<BiometricsCapability | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [errorIsUserAction, setErrorIsUserAction] = useState(false);
  const [passphrase, setPassphrase] = useState("");
  const [failures, setFailures] = useState(0);
  const [success, setSuccess] = useState(false);

  useEffect(() => {
    let live = true;
    biometricsCapability().then(
      (answer) => {
        if (live) setCapability(answer);
      },
      () => {
        if (live) setCapability(NO_CAPABILITY);
      },
    );
    return () => {
      live = false;
    };
  }, []);

  const unlockBiometric = useCallback(async () => {
    setBusy(true);
    setError(null);
    setErrorIsUserAction(false);
    noteOwnUnlock(true);
    try {
      await vaultUnlock({ passphrase: null, useTouchid: true });
      setFailures(0);
      blurPasswordInput();
      setSuccess(true);
      await onUnlocked();
    } catch (failure) {
      noteOwnUnlock(false);
      setFailures((n) => n + 1);
      setErrorIsUserAction(isUserAction(failure));
      setError(unlockErrorText(failure, t));
    } finally {
      setBusy(false);
    }
  }, [onUnlocked, t]);

  const unlockPassphrase = useCallback(
    async (event?: FormEvent) => {
      event?.preventDefault();
      setBusy(true);
      setError(null);
      setErrorIsUserAction(false);
      noteOwnUnlock(true);
      try {
        await vaultUnlock({ passphrase, useTouchid: false });
        setPassphrase("");
        blurPasswordInput();
        setSuccess(true);
        await onUnlocked();
      } catch (failure) {
        noteOwnUnlock(false);
        setError(unlockErrorText(failure, t));
      } finally {
        setBusy(false);
      }
    },
    [passphrase, onUnlocked, t],
  );

  return {
    capability,
    busy,
    error,
    errorIsUserAction,
    passphrase,
    setPassphrase,
    showAutoUnlock: capability?.available === true && failures < MAX_AUTO_UNLOCK_FAILURES,
    autoLabel: autoUnlockLabel(capability?.kind, failures, t),
    autoKind: capability?.kind,
    success,
    unlockBiometric,
    unlockPassphrase,
  };
}
