import { Eye, FolderLock, Lock, ShieldCheck, Timer, X } from "lucide-react";
import { useCallback, useRef, useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { listGrants, releaseGrants, setAcl, setApproval, setNeverReveal } from "../../../lib/commands";
import { isLockedError } from "../../../lib/errors";
import { createRunSequence, usePolling } from "../../../lib/polling";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { ApprovalMode, GrantInfo, SecretMeta } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { grantTimeText, isAllowedPathText } from "./governanceModel";
import { busyButton, busyField, busyForm } from "../../../lib/busyButton";

export const GRANTS_INTERVAL_MS = 10_000;
const MODES: ApprovalMode[] = ["always", "ask", "never"];

export interface GovernanceCardProps {
  secret: SecretMeta;
  onChanged: () => Promise<void> | void;
  onError: (text: string | null) => void;
}

/** The grants agents hold on this secret, polled while the page is visible; null while unknown. */
function useGrants(name: string): [GrantInfo[] | null, () => Promise<void>] {
  const [grants, setGrants] = useState<GrantInfo[] | null>(null);
  const [runs] = useState(createRunSequence);
  const load = useCallback(async () => {
    const run = runs.next();
    try {
      const all = await listGrants();
      if (runs.accept(run)) setGrants(all.filter((g) => g.name === name));
    } catch (failure) {
      // Refused as locked, the grants shown stay under the cover.
      if (runs.accept(run) && !isLockedError(failure)) setGrants(null);
    }
  }, [name, runs]);
  usePolling(load, GRANTS_INTERVAL_MS);
  return [grants, load];
}

/** Who may use the secret and from where: view protection, approval, directories and grants. */
export function AccessCard({ secret, onChanged, onError }: GovernanceCardProps) {
  const t = useTranslate();
  const [busy, setBusy] = useState(false);
  const [askProtect, setAskProtect] = useState(false);
  const [path, setPath] = useState("");
  const [pathInvalid, setPathInvalid] = useState(false);
  // A directory typed but not added holds every way out of the page.
  const hold = useLeaveHold(path !== "", () => setPath(""));
  const [grants, reloadGrants] = useGrants(secret.name);
  const name = secret.name;
  const approval = secret.approval ?? "always";
  const paths = secret.allowed_paths ?? [];

  // A directory whose adding the vault refused as locked is added after the unlock.
  const refusedPath = useRef<string | null>(null);
  const afterUnlock = useSavesAfterUnlock({
    path: () => {
      const text = refusedPath.current;
      refusedPath.current = null;
      if (text !== null) sendPath(text);
    },
  });

  const act = async (action: () => Promise<unknown>, onRefused?: () => void) => {
    setBusy(true);
    onError(null);
    try {
      await action();
      await onChanged();
      await reloadGrants();
    } catch (error) {
      if (onRefused !== undefined && afterUnlock.refused("path", error)) onRefused();
      onError(secretErrorText(error));
    } finally {
      setBusy(false);
    }
  };

  const addPath = () => {
    const text = path.trim();
    if (!isAllowedPathText(text)) {
      setPathInvalid(true);
      return;
    }
    setPath("");
    sendPath(text);
  };

  const sendPath = (text: string) => {
    if (!paths.includes(text)) void act(() => setAcl({ name, allowedPaths: [...paths, text] }), () => (refusedPath.current = text));
  };

  return (
    <section className="card flex flex-col gap-4 p-4" aria-labelledby="access-card-title">
      <header>
        <h2 id="access-card-title" className="flex items-center gap-2 font-semibold text-paper">
          <ShieldCheck size={16} aria-hidden="true" /> {t("governance.access.title")}
        </h2>
        <p className="text-sm text-paper-dim">{t("governance.access.subtitle")}</p>
      </header>

      <div className="flex flex-col gap-2" data-block="protect">
        <h3 className="text-sm font-semibold">{t("governance.access.protect.title")}</h3>
        {secret.never_reveal ? (
          <>
            <p className="text-sm text-paper-dim">
              <Lock size={12} aria-hidden="true" className="inline" /> {t("secrets.meta.protect.onPre")}
              <code>tovrik exec</code>
              {t("secrets.meta.protect.onMid")}
              <code>{"{{NAME}}"}</code>.
            </p>
            <button
              type="button"
              className="btn-secondary self-start"
              title={t("secrets.meta.protect.removeTitle")}
              {...busyButton(busy)}
              onClick={() => void act(() => setNeverReveal({ name, value: false }))}
            >
              <Eye size={14} aria-hidden="true" /> {t("secrets.meta.protect.allow")}
            </button>
          </>
        ) : (
          <>
            <p className="text-sm text-paper-dim">
              {t("secrets.meta.protect.offPre")} <strong>{t("secrets.meta.protect.offBtn")}</strong>
              {t("secrets.meta.protect.offPost")}
            </p>
            <button
              type="button"
              className="btn-secondary self-start text-warn"
              title={t("secrets.meta.protect.addTitle")}
              {...busyButton(busy)}
              onClick={() => setAskProtect(true)}
            >
              <Lock size={14} aria-hidden="true" /> {t("secrets.meta.protect.protect")}
            </button>
          </>
        )}
      </div>

      <div className="flex flex-col gap-2" data-block="approval">
        <h3 className="text-sm font-semibold" id="approval-title">
          {t("governance.access.approval.title")}
        </h3>
        <div role="radiogroup" aria-labelledby="approval-title" className="flex gap-2">
          {MODES.map((mode) => (
            <label key={mode} className="flex items-center gap-1 text-sm">
              <input
                type="radio"
                name={`approval-${name}`}
                checked={approval === mode}
                {...busyField(busy, () => {
                  if (mode !== approval) void act(() => setApproval({ name, mode }));
                })}
              />
              {t(`governance.access.approval.${mode}`)}
            </label>
          ))}
        </div>
        <p className="text-sm text-paper-dim">{t(`governance.access.approval.help.${approval}`)}</p>
        <p className="text-xs text-paper-faint">{t("governance.access.approval.relaxNote")}</p>
      </div>

      <div className="flex flex-col gap-2" data-block="paths">
        <h3 className="text-sm font-semibold">{t("governance.access.paths.title")}</h3>
        <p className="text-sm text-paper-dim">{t("governance.access.paths.help")}</p>
        {paths.length === 0 ? (
          <p className="text-sm text-paper-dim">{t("governance.access.paths.empty")}</p>
        ) : (
          <ul className="flex flex-col gap-1">
            {paths.map((p) => (
              <li key={p} className="flex items-center gap-2 font-mono text-sm">
                <FolderLock size={12} aria-hidden="true" />
                <span className="min-w-0 flex-1 truncate">{p}</span>
                <button
                  type="button"
                  className="btn-icon"
                  title={t("governance.access.paths.remove", { path: p })}
                  aria-label={t("governance.access.paths.remove", { path: p })}
                  {...busyButton(busy)}
                  onClick={() => void act(() => setAcl({ name, allowedPaths: paths.filter((x) => x !== p) }))}
                >
                  <X size={12} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        )}
        <form
          className="flex gap-2"
          {...busyForm(busy)}
          onBlur={hold.onBlur}
          onSubmit={(event) => {
            event.preventDefault();
            addPath();
          }}
        >
          <input
            className="field-control flex-1 font-mono"
            aria-label={t("governance.access.paths.title")}
            placeholder={t("governance.access.paths.placeholder")}
            spellCheck={false}
            autoCapitalize="off"
            value={path}
            onChange={(event) => {
              setPath(event.target.value);
              setPathInvalid(false);
            }}
          />
          <button type="submit" className="btn-secondary" {...busyButton(busy, path.trim() === "")}>
            {t("governance.access.paths.add")}
          </button>
        </form>
        {pathInvalid && (
          <p className="field-error" role="alert">
            {t("governance.access.paths.invalid")}
          </p>
        )}
        <LeaveQuestion hold={hold} />
      </div>

      {grants !== null && (
        <div className="flex flex-col gap-2" data-block="grants">
          <div className="flex items-center justify-between">
            <h3 className="text-sm font-semibold">{t("governance.access.grants.title")}</h3>
            {grants.length > 0 && (
              <button type="button" className="btn-ghost px-2 py-1 text-sm text-bad" {...busyButton(busy)} onClick={() => void act(() => releaseGrants({ name }))}>
                {grants.length === 1 ? t("governance.access.grants.revoke") : t("governance.access.grants.revokeAll")}
              </button>
            )}
          </div>
          {grants.length === 0 ? (
            <p className="text-sm text-paper-dim">{t("governance.access.grants.empty")}</p>
          ) : (
            <ul className="flex flex-col gap-1">
              {grants.map((grant, i) => (
                <li key={i} className="flex items-center gap-2 text-sm" data-grant="">
                  <Timer size={12} aria-hidden="true" />
                  <span>
                    {grant.session_scoped ? t("governance.access.grants.session") : t("governance.access.grants.anySession")}
                    {" · "}
                    {t("governance.access.grants.expiresIn", { time: grantTimeText(grant.expires_in_secs) })}
                    {grant.remaining_uses !== null && (
                      <>
                        {" · "}
                        {t("governance.access.grants.usesLeft", { count: grant.remaining_uses })}
                      </>
                    )}
                  </span>
                </li>
              ))}
            </ul>
          )}
        </div>
      )}

      <ConfirmDialog
        open={askProtect}
        title={t("secrets.meta.protect.confirmTitle", { name })}
        body={
          <>
            {t("secrets.meta.protect.confirmBodyPre")}
            <code>{"{{NAME}}"}</code>
            {t("secrets.meta.protect.confirmBodyPost")}
          </>
        }
        confirmLabel={t("secrets.meta.protect.confirm")}
        onConfirm={() => {
          setAskProtect(false);
          void act(() => setNeverReveal({ name, value: true }));
        }}
        onCancel={() => setAskProtect(false)}
      />
    </section>
  );
}
