import { RefreshCw, ShieldAlert } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { NeverRevealCard } from "../../../components/NeverRevealCard";
import { useTranslate } from "../../../i18n";
import { biometricsCapability, tryAutoRestash, unlockMethodStatus, type UnlockMethod } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { useManagedTimeouts } from "../../../lib/useManagedTimeouts";
import { ProtectedSecretsCard } from "./ProtectedSecretsCard";
import { RestartDaemonCard } from "./RestartDaemonCard";
import { RestashDialog } from "./RestashDialog";
import { RestashPanel, type RepairState } from "./RestashPanel";
import { BreachSwitchCard, IdleLockCard, LiveCodeWindowCard, ScreenRecordCard } from "./configCards";
import { NO_CAPABILITY, restashFallbackReason, type Capability, type UnlockStatus } from "./unlockText";
import { UnlockMethodCard } from "./UnlockMethodCard";

const DONE_CLEARS_AFTER_MS = 1_800;

/** How this device unlocks the vault, its repair, and the switches of the settings file. */
export function SecurityTab({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const later = useManagedTimeouts();
  const [status, setStatus] = useState<UnlockStatus | null>(null);
  const [capability, setCapability] = useState<Capability | null>(null);
  const [loadError, setLoadError] = useState<string | null>(null);
  const [dialog, setDialog] = useState<UnlockMethod | null>(null);
  const [repair, setRepair] = useState<RepairState | null>(null);
  const [generation, setGeneration] = useState(0);

  const load = useCallback(() => {
    void Promise.allSettled([unlockMethodStatus(), biometricsCapability()]).then(([unlock, cap]) => {
      setCapability(cap.status === "fulfilled" ? cap.value : NO_CAPABILITY);
      if (unlock.status === "fulfilled") {
        setStatus(unlock.value);
        setLoadError(null);
      } else {
        setStatus(null);
        setLoadError(errorText(unlock.reason));
      }
    });
  }, []);

  useEffect(load, [load]);

  const reload = () => {
    load();
    setGeneration((g) => g + 1);
    onChanged();
  };

  const startRepair = (method: UnlockMethod) => {
    setRepair({ method, phase: "trying" });
    tryAutoRestash({ unlockMethod: method }).then(
      (result) => {
        setRepair({ method, phase: "done", outcome: result.unlock_outcome });
        later(() => {
          setRepair(null);
          reload();
        }, DONE_CLEARS_AFTER_MS);
      },
    ).catch(
      (failure: unknown) => {
        setRepair(null);
        setDialog(method);
        console.info("auto-restash fell back to manual:", restashFallbackReason(failure));
      },
    );
  };

  if (loadError !== null) {
    return (
      <section className="card flex flex-col items-start gap-2 p-4">
        <h2 className="flex items-center gap-2 text-sm font-semibold text-bad">
          <ShieldAlert size={16} aria-hidden="true" />
          {t("settings.security.loadError")}
        </h2>
        <p className="text-sm text-bad">{loadError}</p>
        <button type="button" className="btn-secondary inline-flex items-center gap-2" onClick={() => {
            setLoadError(null);
            load();
          }}
        >
          <RefreshCw size={14} aria-hidden="true" />
          {t("common.retry")}
        </button>
      </section>
    );
  }

  if (status === null) {
    return <section className="card p-4 text-sm text-paper-dim">{t("settings.security.loading")}</section>;
  }

  return (
    <div className="flex flex-col gap-4">
      <NeverRevealCard />
      <UnlockMethodCard status={status} capability={capability} />
      <RestashPanel repair={repair} onRepair={startRepair} />
      <ProtectedSecretsCard key={generation} onChanged={reload} />
      <ScreenRecordCard />
      <LiveCodeWindowCard />
      <BreachSwitchCard />
      <IdleLockCard />
      <RestartDaemonCard />
      {dialog !== null && (
        <RestashDialog
          method={dialog}
          onClose={() => setDialog(null)}
          onDone={() => {
            setDialog(null);
            reload();
          }}
        />
      )}
    </div>
  );
}
