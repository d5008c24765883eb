import { Search } from "lucide-react";
import { useCallback, useEffect, useRef, useState, type KeyboardEvent } from "react";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { NeverRevealCard } from "../../components/NeverRevealCard";
import { QuickResultList } from "../../components/QuickResultList";
import { Toaster } from "../../components/Toaster";
import { useI18n, usePlural } from "../../i18n";
import {
  auditLog,
  listSecrets,
  openSecretInMain,
  popoverHide,
  quitApp,
  showMainWindowCmd,
  vaultLock,
  vaultStatus,
} from "../../lib/commands";
import { relativeTime } from "../../lib/dates";
import { isTypedCharacter } from "../../lib/keys";
import { TEXT_ENTRY } from "../../lib/typingPlace";
import { createRunSequence, usePolling } from "../../lib/polling";
import { useQuickSearch } from "../../lib/quickSearch";
import { REVEAL_SHOWN_MS } from "../../lib/revealTiming";
import type { AuditEntry, VaultStatus } from "../../lib/types";
import type { SecretMeta } from "../../lib/types/secret";
import { cutStatusError, overdueCount, popoverErrorText } from "./popoverStatus";
import { quickKeyHandler } from "./quickKeyHandler";
import { useQuickCopy } from "./useQuickCopy";

export const POPOVER_POLL_MS = 5_000;
const POPOVER_SEARCH_LIMIT = 20;
const RECENT_ENTRIES = 3;

const anyDialogOpen = () => document.querySelector("dialog[open]") !== null;

/** The tray popover: a glance at the vault, a lock button, recent activity and a search. */
export function PopoverWindow() {
  const { t, locale } = useI18n();
  const plural = usePlural();
  const [status, setStatus] = useState<VaultStatus | null>(null);
  const [secrets, setSecrets] = useState<SecretMeta[] | null>(null);
  const [recent, setRecent] = useState<AuditEntry[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [runs] = useState(createRunSequence);
  const unlocked = status?.unlocked === true;
  const search = useQuickSearch({ enabled: unlocked, limit: POPOVER_SEARCH_LIMIT });
  const quick = useQuickCopy({ holdBlur: true });
  const input = useRef<HTMLInputElement>(null);
  const searching = unlocked && search.query.trim() !== "";

  // A locked vault shows none of its names, not even the last ones read.
  const forgetVaultData = () => {
    setSecrets(null);
    setRecent([]);
  };

  usePolling(async () => {
    const run = runs.next();
    let answer: VaultStatus;
    try {
      answer = await vaultStatus();
    } catch (failure) {
      if (runs.accept(run)) setError(popoverErrorText(failure));
      return;
    }
    if (!runs.accept(run)) return;
    setStatus(answer);
    setError(null);
    if (!answer.unlocked) {
      forgetVaultData();
      return;
    }
    listSecrets({ scope: null }).then(setSecrets, () => undefined);
    auditLog({ limit: 5 }).then((entries) => setRecent(entries.slice(0, RECENT_ENTRIES)), () => undefined);
  }, POPOVER_POLL_MS);

  const lockNow = async () => {
    try {
      await vaultLock();
      setStatus((current) => (current ? { ...current, unlocked: false } : current));
      forgetVaultData();
    } catch (failure) {
      setError(popoverErrorText(failure));
    }
  };

  const openMain = useCallback(async () => {
    await showMainWindowCmd().catch(() => undefined);
    await popoverHide().catch(() => undefined);
  }, []);

  const latest = useRef(search);
  useEffect(() => {
    latest.current = search;
  });

  // Shown again: an empty search with the focus in it.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onVisibility = () => {
      if (document.visibilityState === "hidden") return;
      latest.current.reset();
      clearTimeout(timer);
      timer = setTimeout(() => input.current?.focus(), 0);
    };
    document.addEventListener("visibilitychange", onVisibility);
    return () => {
      clearTimeout(timer);
      document.removeEventListener("visibilitychange", onVisibility);
    };
  }, []);

  // Escape clears the search first, then hides the popover.
  useEffect(() => {
    const onKeyDown = (event: globalThis.KeyboardEvent) => {
      if (event.key !== "Escape" || anyDialogOpen()) return;
      if (latest.current.query !== "") {
        event.preventDefault();
        latest.current.setQuery("");
      } else {
        popoverHide().catch(() => undefined);
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!searching) return;
    const handled = quickKeyHandler(event.nativeEvent, search, {
      copy: (secret, field) => void quick.copy(secret, field),
      open: (secret) => openSecretInMain({ name: secret.name }).catch(() => undefined),
    });
    if (handled) event.preventDefault();
  };

  const overdue = secrets ? overdueCount(secrets) : 0;

  // Locked, the popover has no search: what the user types for one (a space) must not press the
  // focused button ("Unlock vault…").
  const ignoreTyping = (event: KeyboardEvent) => {
    if (!unlocked && isTypedCharacter(event) && !(event.target instanceof Element && event.target.matches(TEXT_ENTRY))) event.preventDefault();
  };

  return (
    <main data-screen="PopoverWindow" className="flex h-[420px] w-[320px] flex-col bg-ink-900 text-sm" onKeyDown={ignoreTyping} onKeyUp={ignoreTyping}>
      <header className="flex items-center gap-2 px-3 pt-3 pb-2">
        <span className="h-2 w-2 rounded-full bg-accent" aria-hidden="true" />
        <span className="font-semibold text-paper">Wenvara</span>
        <span className="flex-1" />
        <button
          type="button"
          className="btn-ghost px-2 py-0.5 text-xs"
          title={t("popover.openWindowTitle")}
          onClick={() => void openMain()}
        >
          {t("popover.open")}
        </button>
      </header>
      {unlocked && (
        <div className="quick-search-mini mx-3">
          <Search size={13} aria-hidden="true" />
          <input
            ref={input}
            className="quick-search-input"
            spellCheck={false}
            autoComplete="off"
            placeholder={t("quick.search.placeholderShort")}
            aria-label={t("quick.search.label")}
            aria-controls={searching ? "popover-results" : undefined}
            aria-activedescendant={searching && search.selected >= 0 ? `popover-row-${search.selected}` : undefined}
            value={search.query}
            onChange={(event) => search.setQuery(event.target.value)}
            onKeyDown={onSearchKey}
          />
        </div>
      )}
      {searching ? (
        <section id="popover-results" className="min-h-0 flex-1 overflow-y-auto px-2 py-2">
          {search.results.length === 0 ? (
            <p className="quick-empty">{t("quick.empty")}</p>
          ) : (
            <QuickResultList
              results={search.results}
              selected={search.selected}
              onSelect={search.setSelected}
              onActivate={(index) => {
                const secret = search.results[index];
                if (secret) void quick.copy(secret, null);
              }}
              onCopyField={(index, field) => {
                const secret = search.results[index];
                if (secret) void quick.copy(secret, field);
              }}
              compact
              idPrefix="popover-row"
            />
          )}
        </section>
      ) : (
        <div className="flex min-h-0 flex-1 flex-col gap-3 overflow-y-auto px-3 py-2">
          <section className="flex flex-col gap-1">
            {error !== null ? (
              <p className="text-bad">! {cutStatusError(error)}</p>
            ) : status === null ? (
              <p className="text-paper-dim">{t("popover.connecting")}</p>
            ) : (
              <>
                <p className="flex items-center gap-1.5 text-paper">
                  {status.unlocked ? <span className="text-accent">✓</span> : <span className="text-warn">🔒</span>}
                  {t(status.unlocked ? "popover.vaultUnlocked" : "popover.vaultLocked")}
                </p>
                {status.unlocked && secrets !== null && (
                  <p className="text-paper-dim">
                    <span>{plural("popover.secretCount", secrets.length)}</span>
                    {overdue > 0 && (
                      <>
                        {" · "}
                        <span className="text-warn">{plural("popover.overdue", overdue)}</span>
                      </>
                    )}
                  </p>
                )}
                {!status.daemon_reachable && (
                  <p className="text-bad">
                    {t("popover.daemonUnreachableBeforeCode")} <code>tovrik daemon start</code>.
                  </p>
                )}
              </>
            )}
          </section>
          <section className="flex flex-col gap-1.5">
            {unlocked ? (
              <button type="button" className="btn-secondary w-full text-warn" onClick={() => void lockNow()}>
                {t("popover.lockNow")}
              </button>
            ) : (
              <button type="button" className="btn-primary w-full" onClick={() => void openMain()}>
                {t("popover.unlockVault")}
              </button>
            )}
            <button type="button" className="btn-secondary w-full" onClick={() => void openMain()}>
              {t("popover.manageSecrets")}
            </button>
          </section>
          <section className="flex flex-col gap-1">
            <h2 className="text-xs font-semibold tracking-wide text-paper-faint uppercase">{t("popover.recentActivity")}</h2>
            {recent.length === 0 ? (
              unlocked ? (
                <p className="text-paper-dim">{t("popover.noActivity")}</p>
              ) : (
                <p className="text-paper-dim italic">{t("popover.unlockToSee")}</p>
              )
            ) : (
              <ul className="flex flex-col gap-0.5 text-xs text-paper-dim">
                {recent.map((entry, index) => (
                  <li key={`${entry.ts}-${index}`} className="truncate">
                    {entry.outcome === "ok" ? entry.tool : `${entry.tool} (${entry.outcome})`}
                    {entry.secret_name && (
                      <>
                        {" · "}
                        <span className="text-accent">{entry.secret_name}</span>
                      </>
                    )}
                    {" · "}
                    {relativeTime(entry.ts, locale)}
                  </li>
                ))}
              </ul>
            )}
          </section>
        </div>
      )}
      <NeverRevealCard variant="mini" timeoutSeconds={REVEAL_SHOWN_MS / 1000} />
      <footer className="flex items-center justify-between border-t border-ink-700/60 px-3 py-2 text-xs">
        <button type="button" className="btn-ghost px-2 py-0.5" onClick={() => void openMain()}>
          {t("nav.settings")}
        </button>
        <button type="button" className="btn-ghost px-2 py-0.5" onClick={() => quitApp().catch(() => undefined)}>
          {t("popover.quit")}
        </button>
      </footer>
      <CaptureOverrideDialog copy={quick} />
      <Toaster />
    </main>
  );
}
