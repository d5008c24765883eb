import { Keyboard, Languages, Palette } from "lucide-react";
import { useEffect, useState } from "react";
import { SegmentedChoice } from "../../components/SegmentedChoice";
import { useI18n } from "../../i18n";
import type { LanguagePref } from "../../i18n/language";
import { quickAccessShortcutStatus, quickAccessToggle } from "../../lib/commands";
import { readThemePref, setThemePref, type ThemePref } from "../../lib/theme";
import { formatChord } from "./formatChord";
import { SettingsCard } from "./SettingsCard";

const THEMES: readonly ThemePref[] = ["system", "light", "dark"];

/** Theme, language and the Quick Access chord. */
export function AppearanceTab() {
  const { t, pref, setPref } = useI18n();
  const [theme, setTheme] = useState<ThemePref>(readThemePref);
  // undefined until the answer; null when no chord is registered.
  const [chord, setChord] = useState<string | null | undefined>(undefined);

  useEffect(() => {
    let live = true;
    quickAccessShortcutStatus().then(
      (value) => live && setChord(value ?? null),
      () => live && setChord(null),
    );
    return () => {
      live = false;
    };
  }, []);

  const chooseTheme = (next: ThemePref) => {
    setThemePref(next);
    setTheme(next);
  };

  return (
    <div className="flex flex-col gap-4">
      <SettingsCard icon={Palette} title={t("appearance.theme.title")} help={t("appearance.theme.help")}>
        <SegmentedChoice
          label={t("appearance.theme.title")}
          value={theme}
          options={THEMES.map((value) => ({ value, label: t(`appearance.option.${value}`) }))}
          onChange={chooseTheme}
        />
      </SettingsCard>
      <SettingsCard icon={Languages} title={t("appearance.language.title")} help={t("appearance.language.help")}>
        <SegmentedChoice<LanguagePref>
          label={t("appearance.language.title")}
          value={pref}
          options={[
            { value: "system", label: t("appearance.option.system") },
            { value: "en", label: t("appearance.language.option.en") },
            { value: "es", label: t("appearance.language.option.es") },
          ]}
          onChange={setPref}
        />
      </SettingsCard>
      <SettingsCard icon={Keyboard} title={t("appearance.quick.title")} help={t("appearance.quick.help")}>
        {chord !== undefined && (
          <p className="text-sm text-paper">
            {chord === null ? t("appearance.quick.none") : t("appearance.quick.active", { chord: formatChord(chord) })}
          </p>
        )}
        <div>
          <button type="button" className="btn-secondary" onClick={() => void quickAccessToggle().catch(() => undefined)}>
            {t("appearance.quick.open")}
          </button>
        </div>
      </SettingsCard>
    </div>
  );
}
