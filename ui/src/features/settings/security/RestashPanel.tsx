import { Check, FingerprintPattern, KeyRound, LoaderCircle, Lock, type LucideIcon } from "lucide-react";
import { useTranslate } from "../../../i18n";
import type { UnlockMethod } from "../../../lib/commands";
import { SettingsCard } from "../SettingsCard";
import { busyButton } from "../../../lib/busyButton";

export type RepairState = { method: UnlockMethod; phase: "trying" } | { method: UnlockMethod; phase: "done"; outcome: string };

const METHODS: readonly { method: UnlockMethod; icon: LucideIcon; primary: boolean }[] = [
  { method: "biometric", icon: FingerprintPattern, primary: true },
  { method: "keystore", icon: Lock, primary: false },
  { method: "interactive", icon: KeyRound, primary: false },
];

/** The three re-stash buttons; pressing one starts the automatic repair. */
export function RestashPanel({ repair, onRepair }: { repair: RepairState | null; onRepair: (method: UnlockMethod) => void }) {
  const t = useTranslate();
  return (
    <SettingsCard title={t("settings.security.recovery.title")} help={t("settings.security.recovery.help")}>
      <div className="grid gap-2 sm:grid-cols-3">
        {METHODS.map(({ method, icon: Icon, primary }) => {
          const mine = repair?.method === method;
          let sub = t(`settings.security.recovery.${method}.sub`);
          let icon = <Icon size={16} aria-hidden="true" />;
          if (repair?.phase === "trying") {
            sub = mine ? t("settings.security.recovery.trying") : t("settings.security.recovery.waiting");
            if (mine) icon = <LoaderCircle size={16} className="animate-spin" aria-hidden="true" />;
          } else if (repair?.phase === "done" && mine) {
            sub = t("settings.security.recovery.done");
            icon = <Check size={16} aria-hidden="true" />;
          }
          return (
            <button
              key={method}
              type="button"
              {...busyButton(repair !== null)}
              onClick={() => onRepair(method)}
              className={`${primary ? "btn-primary" : "btn-secondary"} flex items-start gap-2 text-left`}
            >
              {icon}
              <span className="flex flex-col">
                <span className="text-sm font-medium">{t(`settings.security.recovery.${method}.label`)}</span>
                <span className="text-xs opacity-80">{sub}</span>
              </span>
            </button>
          );
        })}
      </div>
    </SettingsCard>
  );
}
