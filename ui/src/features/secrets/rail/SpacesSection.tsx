import { ArrowDown, ArrowUp, Box, Building2, Pencil, Plus, Trash2, UserRound } from "lucide-react";
import { useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { useTranslate } from "../../../i18n";
import { spaceDelete } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import { toast } from "../../../lib/toast";
import type { SpaceWithMembers } from "../../../lib/types";
import { useSecretsView } from "../view/context";
import type { SpaceEntry } from "../view/derive";
import { RailAction, RailHint, RailRow, RailSection, useLeavingRowFocus, type RailMenuItem } from "./RailParts";
import { foldedEntries, moveSpace } from "./railModel";
import { SpaceEditor } from "./SpaceEditor";
import { colorOf, colorTokens, iconOf } from "./spaceEditorModel";
import { spaceIconComponents } from "./spaceIcons";

const FOLDED = 8;
const FILTER_ABOVE = 12;

export function SpacesSection() {
  const t = useTranslate();
  const { spaces, storedSpaces, view, dispatch, reloadSpaces, secrets } = useSecretsView();
  const [expanded, setExpanded] = useState(false);
  const [filter, setFilter] = useState("");
  const [busy, setBusy] = useState(false);
  const [editing, setEditing] = useState<{ space: SpaceWithMembers | null } | null>(null);
  const [deleting, setDeleting] = useState<SpaceWithMembers | null>(null);
  const leaving = useLeavingRowFocus();

  const labelOf = (entry: SpaceEntry) =>
    entry.id === "all"
      ? t("secrets.workspace.space.all")
      : entry.id === "personal"
        ? t("secrets.workspace.space.personal")
        : entry.label;
  const needle = filter.toLowerCase();
  const shown = expanded
    ? spaces.length > FILTER_ABOVE
      ? spaces.filter((entry) => labelOf(entry).toLowerCase().includes(needle))
      : spaces
    : foldedEntries(spaces, view.space, FOLDED);

  const run = async (action: () => Promise<unknown>) => {
    setBusy(true);
    try {
      await action();
    } catch (failure) {
      toast.error(errorText(failure));
    } finally {
      setBusy(false);
      await reloadSpaces();
    }
  };

  const menuOf = (stored: SpaceWithMembers, index: number): RailMenuItem[] => [
    { label: t("create.space.edit"), icon: Pencil, disabled: busy, onSelect: () => setEditing({ space: stored }) },
    {
      label: t("secrets.workspace.spaces.moveUp"),
      icon: ArrowUp,
      disabled: busy || index === 0,
      onSelect: () => void run(() => moveSpace(storedSpaces, stored.space.id, -1)),
    },
    {
      label: t("secrets.workspace.spaces.moveDown"),
      icon: ArrowDown,
      disabled: busy || index === storedSpaces.length - 1,
      onSelect: () => void run(() => moveSpace(storedSpaces, stored.space.id, 1)),
    },
    {
      label: t("secrets.workspace.spaces.delete"),
      icon: Trash2,
      destructive: true,
      disabled: busy,
      onSelect: () => {
        leaving.asked();
        setDeleting(stored);
      },
    },
  ];

  const row = (entry: SpaceEntry) => {
    const index = storedSpaces.findIndex((s) => `space:${s.space.id}` === entry.id);
    const stored = storedSpaces[index];
    let icon;
    let accent: string | undefined;
    if (entry.id === "all") icon = <Box size={14} />;
    else if (entry.id === "personal") icon = <UserRound size={14} />;
    else if (stored) {
      const Icon = spaceIconComponents[iconOf(stored.space.icon)];
      icon = <Icon size={14} />;
      accent = colorTokens[colorOf(stored.space.color)];
    } else icon = <Building2 size={14} />;
    const label = labelOf(entry);
    return (
      <RailRow
        key={entry.id}
        active={view.space === entry.id}
        onClick={() => dispatch({ type: "setSpace", space: entry.id })}
        icon={icon}
        accent={accent}
        label={label}
        tooltip={stored?.space.confidential ? `${label} · ${t("secrets.workspace.spaces.confidential")}` : undefined}
        dot={stored ? colorTokens[colorOf(stored.space.color)] : undefined}
        count={entry.count}
        menu={stored ? menuOf(stored, index) : undefined}
        menuLabel={t("rail.spaces.actions")}
      />
    );
  };

  return (
    <RailSection
      id="spaces"
      title={t("secrets.workspace.spaces.title")}
      count={spaces.length}
      action={<RailAction label={t("secrets.workspace.spaces.new")} icon={Plus} onClick={() => setEditing({ space: null })} />}
    >
      {expanded && spaces.length > FILTER_ABOVE && (
        <div className="rail-filter">
          <input
            type="search"
            aria-label={t("rail.spaces.filterPlaceholder")}
            placeholder={t("rail.spaces.filterPlaceholder")}
            value={filter}
            onChange={(e) => setFilter(e.target.value)}
          />
        </div>
      )}
      {shown.map(row)}
      {expanded && shown.length === 0 && <p className="rail-hint">{t("rail.spaces.noMatch")}</p>}
      {spaces.length > FOLDED && (
        <button
          type="button"
          className="rail-more"
          onClick={() => {
            setExpanded((e) => !e);
            setFilter("");
          }}
        >
          {expanded ? t("rail.showFewer") : t("rail.showAll", { count: spaces.length })}
        </button>
      )}
      {storedSpaces.length === 0 &&
        (spaces.length > 2 ? (
          <RailHint>{t("rail.spaces.derivedHint")}</RailHint>
        ) : (
          <RailHint title={t("secrets.workspace.spaces.emptyTitle")}>{t("secrets.workspace.spaces.emptyBody")}</RailHint>
        ))}
      {editing && (
        <SpaceEditor
          space={editing.space}
          secretNames={(secrets ?? []).map((s) => s.name)}
          onClose={() => setEditing(null)}
          onCreated={() => void reloadSpaces()}
          onSaved={(saved, isNew) => {
            setEditing(null);
            void reloadSpaces();
            if (isNew) dispatch({ type: "setSpace", space: `space:${saved.id}` });
          }}
        />
      )}
      <ConfirmDialog
        open={deleting !== null}
        destructive
        title={t("create.space.deleteTitle")}
        body={t("create.space.deleteBody", { name: deleting?.space.name ?? "" })}
        confirmLabel={t("secrets.workspace.spaces.deleteConfirm")}
        returnFocus={leaving.returnFocus}
        onCancel={() => setDeleting(null)}
        onConfirm={() => {
          leaving.confirmed();
          const target = deleting;
          setDeleting(null);
          if (!target) return;
          void run(async () => {
            await spaceDelete({ id: target.space.id });
            if (view.space === `space:${target.space.id}`) dispatch({ type: "setSpace", space: "all" });
          });
        }}
      />
    </RailSection>
  );
}
