import { FolderKanban, X } from "lucide-react";
import { useEffect, useState } from "react";
import { useTranslate } from "../../../i18n";
import { projectList, setInventory } from "../../../lib/commands";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { Project } from "../../../lib/types";
import type { GovernanceCardProps } from "./AccessCard";
import { busyButton } from "../../../lib/busyButton";

const byName = (a: Project, b: Project) => a.name.localeCompare(b.name, undefined, { sensitivity: "base" });

/** The projects the secret is linked to, linked and unlinked here. */
export function ProjectsCard({ secret, onChanged, onError }: GovernanceCardProps) {
  const t = useTranslate();
  const [projects, setProjects] = useState<Project[] | null>(null);
  const [chosen, setChosen] = useState("");
  const [busy, setBusy] = useState(false);
  const linked = secret.inventory?.project_ids ?? [];

  useEffect(() => {
    let current = true;
    projectList().then(
      (list) => {
        if (current) setProjects(list);
      },
      () => {
        if (current) setProjects([]);
      },
    );
    return () => {
      current = false;
    };
  }, []);

  const change = async (patch: { add_project_ids: string[] } | { remove_project_ids: string[] }) => {
    setBusy(true);
    onError(null);
    try {
      await setInventory({ name: secret.name, patch });
      await onChanged();
    } catch (error) {
      onError(secretErrorText(error));
    } finally {
      setBusy(false);
    }
  };

  const find = (id: string) => projects?.find((p) => p.id.toLowerCase() === id.toLowerCase());
  const offered = (projects ?? [])
    .filter((p) => p.status === "active" && !linked.some((id) => id.toLowerCase() === p.id.toLowerCase()))
    .sort(byName);

  return (
    <section className="card flex flex-col gap-3 p-4" data-card="projects">
      <h3 className="text-sm font-semibold">{t("governance.projectsCard.title")}</h3>
      {linked.length === 0 ? (
        <p className="text-sm text-paper-dim">{t("governance.projectsCard.empty")}</p>
      ) : (
        <div className="flex flex-wrap gap-1">
          {linked.map((id) => {
            const project = find(id);
            const label = project?.name ?? t("governance.projectsCard.unknown");
            return (
              <span key={id} className="tag-chip" title={project ? undefined : id}>
                <FolderKanban size={12} aria-hidden="true" /> {label}
                {project?.status === "archived" && <> · {t("governance.projects.archived")}</>}
                <button
                  type="button"
                  title={t("governance.projectsCard.unlink", { name: label })}
                  aria-label={t("governance.projectsCard.unlink", { name: label })}
                  {...busyButton(busy)}
                  onClick={() => void change({ remove_project_ids: [id] })}
                >
                  <X size={10} aria-hidden="true" />
                </button>
              </span>
            );
          })}
        </div>
      )}
      {projects !== null &&
        (offered.length === 0 ? (
          <p className="text-xs text-paper-faint">{t("governance.projectsCard.noneAvailable")}</p>
        ) : (
          <div className="flex gap-2">
            <select
              className="field-control flex-1"
              aria-label={t("governance.projectsCard.pick")}
              value={chosen}
              onChange={(event) => setChosen(event.target.value)}
            >
              <option value="">{t("governance.projectsCard.pick")}</option>
              {offered.map((p) => (
                <option key={p.id} value={p.id}>
                  {p.name}
                </option>
              ))}
            </select>
            <button
              type="button"
              className="btn-secondary"
              {...busyButton(busy, chosen === "")}
              onClick={() => {
                const id = chosen;
                setChosen("");
                void change({ add_project_ids: [id] });
              }}
            >
              {t("governance.projectsCard.link")}
            </button>
          </div>
        ))}
    </section>
  );
}
