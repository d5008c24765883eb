import { CircleDot, FolderGit2, Hash, Layers, List, Lock, Moon, Server, Shapes, Star, TriangleAlert, Building2, type LucideIcon } from "lucide-react";
import { useMemo } from "react";
import { useTranslate } from "../../../i18n";
import { useSecretsView } from "../view/context";
import { groupAxes, smartViews, type GroupAxis, type SmartView } from "../view/viewState";
import { ProjectsSection } from "./ProjectsSection";
import { RailRow, RailSection } from "./RailParts";
import { SpacesSection } from "./SpacesSection";

const smartLook: Record<SmartView, { icon: LucideIcon; color: string }> = {
  rotation_overdue: { icon: TriangleAlert, color: "var(--color-bad)" },
  production: { icon: CircleDot, color: "var(--color-warn)" },
  protected: { icon: Lock, color: "var(--color-accent)" },
  unused_90d: { icon: Moon, color: "var(--color-paper-faint)" },
  untagged: { icon: Hash, color: "var(--color-paper-faint)" },
};

const axisIcons: Record<GroupAxis, LucideIcon> = {
  kind: Shapes,
  client: Building2,
  provider: Server,
  project: FolderGit2,
  environment: Layers,
  none: List,
};

function FavoritesSection() {
  const t = useTranslate();
  const { favorites, secrets, view, dispatch } = useSecretsView();
  const names = useMemo(() => {
    const listed = new Set((secrets ?? []).map((s) => s.name));
    return [...favorites].filter((name) => listed.has(name)).sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  }, [favorites, secrets]);
  if (names.length === 0) return null;
  return (
    <RailSection id="favorites" title={t("secrets.workspace.favorites.title")} count={names.length}>
      {names.map((name) => (
        <RailRow
          key={name}
          active={view.activeName === name}
          onClick={() => dispatch({ type: "setActive", name })}
          icon={<Star size={14} className="fill-warn text-warn" />}
          label={name}
          mono
        />
      ))}
    </RailSection>
  );
}

function SmartSection() {
  const t = useTranslate();
  const { smartCounts, view, dispatch } = useSecretsView();
  return (
    <RailSection id="smart" title={t("secrets.workspace.smart.title")}>
      {smartViews.map((smart) => {
        const { icon: Icon, color } = smartLook[smart];
        return (
          <RailRow
            key={smart}
            active={view.smartView === smart}
            onClick={() => dispatch({ type: "setSmartView", view: view.smartView === smart ? null : smart })}
            icon={<Icon size={14} />}
            accent={color}
            label={t(`secrets.workspace.smart.${smart}`)}
            count={smartCounts[smart]}
          />
        );
      })}
    </RailSection>
  );
}

function GroupBySection() {
  const t = useTranslate();
  const { view, dispatch } = useSecretsView();
  return (
    <RailSection id="groupBy" title={t("secrets.workspace.groupBy.title")}>
      <div className="rail-choice-grid" role="radiogroup" aria-label={t("secrets.workspace.groupBy.title")}>
        {groupAxes.map((axis) => {
          const Icon = axisIcons[axis];
          return (
            <button
              key={axis}
              type="button"
              role="radio"
              aria-checked={view.groupBy === axis}
              className="rail-choice"
              data-active={view.groupBy === axis ? "" : undefined}
              onClick={() => dispatch({ type: "setGroupBy", axis })}
            >
              <Icon size={13} aria-hidden="true" />
              {t(`secrets.workspace.groupBy.${axis}`)}
            </button>
          );
        })}
      </div>
    </RailSection>
  );
}

export function SecretsRail() {
  const t = useTranslate();
  return (
    <nav className="secrets-rail" aria-label={t("a11y.secretsNav")}>
      <SpacesSection />
      <FavoritesSection />
      <SmartSection />
      <ProjectsSection />
      <GroupBySection />
    </nav>
  );
}
