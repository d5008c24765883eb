import { Archive, ArchiveRestore, FilterX, FolderGit2, Pencil, Plus, Trash2 } from "lucide-react";
import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { ConfirmDialog, ModalDialog } from "../../../components/dialog";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { projectCreate, projectDelete, projectList, projectUpdate } from "../../../lib/commands";
import { isLockedError } from "../../../lib/errors";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { Project } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { useSecretsView } from "../view/context";
import { compareText } from "../view/derive";
import { RailAction, RailHint, RailRow, RailSection, useLeavingRowFocus, type RailMenuItem } from "./RailParts";

export const PROJECT_NAME_MAX = 120;

function ProjectNameDialog({
  initial,
  renaming,
  onCancel,
  onSubmit,
}: {
  initial: string;
  renaming: boolean;
  onCancel: () => void;
  onSubmit: (name: string) => void;
}) {
  const t = useTranslate();
  const titleId = useId();
  const [name, setName] = useState(initial);
  const [blank, setBlank] = useState(false);
  // A name typed but not saved holds every way out of the dialog but its own Cancel.
  const hold = useLeaveHold(name !== initial, onCancel);
  return (
    <ModalDialog open onClose={() => hold.leave(onCancel)} titleId={titleId}>
      <form
        className="flex w-full max-w-[26rem] flex-col gap-3 p-5"
        onBlur={hold.onBlur}
        onSubmit={(event) => {
          event.preventDefault();
          if (name.trim() === "") setBlank(true);
          else onSubmit(name.trim());
        }}
      >
        <h2 id={titleId} className="text-base font-semibold text-paper">
          {renaming ? t("governance.projects.renameTitle") : t("governance.projects.createTitle")}
        </h2>
        <label className="field-label">
          <span className="field-label-text">{t("governance.projects.nameLabel")}</span>
          <input
            className="field-control"
            autoFocus
            maxLength={PROJECT_NAME_MAX}
            placeholder={t("governance.projects.namePlaceholder")}
            value={name}
            onChange={(e) => {
              setName(e.target.value);
              setBlank(false);
            }}
          />
          {blank && <span className="field-error">{t("governance.projects.nameRequired")}</span>}
        </label>
        <LeaveQuestion hold={hold} />
        <div className="mt-2 flex justify-end gap-2">
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onCancel}>
            {t("common.cancel")}
          </button>
          <button type="submit" className="btn-primary">
            {renaming ? t("common.save") : t("governance.projects.create")}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}

type Asking = { kind: "archive" | "delete"; project: Project } | null;
type Naming = { project: Project | null } | null;

export function ProjectsSection() {
  const t = useTranslate();
  const { secrets, view, dispatch, setActionError } = useSecretsView();
  const [projects, setProjects] = useState<Project[]>([]);
  // "pending" until the first answer; a vault locked before any answer hides the section.
  const [status, setStatus] = useState<"pending" | "loaded" | "failed" | "locked">("pending");
  const [showArchived, setShowArchived] = useState(false);
  const [busy, setBusy] = useState(false);
  const [asking, setAsking] = useState<Asking>(null);
  const leaving = useLeavingRowFocus();
  // An archived project stays in the list only while archived ones are shown.
  const ask = (next: NonNullable<Asking>) => {
    leaving.asked(next.kind === "delete" || !showArchived);
    setAsking(next);
  };
  const [naming, setNaming] = useState<Naming>(null);

  const load = useCallback(async () => {
    try {
      const list = await projectList();
      setProjects(list);
      setStatus("loaded");
    } catch (failure) {
      // Refused as locked, what is shown stays (and a dialog open over it); before any answer the section stays hidden.
      if (isLockedError(failure)) {
        setStatus((previous) => (previous === "pending" ? "locked" : previous));
        return;
      }
      setProjects([]);
      setStatus("failed");
    }
  }, []);

  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- state is set when the reply arrives
    void load();
  }, [secrets, load]);

  // A filter naming a project that is not there (an old link, a deleted project) is dropped.
  const loaded = status === "loaded";
  useEffect(() => {
    if (loaded && view.projectId !== null && !projects.some((p) => p.id === view.projectId)) {
      dispatch({ type: "setProject", projectId: null });
    }
  }, [loaded, projects, view.projectId, dispatch]);

  const counts = useMemo(() => {
    const map = new Map<string, number>();
    for (const secret of secrets ?? []) {
      for (const id of new Set((secret.inventory?.project_ids ?? []).map((p) => p.trim().toLowerCase()))) {
        map.set(id, (map.get(id) ?? 0) + 1);
      }
    }
    return map;
  }, [secrets]);

  // A name the vault refused as locked is sent again after the unlock: its dialog is gone by then.
  const refusedNaming = useRef<(() => Promise<unknown>) | null>(null);
  const afterUnlock = useSavesAfterUnlock({
    naming: () => {
      const action = refusedNaming.current;
      refusedNaming.current = null;
      if (action !== null) void run(action, true);
    },
  });

  const run = async (action: () => Promise<unknown>, naming = false) => {
    setActionError(null);
    setBusy(true);
    try {
      await action();
    } catch (failure) {
      if (naming && afterUnlock.refused("naming", failure)) refusedNaming.current = action;
      setActionError(secretErrorText(failure));
    } finally {
      setBusy(false);
      await load();
    }
  };

  if (status === "locked") return null;
  const archivedCount = projects.filter((p) => p.status === "archived").length;
  const shown = projects
    .filter((p) => p.status === "active" || showArchived || p.id === view.projectId)
    .sort((a, b) => compareText(a.name, b.name));

  const menuOf = (project: Project): RailMenuItem[] => [
    { label: t("governance.projects.rename"), icon: Pencil, disabled: busy, onSelect: () => setNaming({ project }) },
    project.status === "archived"
      ? {
          label: t("governance.projects.unarchive"),
          icon: ArchiveRestore,
          disabled: busy,
          onSelect: () => void run(() => projectUpdate({ id: project.id, patch: { status: "active" } })),
        }
      : { label: t("governance.projects.archive"), icon: Archive, disabled: busy, onSelect: () => ask({ kind: "archive", project }) },
    {
      label: t("governance.projects.delete"),
      icon: Trash2,
      destructive: true,
      disabled: busy,
      onSelect: () => ask({ kind: "delete", project }),
    },
  ];

  return (
    <RailSection
      id="projects"
      title={t("governance.projects.title")}
      count={shown.length}
      action={
        <>
          {view.projectId !== null && (
            <RailAction
              label={t("governance.projects.clearFilter")}
              icon={FilterX}
              onClick={() => dispatch({ type: "setProject", projectId: null })}
            />
          )}
          <RailAction label={t("governance.projects.new")} icon={Plus} busy={busy} onClick={() => setNaming({ project: null })} />
        </>
      }
    >
      {shown.map((project) => {
        const archived = project.status === "archived";
        return (
          <RailRow
            key={project.id}
            active={view.projectId === project.id}
            dim={archived}
            onClick={() =>
              dispatch({ type: "setProject", projectId: view.projectId === project.id ? null : project.id })
            }
            icon={<FolderGit2 size={14} />}
            label={
              <>
                {project.name}
                {archived && <span className="rail-row-tag">{t("governance.projects.archived")}</span>}
              </>
            }
            tooltip={project.confidential ? `${project.name} · ${t("governance.projects.confidential")}` : project.name}
            count={counts.get(project.id.trim().toLowerCase()) ?? 0}
            menu={menuOf(project)}
            menuLabel={t("rail.projects.actions")}
          />
        );
      })}
      {projects.length === 0 && (
        <RailHint title={t("governance.projects.emptyTitle")}>{t("governance.projects.emptyBody")}</RailHint>
      )}
      {archivedCount > 0 && (
        <button type="button" className="rail-more" onClick={() => setShowArchived((s) => !s)}>
          {showArchived ? t("governance.projects.hideArchived") : `${t("governance.projects.showArchived")} (${archivedCount})`}
        </button>
      )}
      {naming && (
        <ProjectNameDialog
          initial={naming.project?.name ?? ""}
          renaming={naming.project !== null}
          onCancel={() => setNaming(null)}
          onSubmit={(name) => {
            const project = naming.project;
            setNaming(null);
            if (project === null) void run(() => projectCreate({ draft: { name } }), true);
            else if (name !== project.name.trim()) void run(() => projectUpdate({ id: project.id, patch: { name } }), true);
          }}
        />
      )}
      <ConfirmDialog
        open={asking !== null}
        destructive={asking?.kind === "delete"}
        title={
          asking?.kind === "delete"
            ? t("governance.projects.deleteTitle", { name: asking.project.name })
            : t("governance.projects.archiveTitle", { name: asking?.project.name ?? "" })
        }
        body={asking?.kind === "delete" ? t("governance.projects.deleteBody") : t("governance.projects.archiveBody")}
        confirmLabel={asking?.kind === "delete" ? t("governance.projects.deleteConfirm") : t("governance.projects.archiveConfirm")}
        returnFocus={leaving.returnFocus}
        onCancel={() => setAsking(null)}
        onConfirm={() => {
          leaving.confirmed();
          const asked = asking;
          setAsking(null);
          if (!asked) return;
          if (asked.kind === "archive") {
            void run(() => projectUpdate({ id: asked.project.id, patch: { status: "archived" } }));
          } else {
            void run(async () => {
              await projectDelete({ id: asked.project.id });
              if (view.projectId === asked.project.id) dispatch({ type: "setProject", projectId: null });
            });
          }
        }}
      />
    </RailSection>
  );
}
