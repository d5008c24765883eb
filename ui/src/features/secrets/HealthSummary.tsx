import { useMemo } from "react";
import { Link } from "react-router";
import { useTranslate } from "../../i18n";
import { inSpace } from "./view/derive";
import { compiledPresets } from "./view/healthPresets";
import { useSecretsView } from "./view/context";
import { matchesCompiled } from "../../lib/query";

/** Preset queries counted over the selected space only. */
export function HealthSummary() {
  const t = useTranslate();
  const { secrets, view, spaceMembers, spaces, now } = useSecretsView();
  const counts = useMemo(() => {
    const inView = (secrets ?? []).filter((s) => inSpace(s, view.space, spaceMembers));
    return compiledPresets.map((preset) => ({
      ...preset,
      count: inView.filter((s) => preset.compiled === null || matchesCompiled(s, preset.compiled, now)).length,
    }));
  }, [secrets, view.space, spaceMembers, now]);
  const shown = counts.filter((preset) => preset.count > 0);
  const space = spaces.find((entry) => entry.id === view.space);
  const spaceLabel =
    view.space === "all"
      ? null
      : view.space === "personal"
        ? t("secrets.workspace.space.personal")
        : (space?.label ?? null);
  return (
    <div className="card mb-3 p-3" data-testid="health-summary">
      <div className="mb-2 flex items-baseline gap-2 text-sm font-semibold text-paper">
        {t("secrets.health.title")}
        {spaceLabel !== null && <span className="text-xs font-normal text-paper-faint">{spaceLabel}</span>}
      </div>
      {shown.length === 0 ? (
        <p className="text-xs text-paper-dim">{t("secrets.health.clean")}</p>
      ) : (
        <div className="flex flex-wrap gap-1.5">
          {shown.map((preset) => (
            <Link key={preset.section} to={`/health#${preset.section}`} className="tag-chip" title={preset.query}>
              <strong>{preset.count}</strong> {t(preset.key)}
            </Link>
          ))}
        </div>
      )}
      <p className="mt-2 text-[0.6875rem] text-paper-faint">{t("secrets.health.hint")}</p>
    </div>
  );
}
