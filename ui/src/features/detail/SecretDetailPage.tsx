import { ArrowLeft, Plus } from "lucide-react";
import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { useLocation, useNavigate, useParams, useSearchParams } from "react-router";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { ConfirmDialog } from "../../components/dialog";
import { SkeletonRows } from "../../components/SkeletonRows";
import { useTranslate } from "../../i18n";
import { useFocusPlan } from "../../lib/focusKeeper";
import { entryControl } from "../../lib/screenEntry";
import { duplicateSecret, softDeleteSecret, updateSecretMetadata } from "../../lib/commands";
import { forgetFavorite, toggleFavorite, useFavorites } from "../../lib/favorites";
import { leaveWhenFree } from "../../lib/leaving";
import { useRevealCopy } from "../../lib/revealCopy";
import { secretErrorText } from "../../lib/secretErrorText";
import { toast } from "../../lib/toast";
import { duplicateName } from "./detailModel";
import { ChangedElsewhereNotice } from "./ChangedElsewhereNotice";
import { FieldsCard } from "./fields/FieldsCard";
import { AccessCard } from "./governance/AccessCard";
import { ActivityTimeline } from "./governance/ActivityTimeline";
import { ClassificationCard } from "./governance/ClassificationCard";
import { MetadataCard } from "./governance/MetadataCard";
import { ProjectsCard } from "./governance/ProjectsCard";
import { RelatedSecrets } from "./governance/RelatedSecrets";
import { DeploymentMap } from "./inventory/DeploymentMap";
import { InventoryCard } from "./inventory/InventoryCard";
import { InventoryEditor } from "./inventory/InventoryEditor";
import { inventoryIsEmpty } from "./inventory/inventoryModel";
import { SecretHeader } from "./SecretHeader";
import { useSecretPage } from "./useSecretPage";

/** The full page of one secret, at `/secrets/:name`. */
export function SecretDetailPage() {
  const t = useTranslate();
  const name = useParams().name ?? "";
  const [search] = useSearchParams();
  const location = useLocation();
  const navigate = useNavigate();
  const { described, all, loadError, reload, key, changedElsewhere } = useSecretPage(name);
  const [actionError, setActionError] = useState<string | null>(null);
  const [editing, setEditing] = useState(false);
  const [askDelete, setAskDelete] = useState(false);
  const [editorOpen, setEditorOpen] = useState(false);
  const rc = useRevealCopy(setActionError);
  const favorites = useFavorites();
  const onChanged = useCallback(() => void reload(), [reload]);
  // Another secret's page (the copy a duplicate made) reuses this screen: a focus lost with the
  // secret shown before goes to the screen's entry control, as on arriving at a screen.
  const shownName = useRef(name);
  useLayoutEffect(() => {
    shownName.current = name;
  });
  const screenRef = useFocusPlan<HTMLElement>((focused) => {
    const before = shownName.current;
    const screen = focused.closest("[data-screen]");
    return [() => (screen !== null && shownName.current !== before ? entryControl(screen) : null)];
  });

  const back = () => {
    // Reached from inside the app: go back to where the user was; opened directly: to the list.
    // Unsaved edits are asked about before the step back, which the router can not hold.
    if (location.key !== "default") leaveWhenFree(() => void navigate(-1));
    else void navigate("/secrets");
  };

  const secret = described?.secret ?? null;

  // Unsaved edits are asked about before the copy is made: the copy opens in their place.
  const duplicate = () => leaveWhenFree(() => void makeCopy());
  const makeCopy = async () => {
    if (!secret) return;
    setActionError(null);
    try {
      const copy = await duplicateSecret({ name: secret.name, newName: duplicateName(secret.name, all.map((s) => s.name)) });
      toast.success(t("model.duplicate.done", { name: copy.name }));
      void navigate(`/secrets/${encodeURIComponent(copy.name)}`);
    } catch (error) {
      setActionError(secretErrorText(error));
    }
  };

  const remove = async () => {
    setAskDelete(false);
    if (!secret) return;
    setActionError(null);
    try {
      await softDeleteSecret({ name: secret.name });
      forgetFavorite(secret.name);
      void navigate("/secrets");
    } catch (error) {
      setActionError(secretErrorText(error));
    }
  };

  const changeTags = async (change: { add?: string[]; remove?: string[] }) => {
    if (!secret) return;
    setActionError(null);
    try {
      await updateSecretMetadata({ name: secret.name, ...change });
      await reload();
    } catch (error) {
      setActionError(secretErrorText(error));
    }
  };
  const addTag = (text: string) => {
    const tag = text.trim().toLowerCase();
    if (tag !== "") void changeTags({ add: [tag] });
  };

  return (
    <main ref={screenRef} data-screen="SecretDetailPage" className="secret-detail-page flex h-full flex-col gap-4">
      <div className="flex items-center justify-between gap-2">
        <button type="button" className="btn-secondary self-start" onClick={back}>
          <ArrowLeft size={14} aria-hidden="true" />
          {t("secrets.detail.back")}
        </button>
        {secret && (
          <button
            type="button"
            className={editing ? "btn-primary" : "btn-secondary"}
            aria-pressed={editing}
            onClick={() => setEditing((was) => !was)}
          >
            {editing ? t("secrets.detail.done") : t("secrets.detail.edit")}
          </button>
        )}
      </div>
      {loadError !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad" data-error="load">
          {loadError}
        </div>
      )}
      {actionError !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad" data-error="action">
          {actionError}
        </div>
      )}
      {!described && loadError === null && <SkeletonRows rows={4} />}
      {described && secret && (
        <div className="secret-detail-scroll flex flex-col gap-4">
          <div className="card flex flex-col gap-4 p-4">
            <SecretHeader
              secret={secret}
              favorite={favorites.has(secret.name)}
              onToggleFavorite={() => void toggleFavorite(secret.name)}
              onDelete={() => setAskDelete(true)}
              onDuplicate={duplicate}
              headingLevel={1}
            />
            <ChangedElsewhereNotice change={changedElsewhere} name={secret.name} />
            <FieldsCard
              key={key}
              secret={secret}
              reveal={rc}
              onChanged={onChanged}
              onError={setActionError}
              initialAddField={search.get("addField")}
            />
          </div>
          <AccessCard secret={secret} onChanged={reload} onError={setActionError} />
          <h2 className="text-sm font-semibold text-paper">{t("secrets.detail.organisation")}</h2>
          <div className="grid gap-4 md:grid-cols-2">
            <ClassificationCard secret={secret} onAddTag={addTag} onRemoveTag={(tag) => void changeTags({ remove: [tag] })} />
            <InventoryCard secret={secret} {...(editing ? { onEdit: () => setEditorOpen(true) } : {})} />
            <ProjectsCard secret={secret} onChanged={reload} onError={setActionError} />
          </div>
          {(editing || (secret.inventory?.usages?.length ?? 0) > 0) && <DeploymentMap secret={secret} />}
          {!editing && inventoryIsEmpty(secret.inventory) && (
            <button type="button" className="btn-ghost justify-center rounded-md border border-dashed border-ink-600 px-3 py-3 text-sm" onClick={() => setEditing(true)}>
              <Plus size={14} aria-hidden="true" /> {t("secrets.detail.addDetails")}
            </button>
          )}
          {editing && <MetadataCard secret={secret} onChanged={reload} onError={setActionError} />}
          <ActivityTimeline name={secret.name} stats={described.stats} />
          <RelatedSecrets secret={secret} all={all} />
          <InventoryEditor
            open={editorOpen}
            secret={secret}
            all={all}
            onClose={() => setEditorOpen(false)}
            onSaved={() => {
              setEditorOpen(false);
              void reload();
            }}
          />
        </div>
      )}
      <ConfirmDialog
        open={askDelete}
        destructive
        title={t("secrets.delete.title")}
        body={
          <>
            {t("secrets.delete.bodyPre")} “{name}” {t("secrets.delete.bodyPost")}
          </>
        }
        confirmLabel={t("secrets.delete.confirm")}
        onConfirm={() => void remove()}
        onCancel={() => setAskDelete(false)}
      />
      <CaptureOverrideDialog
        copy={{
          pendingCaptureOverride: rc.pendingCaptureOverride,
          confirmCaptureOverride: rc.onConfirmCaptureOverride,
          cancelCaptureOverride: rc.cancelCaptureOverride,
        }}
      />
    </main>
  );
}
