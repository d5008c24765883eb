import {
  Activity,
  HeartPulse,
  KeyRound,
  LayoutDashboard,
  Lock,
  Plus,
  Search,
  Settings,
  ShieldAlert,
  SunMoon,
  Zap,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useId, useMemo, useRef, useState, type KeyboardEvent } from "react";
import { useLocation, useNavigate } from "react-router";
import { ModalDialog } from "../../components/dialog";
import { KeyHint } from "../../components/KeyHint";
import { QuickResultList } from "../../components/QuickResultList";
import { useTranslate } from "../../i18n";
import { quickAccessToggle } from "../../lib/commands";
import { modKeyHint } from "../../lib/keys";
import { secretPath } from "../../lib/openSecret";
import { useQuickSearch } from "../../lib/quickSearch";
import { currentTheme, setThemePref } from "../../lib/theme";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { newScreenControl, shownScreen } from "./screenFocus";
import { clampSelection, matchActions, PALETTE_ACTIONS, paletteQuery, type PaletteActionId } from "./palette";

export const PALETTE_SECRET_LIMIT = 8;

/** The screen an entry goes to, for the entries that only go to a screen. */
function screenOf(id: PaletteActionId): string | null {
  switch (id) {
    case "status":
      return "/";
    case "secrets":
    case "activity":
    case "health":
    case "approvals":
    case "settings":
      return `/${id}`;
    default:
      return null;
  }
}

const ICONS: Record<PaletteActionId, LucideIcon> = {
  new: Plus,
  lock: Lock,
  status: LayoutDashboard,
  secrets: KeyRound,
  activity: Activity,
  health: HeartPulse,
  quick: Zap,
  approvals: ShieldAlert,
  settings: Settings,
  theme: SunMoon,
};

/** Commands and secrets behind one input, one selection over both lists. */
export function CommandPalette({ open, onClose }: { open: boolean; onClose: () => void }) {
  const t = useTranslate();
  const navigate = useNavigate();
  const { lock } = useVaultStatus();
  const titleId = useId();
  const input = useRef<HTMLInputElement>(null);
  const search = useQuickSearch({ enabled: open, limit: PALETTE_SECRET_LIMIT });
  const [selected, setSelected] = useState(0);
  const [wasOpen, setWasOpen] = useState(false);
  const location = useLocation();
  const leaving = useRef<{ from: Element | null; key: string } | null>(null);

  // Opening starts from an empty text and the first row.
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      search.reset();
      setSelected(0);
    }
  }

  const actions = useMemo(
    () =>
      PALETTE_ACTIONS.map((spec) => ({
        ...spec,
        label: t(spec.labelKey),
        keys: spec.shortcut ? `${modKeyHint()}${spec.shortcut}` : null,
      })),
    [t],
  );

  useEffect(() => {
    if (!open) return undefined;
    leaving.current = null;
    const timer = setTimeout(() => input.current?.focus(), 0);
    return () => clearTimeout(timer);
  }, [open]);

  useEffect(() => {
    if (leaving.current !== null && leaving.current.key !== location.key) onClose();
  }, [location.key, onClose]);

  const query = paletteQuery(search.query);
  const shownActions = matchActions(actions, query);
  const shownSecrets = query === "" ? [] : search.results;
  const rows = shownActions.length + shownSecrets.length;
  const current = clampSelection(selected, rows);

  const runAction = (id: PaletteActionId) => {
    switch (id) {
      case "new":
        void navigate("/secrets", { state: { newSecret: Date.now() } });
        break;
      case "lock":
        lock().catch(() => undefined);
        break;
      case "quick":
        quickAccessToggle().catch(() => undefined);
        break;
      case "theme":
        setThemePref(currentTheme() === "dark" ? "light" : "dark");
        break;
    }
  };

  // An entry that changes screens keeps the palette open until the new screen shows, and the
  // focus then goes to that screen rather than back to where the palette was opened from.
  const goTo = (path: string) => {
    if (path === location.pathname) {
      onClose();
      return;
    }
    leaving.current = { from: shownScreen(), key: location.key };
    void navigate(path);
  };

  const run = (index: number) => {
    if (index < 0) return;
    const action = shownActions[index];
    const secret = shownSecrets[index - shownActions.length];
    const screen = action ? screenOf(action.id) : secret ? secretPath(secret.name) : null;
    if (screen !== null) {
      goTo(screen);
      return;
    }
    onClose();
    if (action) runAction(action.id);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.nativeEvent.isComposing) return;
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      event.stopPropagation();
      if (rows > 0) setSelected(clampSelection(current + (event.key === "ArrowDown" ? 1 : -1), rows));
    } else if (event.key === "Enter") {
      event.preventDefault();
      run(current);
    } else if (event.key === "Escape") {
      // The dialog closes itself; nothing else should hear this Escape.
      event.stopPropagation();
    }
  };

  const activeId =
    current < 0
      ? undefined
      : current < shownActions.length
        ? `palette-row-${current}`
        : `palette-secret-${current - shownActions.length}`;

  return (
    <ModalDialog
      open={open}
      onClose={onClose}
      titleId={titleId}
      returnFocus={() => (leaving.current === null ? null : newScreenControl(leaving.current.from))}
    >
      <div className="palette">
        <h2 id={titleId} className="sr-only">
          {t("palette.label")}
        </h2>
        <div className="quick-search">
          <Search size={18} aria-hidden="true" />
          <input
            ref={input}
            className="quick-search-input"
            spellCheck={false}
            autoComplete="off"
            placeholder={t("palette.placeholder")}
            aria-label={t("palette.label")}
            aria-activedescendant={activeId}
            value={search.query}
            onChange={(event) => {
              search.setQuery(event.target.value);
              setSelected(0);
            }}
            onKeyDown={onKeyDown}
          />
        </div>
        <div className="palette-body">
          {rows === 0 && <p className="quick-empty">{t("palette.empty")}</p>}
          {shownActions.length > 0 && (
            <>
              <div className="quick-section-label">{t("palette.section.actions")}</div>
              <ul role="listbox" aria-label={t("palette.section.actions")} className="quick-list">
                {shownActions.map((action, index) => {
                  const Icon = ICONS[action.id];
                  const isSelected = index === current;
                  return (
                    <li
                      key={action.id}
                      id={`palette-row-${index}`}
                      role="option"
                      aria-selected={isSelected}
                      className="quick-row"
                      data-compact=""
                      data-selected={isSelected ? "" : undefined}
                      onMouseDown={(event) => event.preventDefault()}
                      onMouseEnter={() => setSelected(index)}
                      onClick={() => run(index)}
                    >
                      <div className="quick-row-main">
                        <Icon size={16} className="palette-icon" aria-hidden="true" />
                        <span className="quick-row-name palette-label">{action.label}</span>
                        {action.keys && <kbd className="quick-kbd">{action.keys}</kbd>}
                      </div>
                    </li>
                  );
                })}
              </ul>
            </>
          )}
          {shownSecrets.length > 0 && (
            <>
              <div className="quick-section-label">{t("palette.section.secrets")}</div>
              <QuickResultList
                results={shownSecrets}
                selected={current - shownActions.length}
                onSelect={(index) => setSelected(shownActions.length + index)}
                onActivate={(index) => run(shownActions.length + index)}
                compact
                showFieldChips={false}
                idPrefix="palette-secret"
              />
            </>
          )}
        </div>
        <div className="quick-footer">
          <KeyHint keys="↑↓" label={t("quick.hint.move")} />
          <KeyHint keys="↵" label={t("palette.hint.run")} />
          <span className="flex-1" />
          <KeyHint keys="esc" label={t("quick.hint.close")} />
        </div>
      </div>
    </ModalDialog>
  );
}
