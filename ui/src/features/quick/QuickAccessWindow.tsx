import { Search } from "lucide-react";
import { useEffect, useRef } from "react";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { KeyHint } from "../../components/KeyHint";
import { QuickResultList } from "../../components/QuickResultList";
import { Toaster } from "../../components/Toaster";
import { useTranslate } from "../../i18n";
import { openSecretInMain, quickAccessHide } from "../../lib/commands";
import { modKeyHint } from "../../lib/keys";
import { useQuickSearch } from "../../lib/quickSearch";
import type { SecretMeta } from "../../lib/types/secret";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { QuickAccessLockedPanel } from "./QuickAccessLockedPanel";
import { quickKeyHandler } from "./quickKeyHandler";
import { useQuickCopy } from "./useQuickCopy";

const anyDialogOpen = () => document.querySelector("dialog[open]") !== null;

/** The keyboard-first find-and-copy window. */
export function QuickAccessWindow() {
  const t = useTranslate();
  const { status } = useVaultStatus();
  // A window hidden while unlocked keeps its list and keys until the fresh answer comes.
  const locked = status?.unlocked !== true;
  const search = useQuickSearch({ enabled: true });
  const quick = useQuickCopy({ holdBlur: true });
  const input = useRef<HTMLInputElement>(null);

  const latest = useRef({ search, quick, locked });
  useEffect(() => {
    latest.current = { search, quick, locked };
  });

  // Every appearance starts over: empty text, first row, a fresh list, the focus in the input.
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout> | undefined;
    const onShown = () => {
      if (document.visibilityState === "hidden") return;
      latest.current.search.reset();
      void latest.current.search.reload();
      clearTimeout(timer);
      timer = setTimeout(() => input.current?.focus(), 0);
    };
    window.addEventListener("focus", onShown);
    document.addEventListener("visibilitychange", onShown);
    return () => {
      clearTimeout(timer);
      window.removeEventListener("focus", onShown);
      document.removeEventListener("visibilitychange", onShown);
    };
  }, []);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (anyDialogOpen()) return;
      if (event.key === "Escape") {
        event.preventDefault();
        quickAccessHide().catch(() => undefined);
        return;
      }
      const current = latest.current;
      if (current.locked) return;
      const handled = quickKeyHandler(event, current.search, {
        copy: (secret, field) => void current.quick.copy(secret, field),
        open: (secret: SecretMeta) => openSecretInMain({ name: secret.name }).catch(() => undefined),
      });
      if (handled) event.preventDefault();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  const selected = search.current;
  const showFieldHint = selected !== null && !selected.never_reveal && (selected.fields?.length ?? 0) > 0;
  const blank = search.query.trim() === "";

  let body;
  if (!search.loaded) body = <p className="quick-empty">{t("quick.loading")}</p>;
  else if (search.total === 0) body = <p className="quick-empty">{t("quick.noSecrets")}</p>;
  else if (search.results.length === 0) body = <p className="quick-empty">{t("quick.empty")}</p>;
  else {
    body = (
      <>
        <div className="quick-section-label">{t(blank ? "quick.section.recent" : "quick.section.results")}</div>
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
          idPrefix="quick-access-row"
        />
      </>
    );
  }

  return (
    <main data-screen="QuickAccessWindow" className="quick-shell">
      {locked ? (
        <div className="flex flex-1 items-center justify-center">
          <QuickAccessLockedPanel />
        </div>
      ) : (
        <>
          <div className="quick-search">
            <Search size={18} aria-hidden="true" />
            <input
              ref={input}
              className="quick-search-input"
              autoFocus
              spellCheck={false}
              autoComplete="off"
              placeholder={t("quick.search.placeholder")}
              aria-label={t("quick.search.label")}
              aria-controls="quick-access-results"
              aria-activedescendant={search.selected >= 0 ? `quick-access-row-${search.selected}` : undefined}
              value={search.query}
              onChange={(event) => search.setQuery(event.target.value)}
            />
          </div>
          <div id="quick-access-results" className="quick-body">
            {body}
          </div>
          <div className="quick-footer">
            <KeyHint keys="↑↓" label={t("quick.hint.move")} />
            <KeyHint keys="↵" label={t("quick.hint.copy")} />
            {showFieldHint && <KeyHint keys={`${modKeyHint()}1–9`} label={t("quick.hint.field")} />}
            <KeyHint keys={`${modKeyHint()}↵`} label={t("quick.hint.open")} />
            <span className="flex-1" />
            <KeyHint keys="esc" label={t("quick.hint.close")} />
          </div>
        </>
      )}
      <CaptureOverrideDialog copy={quick} />
      <Toaster />
    </main>
  );
}
