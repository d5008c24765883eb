import { Eye, LoaderCircle, Lock } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { usePlural, useTranslate } from "../../../i18n";
import { listSecrets, setNeverReveal } from "../../../lib/commands";
import { errorText, isLockedError } from "../../../lib/errors";
import { ErrorLine, SettingsCard } from "../SettingsCard";
import { busyButton } from "../../../lib/busyButton";

/** The secrets whose values are never shown, each with a way to allow viewing again. */
export function ProtectedSecretsCard({ onChanged }: { onChanged: () => void }) {
  const t = useTranslate();
  const plural = usePlural();
  const [names, setNames] = useState<string[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [open, setOpen] = useState(false);
  const [asking, setAsking] = useState<string | null>(null);
  const [working, setWorking] = useState<string | null>(null);

  const load = useCallback(() => {
    listSecrets({ scope: null }).then(
      (secrets) => {
        setNames(secrets.filter((s) => s.never_reveal).map((s) => s.name));
        setError(null);
      },
      (failure: unknown) => {
        // Refused as locked, the names shown stay under the cover.
        if (isLockedError(failure)) return;
        setNames([]);
        setError(errorText(failure));
      },
    );
  }, []);

  useEffect(load, [load]);

  const allow = (name: string) => {
    setAsking(null);
    setWorking(name);
    setError(null);
    setNeverReveal({ name, value: false }).then(
      () => {
        setWorking(null);
        load();
        onChanged();
      },
    ).catch(
      (failure: unknown) => {
        setWorking(null);
        setError(errorText(failure));
      },
    );
  };

  const count = names.length;
  return (
    <SettingsCard
      icon={Lock}
      title={t("settings.security.protected.title")}
      aside={
        <span
          aria-label={plural("settings.security.protected.count", count)}
          className={[
            "rounded-full px-2 py-0.5 text-xs",
            count > 0 ? "bg-accent/20 text-accent" : "bg-[color-mix(in_srgb,var(--color-ink-700)_50%,transparent)] text-paper-dim",
          ].join(" ")}
        >
          {count}
        </span>
      }
      help={
        <>
          {t("settings.security.protected.help.pre")}
          <code>never_reveal=true</code>
          {t("settings.security.protected.help.mid")}
          <code>tovrik exec</code>
          {t("settings.security.protected.help.post")}
        </>
      }
    >
      {count > 0 && (
        <div>
          <button type="button" className="btn-ghost px-2 py-1 text-sm" aria-expanded={open} onClick={() => setOpen((v) => !v)}>
            {open ? t("settings.security.protected.hideList") : t("settings.security.protected.showList")}
          </button>
        </div>
      )}
      {open && count > 0 && (
        <ul className="flex flex-col gap-1">
          {names.map((name) => (
            <li key={name} className="flex items-center justify-between gap-2 text-sm">
              <span className="truncate font-mono text-paper">{name}</span>
              <button
                type="button"
                className="btn-secondary inline-flex items-center gap-1.5 text-sm"
                aria-label={`${t("settings.security.protected.allow")} ${name}`}
                {...busyButton(working === name)}
                onClick={() => setAsking(name)}
              >
                {working === name ? (
                  <>
                    <LoaderCircle size={14} className="animate-spin" aria-hidden="true" />
                    {t("settings.security.protected.working")}
                  </>
                ) : (
                  <>
                    <Eye size={14} aria-hidden="true" />
                    {t("settings.security.protected.allow")}
                  </>
                )}
              </button>
            </li>
          ))}
        </ul>
      )}
      <ErrorLine text={error} />
      <ConfirmDialog
        open={asking !== null}
        destructive
        title={t("settings.security.protected.confirm.title")}
        body={`${t("settings.security.protected.confirm.body.pre")}'${asking ?? ""}'${t("settings.security.protected.confirm.body.post")}`}
        confirmLabel={t("settings.security.protected.confirm.cta")}
        onCancel={() => setAsking(null)}
        onConfirm={() => asking !== null && allow(asking)}
      />
    </SettingsCard>
  );
}
