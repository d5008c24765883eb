import { Activity, HeartPulse, KeyRound, Lock, PanelLeft, Settings, ShieldAlert } from "lucide-react";
import { useCallback, useEffect, useRef, useState } from "react";
import { Link, matchPath, Outlet, useLocation, useNavigate } from "react-router";
import { KeyholeMark } from "../../components/KeyholeMark";
import { Toaster } from "../../components/Toaster";
import { LockCoverProvider } from "../../components/lock/LockCoverProvider";
import { LockOverlay } from "../../components/lock/LockOverlay";
import { useTranslate } from "../../i18n";
import { useCoverHeldForTyping } from "../../lib/coverKeys";
import { useFocusPlace, useFocusPlan } from "../../lib/focusKeeper";
import { isModKey } from "../../lib/keys";
import { LOCK_BUTTON_PLACE } from "../../lib/lockCover";
import { secretPath, useOpenSecret } from "../../lib/openSecret";
import { useRouteLeaving } from "../../lib/useRouteLeaving";
import { useVaultStatus } from "../../lib/vaultStatusContext";
import { useVersion } from "../../lib/version";
import { CommandPalette } from "./CommandPalette";
import { NavItem } from "./NavItem";
import { screenFocusPlan } from "./screenFocus";
import { SIDEBAR_MAX_WIDTH, SIDEBAR_MIN_WIDTH } from "./sidebar";
import { useLayoutDuties } from "./useLayoutDuties";
import { useSidebar } from "./useSidebar";

const PRODUCT_NAME = "Wenvara";

/** The main window's frame around every page of the layout route. */
export function MainLayout() {
  const t = useTranslate();
  const version = useVersion();
  const location = useLocation();
  const navigate = useNavigate();
  const { status, locked, lock } = useVaultStatus();
  const unlocked = !locked;
  // The cover stays a while after an unlock made elsewhere, until the user's typing stops.
  const heldForTyping = useCoverHeldForTyping();
  const covered = locked || heldForTyping;
  // Locked as an answer said, not merely unknown before the first one: the polls wait for an unlock.
  const knownLocked = status !== null && !status.unlocked;
  const [createdAtRoot] = useState(() => location.pathname === "/");
  const duties = useLayoutDuties(unlocked, createdAtRoot);
  const sidebarRef = useRef<HTMLElement>(null);
  const sidebar = useSidebar(() => sidebarRef.current?.getBoundingClientRect().left ?? 0);
  const [paletteOpen, setPaletteOpen] = useState(false);
  const screenRegion = useFocusPlan<HTMLDivElement>(screenFocusPlan);
  const lockButton = useFocusPlace<HTMLButtonElement>(LOCK_BUTTON_PLACE);

  // Locking closes the palette.
  if (locked && paletteOpen) setPaletteOpen(false);

  // A move held for unsaved edits closes the palette that asked for it: the question is on the page.
  const closePalette = useCallback(() => setPaletteOpen(false), []);
  useRouteLeaving(closePalette);

  useOpenSecret((name) => void navigate(secretPath(name)));

  const shortcutState = useRef({ unlocked, paletteOpen, lock, navigate });
  useEffect(() => {
    shortcutState.current = { unlocked, paletteOpen, lock, navigate };
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isModKey(event) || event.altKey || event.shiftKey) return;
      const state = shortcutState.current;
      const key = event.key.toLowerCase();
      if (key === "k") {
        event.preventDefault();
        if (state.unlocked || state.paletteOpen) setPaletteOpen((open) => !open);
        return;
      }
      if (!state.unlocked) return;
      if (key === "n") {
        setPaletteOpen(false);
        void state.navigate("/secrets", { state: { newSecret: Date.now() } });
      } else if (key === "l") {
        setPaletteOpen(false);
        state.lock().catch(() => undefined);
      } else if (key === ",") {
        setPaletteOpen(false);
        void state.navigate("/settings");
      } else {
        return;
      }
      event.preventDefault();
    };
    window.addEventListener("keydown", onKeyDown, true);
    return () => window.removeEventListener("keydown", onKeyDown, true);
  }, []);

  const approving = matchPath("/approve/:sessionId", location.pathname) !== null;
  const fullHeight = location.pathname === "/secrets";

  return (
    <LockCoverProvider covered={covered} held={knownLocked}>
      <div data-screen="MainLayout" className="flex h-full flex-col">
        <header className="app-header" inert={covered}>
          {!approving && (
            <button
              type="button"
              className="app-panel-toggle"
              title={t("a11y.toggleSidebar")}
              aria-label={t("a11y.toggleSidebar")}
              aria-pressed={!sidebar.collapsed}
              onClick={sidebar.toggle}
            >
              <PanelLeft size={16} aria-hidden="true" />
            </button>
          )}
          <div id="app-header-search-slot" className="app-header-search" />
          {!approving && unlocked && (
            <button
              ref={lockButton}
              type="button"
              className="app-panel-toggle"
              title={t("status.vault.lock")}
              aria-label={t("status.vault.lock")}
              onClick={() => lock().catch(() => undefined)}
            >
              <Lock size={16} aria-hidden="true" />
            </button>
          )}
        </header>
        <div className="flex min-h-0 flex-1" inert={covered}>
          {!approving && (
            <nav
              ref={sidebarRef}
              className="app-sidebar"
              aria-label={t("a11y.primaryNav")}
              data-collapsed={sidebar.collapsed ? "" : undefined}
              data-resizing={sidebar.resizing ? "" : undefined}
              style={sidebar.collapsed ? undefined : { width: sidebar.width }}
            >
              <div className="app-sidebar-top">
                {/* A router link, so a move held for unsaved edits is held here too. */}
                <Link to="/" className="app-brand" title={PRODUCT_NAME} aria-label={PRODUCT_NAME}>
                  <KeyholeMark size={20} />
                  <span className="app-brand-name">{PRODUCT_NAME}</span>
                </Link>
              </div>
              <div className="app-nav">
                <NavItem to="/" end icon={<Lock size={16} />} label={t("nav.status")} />
                <NavItem to="/secrets" icon={<KeyRound size={16} />} label={t("nav.secrets")} />
                <NavItem to="/activity" icon={<Activity size={16} />} label={t("nav.activity")} />
                <NavItem
                  to="/health"
                  icon={<HeartPulse size={16} />}
                  label={t("nav.health")}
                  badge={unlocked ? duties.health : 0}
                  badgeTitle={t("nav.health.badge")}
                />
                <NavItem
                  to="/approvals"
                  icon={<ShieldAlert size={16} />}
                  label={t("nav.approvals")}
                  badge={duties.approvals}
                  badgeTitle={t("approve.badge.title")}
                />
                <NavItem
                  to="/settings"
                  icon={<Settings size={16} />}
                  label={t("nav.settings")}
                  dot={duties.updateDot}
                  dotTitle={t("nav.update.available")}
                />
              </div>
              <div id="app-sidebar-secrets-slot" className="app-sidebar-secrets" />
              {!sidebar.collapsed && (
                <div
                  className="app-sidebar-resizer"
                  role="separator"
                  aria-orientation="vertical"
                  tabIndex={0}
                  title={t("rail.resize")}
                  aria-label={t("rail.resize")}
                  aria-valuemin={SIDEBAR_MIN_WIDTH}
                  aria-valuemax={SIDEBAR_MAX_WIDTH}
                  aria-valuenow={sidebar.width}
                  data-active={sidebar.resizing ? "" : undefined}
                  {...sidebar.resizerProps}
                />
              )}
            </nav>
          )}
          {fullHeight ? (
            <div ref={screenRegion} data-screen-region="" className="flex min-h-0 min-w-0 flex-1 flex-col overflow-hidden">
              <Outlet />
            </div>
          ) : (
            <div ref={screenRegion} data-screen-region="" className="min-h-0 min-w-0 flex-1 overflow-y-auto">
              <div className="mx-auto flex w-full max-w-[64rem] flex-col px-6 py-6">
                <Outlet />
                <footer className="mt-8 text-center text-xs text-paper-faint">{t("footer.localOnly")}</footer>
              </div>
            </div>
          )}
        </div>
        <span data-testid="version" hidden>
          {version ?? ""}
        </span>
        <Toaster />
        <CommandPalette open={paletteOpen && unlocked} onClose={() => setPaletteOpen(false)} />
        <LockOverlay />
      </div>
    </LockCoverProvider>
  );
}
