import { useCallback, useEffect, useId, useState } from "react";
import { useLocation } from "react-router";
import { useTranslate } from "../../i18n";
import { vaultStatus } from "../../lib/commands";
import { firstFocusable, useFocusPlan, type FocusTarget } from "../../lib/focusKeeper";
import { leaveWhenFree } from "../../lib/leaving";
import { AboutTab } from "./about/AboutTab";
import { AgentsTab } from "./agents/AgentsTab";
import { AppearanceTab } from "./AppearanceTab";
import { BrowserTab } from "./browser/BrowserTab";
import { ContactsTab } from "./contacts/ContactsTab";
import { DevicesTab } from "./devices/DevicesTab";
import { DoctorTab } from "./doctor/DoctorTab";
import { BackupTab } from "./backup/BackupTab";
import { SecurityTab } from "./security/SecurityTab";
import { SETTINGS_TABS, tabFromHash, type SettingsTab } from "./tabs";
import { TrashTab } from "./trash/TrashTab";

/**
 * A control that goes with its part of a tab (a form closed once saved, a button gone with what it
 * cleared, a list replaced by the locked card, an action disabled once done until its fields are
 * filled again) leaves the focus to the first control of its card while the card stays, else to
 * the tab's first control. One busy while it works is not disabled, and keeps it.
 */
function panelFocusPlan(focused: Element): FocusTarget[] {
  const panel = focused.closest("[role=tabpanel]");
  const card = focused.closest("section");
  if (panel === null) return [];
  const gone = () => !focused.isConnected || focused.matches(":disabled");
  return [() => (gone() && card?.isConnected ? firstFocusable(card) : null), () => (gone() ? firstFocusable(panel) : null)];
}

/** The settings page: a row of tabs that follows the location hash and the active tab's panel. */
export function SettingsPage() {
  const t = useTranslate();
  const { hash } = useLocation();
  const [active, setActive] = useState<SettingsTab>(() => tabFromHash(hash) ?? "security");
  const [unlocked, setUnlocked] = useState<boolean | null>(null);
  const panelId = useId();
  const panelRef = useFocusPlan<HTMLDivElement>(panelFocusPlan);

  // A hash naming a tab selects it; any other hash leaves the tab alone.
  const [seenHash, setSeenHash] = useState(hash);
  if (hash !== seenHash) {
    setSeenHash(hash);
    const next = tabFromHash(hash);
    if (next !== null) setActive(next);
  }

  const readStatus = useCallback(() => {
    vaultStatus().then(
      (status) => setUnlocked(status.unlocked),
      () => setUnlocked(false),
    );
  }, []);

  useEffect(() => {
    readStatus();
  }, [readStatus]);

  return (
    <main data-screen="SettingsPage" className="flex h-full flex-col gap-4 overflow-y-auto p-6">
      <header>
        <h1 className="text-xl font-semibold text-paper">{t("settings.title")}</h1>
        <p className="text-sm text-paper-dim">{t("settings.subtitle")}</p>
      </header>
      <div role="tablist" aria-label={t("settings.tabsAria")} className="flex flex-wrap gap-1 border-b border-ink-700">
        {SETTINGS_TABS.map(({ id, icon: Icon }) => {
          const selected = id === active;
          return (
            <button
              key={id}
              type="button"
              role="tab"
              id={`${panelId}-${id}`}
              aria-selected={selected}
              aria-controls={selected ? `${panelId}-panel` : undefined}
              onClick={() => id !== active && leaveWhenFree(() => setActive(id))}
              className={[
                "-mb-px inline-flex items-center gap-1.5 border-b-2 px-3 py-2 text-sm",
                selected ? "border-accent text-paper" : "border-transparent text-paper-dim hover:text-paper",
              ].join(" ")}
            >
              <Icon size={14} aria-hidden="true" />
              {t(`settings.tab.${id}`)}
            </button>
          );
        })}
      </div>
      <div ref={panelRef} role="tabpanel" id={`${panelId}-panel`} aria-labelledby={`${panelId}-${active}`} data-tab={active}>
        {active === "security" && <SecurityTab onChanged={readStatus} />}
        {active === "health" && <DoctorTab />}
        {active === "agents" && <AgentsTab />}
        {active === "browser" && <BrowserTab />}
        {active === "contacts" && <ContactsTab />}
        {active === "trash" && <TrashTab />}
        {active === "devices" && <DevicesTab />}
        {active === "backup" && <BackupTab unlocked={unlocked} onChanged={readStatus} />}
        {active === "appearance" && <AppearanceTab />}
        {active === "about" && <AboutTab />}
      </div>
    </main>
  );
}
