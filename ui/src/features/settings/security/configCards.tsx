import { LoaderCircle, Lock, ShieldAlert, Timer } from "lucide-react";
import { useEffect, useState } from "react";
import { SegmentedChoice } from "../../../components/SegmentedChoice";
import { ToggleSwitch } from "../../../components/ToggleSwitch";
import { useTranslate } from "../../../i18n";
import {
  getUserConfig,
  setBreachCheckEnabled,
  setIdleLockTimeout,
  setOtpLiveWindow,
  setScreenRecordBlock,
} from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import type { UserConfig } from "../../../lib/types";
import { ErrorLine, SettingsCard } from "../SettingsCard";

type Config = Partial<UserConfig>;

/** Each card reads its own copy of the settings file when first shown. */
function useUserConfig(): [Config | null, string | null] {
  const [config, setConfig] = useState<Config | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    getUserConfig().then(
      (value) => live && setConfig(value ?? {}),
      (failure: unknown) => live && setError(errorText(failure)),
    );
    return () => {
      live = false;
    };
  }, []);
  return [config, error];
}

/** A value written with one command: its busy flag, its error text and the shown value. */
function useWrite<T>(initial: T | undefined, fallback: T) {
  const [value, setValue] = useState<T | undefined>(undefined);
  const [busy, setBusy] = useState<T | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [saved, setSaved] = useState(false);
  const shown = value ?? initial ?? fallback;
  const write = (next: T, command: (value: T) => Promise<unknown>) => {
    setBusy(next);
    setError(null);
    command(next).then(
      () => {
        setBusy(null);
        setValue(next);
        setSaved(true);
      },
    ).catch(
      (failure: unknown) => {
        setBusy(null);
        setError(errorText(failure));
      },
    );
  };
  return { shown, busy, error, saved, write };
}

const spinner = <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />;

export function ScreenRecordCard() {
  const t = useTranslate();
  const [config, readError] = useUserConfig();
  const state = useWrite<boolean>(config?.screen_record_block, false);
  const title = t("settings.security.reveal.title");
  return (
    <SettingsCard
      icon={ShieldAlert}
      title={title}
      help={t("settings.security.reveal.help")}
      aside={
        <ToggleSwitch
          label={title}
          checked={state.shown}
          disabled={config === null}
          busy={state.busy !== null}
          onChange={(next) => state.write(next, (value) => setScreenRecordBlock({ value }))}
        />
      }
    >
      <p className="text-xs text-paper-faint">{t("settings.security.reveal.platformNote")}</p>
      <ErrorLine text={state.error ?? readError} />
    </SettingsCard>
  );
}

const LIVE_CHOICES = [
  { value: 0, key: "off" },
  { value: 60, key: "60s" },
  { value: 90, key: "90s" },
  { value: 180, key: "3m" },
] as const;

export function LiveCodeWindowCard() {
  const t = useTranslate();
  const [config, readError] = useUserConfig();
  const state = useWrite<number>(config?.otp_live_window_secs, 90);
  const title = t("live.settings.title");
  return (
    <SettingsCard icon={Timer} title={title} help={t("live.settings.help")}>
      <SegmentedChoice
        label={title}
        value={state.shown}
        options={LIVE_CHOICES.map(({ value, key }) => ({ value, label: t(`live.settings.option.${key}`) }))}
        busy={state.busy !== null}
        busyValue={state.busy === null ? null : state.shown}
        busyIcon={spinner}
        onChange={(seconds) => state.write(seconds, (value) => setOtpLiveWindow({ seconds: value }))}
      />
      <p className="text-xs text-paper-faint">{t("live.settings.note")}</p>
      <ErrorLine text={state.error ?? readError} />
    </SettingsCard>
  );
}

export function BreachSwitchCard() {
  const t = useTranslate();
  const [config, readError] = useUserConfig();
  const state = useWrite<boolean>(config?.breach_check_enabled, false);
  const title = t("breach.settings.title");
  return (
    <SettingsCard
      icon={ShieldAlert}
      title={title}
      help={t("breach.settings.help")}
      aside={
        <ToggleSwitch
          label={title}
          checked={state.shown}
          disabled={config === null}
          busy={state.busy !== null}
          onChange={(next) => state.write(next, (value) => setBreachCheckEnabled({ value }))}
        />
      }
    >
      <ul className="flex list-disc flex-col gap-1 pl-5 text-xs text-paper-dim">
        <li>{t("breach.settings.what")}</li>
        <li>{t("breach.settings.scope")}</li>
        <li>{t("breach.settings.when")}</li>
      </ul>
      <ErrorLine text={state.error ?? readError} />
    </SettingsCard>
  );
}

const IDLE_CHOICES = [
  { value: 300, key: "5m" },
  { value: 900, key: "15m" },
  { value: 1800, key: "30m" },
  { value: 3600, key: "1h" },
  { value: 0, key: "never" },
] as const;

export function IdleLockCard() {
  const t = useTranslate();
  const [config, readError] = useUserConfig();
  const state = useWrite<number>(config?.idle_lock_secs, 900);
  const title = t("settings.security.idle.title");
  return (
    <SettingsCard icon={Lock} title={title} help={t("settings.security.idle.help")}>
      <SegmentedChoice
        label={title}
        value={state.shown}
        options={IDLE_CHOICES.map(({ value, key }) => ({ value, label: t(`settings.security.idle.option.${key}`) }))}
        busy={state.busy !== null}
        busyValue={state.busy}
        busyIcon={spinner}
        onChange={(seconds) => state.write(seconds, (value) => setIdleLockTimeout({ seconds: value }))}
      />
      {state.saved && (
        <p className="text-xs text-paper-dim">
          {t("settings.security.idle.saved.pre")}
          <strong>{t("settings.security.daemon.restartNow")}</strong>
          {t("settings.security.idle.saved.post")}
        </p>
      )}
      <ErrorLine text={state.error ?? readError} />
    </SettingsCard>
  );
}
