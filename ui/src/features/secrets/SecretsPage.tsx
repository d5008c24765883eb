import { Plus, Search, X } from "lucide-react";
import { Fragment, useEffect, useRef, useState, type ComponentType, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { useLocation } from "react-router";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { ConfirmDialog } from "../../components/dialog";
import { RefreshButton } from "../../components/RefreshButton";
import { useTranslate } from "../../i18n";
import { pendingRevealRequests, revealRequestDismiss } from "../../lib/commands";
import { firstFocusable, useFocusPlan, type FocusTarget } from "../../lib/focusKeeper";
import { entryControl } from "../../lib/screenEntry";
import { useSequencedPolling } from "../../lib/polling";
import type { RevealCopy } from "../../lib/revealCopy";
import type { PendingReveal, SecretMeta, SpaceWithMembers } from "../../lib/types";
import type { ChangedElsewhere } from "../../lib/changedElsewhere";
import { SecretsRail } from "./rail/SecretsRail";
import { SecretList } from "./SecretList";
import { rowButton, secretRowFocusPlan } from "./secretRowFocus";
import { SEARCH_INPUT_ID, useWorkspaceKeys } from "./useWorkspaceKeys";
import { useSecretsView } from "./view/context";
import { byFrequency, distinctSorted } from "./view/derive";
import { SecretsViewProvider } from "./view/SecretsViewProvider";

export const REVEAL_REQUEST_INTERVAL_MS = 5_000;
export const HEADER_SEARCH_SLOT = "app-header-search-slot";
export const SIDEBAR_SLOT = "app-sidebar-secrets-slot";

/** What the add dialog is given when it opens. */
export interface AddSecretDialogProps {
  existingNames: string[];
  providers: string[];
  storedSpaces: SpaceWithMembers[];
  defaultSpaceId: string | null;
  clients: string[];
  projects: string[];
  onClose: () => void;
  onAdded: () => void;
}

/** The workspace's list, reload, delete question, error card and reveal hook, for the detail pane. */
export interface DetailPaneHost {
  secrets: readonly SecretMeta[] | null;
  reveal: RevealCopy;
  reload: () => Promise<void>;
  setActive: (name: string) => void;
  requestDelete: (name: string) => void;
  setActionError: (text: string | null) => void;
  /** What another client did to the secret while it was shown (renamed, deleted), if anything. */
  changedElsewhere: ChangedElsewhere | null;
}

export interface SecretsPageProps {
  /** The add dialog, mounted while open. */
  addDialog?: ComponentType<AddSecretDialogProps>;
  /** The detail pane of the active secret, given what the workspace lends it. */
  detailPane?: (active: SecretMeta, host: DetailPaneHost) => ReactNode;
}

function SecretSearchBox() {
  const t = useTranslate();
  const { view, dispatch } = useSecretsView();
  return (
    <div className="secrets-search secrets-search-top">
      <Search size={14} aria-hidden="true" className="text-paper-faint" />
      <input
        id={SEARCH_INPUT_ID}
        type="search"
        className="quick-search-input"
        placeholder={t("secrets.search.placeholder")}
        aria-label={t("secrets.search.placeholder")}
        value={view.query}
        onChange={(event) => dispatch({ type: "setQuery", query: event.target.value })}
      />
      {view.query !== "" && (
        <button
          type="button"
          className="btn-icon"
          title={t("secrets.search.clearTitle")}
          aria-label={t("secrets.search.clearTitle")}
          onClick={() => dispatch({ type: "setQuery", query: "" })}
        >
          <X size={14} aria-hidden="true" />
        </button>
      )}
    </div>
  );
}

/**
 * A request's buttons go with its row: Show leaves the focus on the row of the secret it made
 * active; Dismiss on the next request, else the previous, else the screen's entry control.
 */
function requestFocusPlan(focused: Element): FocusTarget[] {
  const row = focused.closest(".reveal-request-row");
  if (row === null) return [];
  const shown = focused.getAttribute("data-shows");
  const next = row.nextElementSibling;
  const previous = row.previousElementSibling;
  const first = (element: Element | null) => (element?.isConnected ? firstFocusable(element) : null);
  const screen = row.closest("[data-screen]");
  return [
    () => (shown === null ? null : rowButton(shown)),
    () => first(next),
    () => first(previous),
    () => (screen === null ? null : entryControl(screen)),
  ];
}

function RevealRequestBanner() {
  const t = useTranslate();
  const { dispatch, revealPrimary } = useSecretsView();
  const [requests, setRequests] = useState<PendingReveal[]>([]);
  const bannerRef = useFocusPlan<HTMLDivElement>(requestFocusPlan);
  // A failed poll keeps the last rows; the next one tries again.
  useSequencedPolling(pendingRevealRequests, setRequests, REVEAL_REQUEST_INTERVAL_MS);
  if (requests.length === 0) return null;
  const drop = (request: PendingReveal) => {
    setRequests((rows) => rows.filter((row) => row.id !== request.id));
    revealRequestDismiss({ requestId: request.id }).catch(() => {});
  };
  return (
    <div ref={bannerRef} className="reveal-request-banner" role="region">
      {requests.map((request) => (
        <div key={request.id} className="reveal-request-row">
          <div className="min-w-0 flex-1">
            <div className="text-sm">{t("secrets.revealRequest.line", { name: request.name })}</div>
            <div className="truncate text-xs text-paper-dim" title={request.reason}>
              {request.reason}
            </div>
          </div>
          <button
            type="button"
            className="btn-primary"
            data-shows={request.name}
            onClick={() => {
              dispatch({ type: "setActive", name: request.name });
              drop(request);
              void revealPrimary(request.name);
            }}
          >
            {t("secrets.revealRequest.show")}
          </button>
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={() => drop(request)}>
            {t("secrets.revealRequest.dismiss")}
          </button>
        </div>
      ))}
    </div>
  );
}

/** The element with `id`, looked up once after mount. */
function useSlot(id: string): HTMLElement | null | undefined {
  const [slot, setSlot] = useState<HTMLElement | null | undefined>(undefined);
  useEffect(() => {
    // eslint-disable-next-line react-hooks/set-state-in-effect -- the layout's slot exists only once mounted
    setSlot(document.getElementById(id));
  }, [id]);
  return slot;
}

/** Into the layout's slot when it has one; `inPlace` otherwise. */
function slotted(slot: HTMLElement | null | undefined, children: ReactNode, inPlace: (children: ReactNode) => ReactNode) {
  if (slot === undefined) return null;
  return slot === null ? inPlace(children) : createPortal(children, slot);
}

function SecretsWorkspace({ detailPane }: { detailPane?: SecretsPageProps["detailPane"] }) {
  const view = useSecretsView();
  const { active, activeKey, activeChange, secrets, reload, dispatch, requestDelete, setActionError } = view;
  const host: DetailPaneHost = {
    secrets,
    reveal: view,
    reload,
    setActive: (name) => dispatch({ type: "setActive", name }),
    requestDelete,
    setActionError,
    changedElsewhere: activeChange,
  };
  const searchSlot = useSlot(HEADER_SEARCH_SLOT);
  const railSlot = useSlot(SIDEBAR_SLOT);
  useWorkspaceKeys();
  // The focus lost with a closed detail pane goes back to the row the pane belonged to; lost with
  // a row that went, to its neighbour. The rows' order is read when a control takes the focus.
  const shown = useRef(view.visibleNames);
  useEffect(() => {
    shown.current = view.visibleNames;
  });
  const workspaceRef = useFocusPlan<HTMLDivElement>((focused) => secretRowFocusPlan(focused, shown.current));
  const workspace = (
    <div ref={workspaceRef} className="secrets-workspace" data-detail={active ? "" : undefined}>
      <SecretList />
      {active && (
        <div className="secret-detail" data-detail-pane={active.name}>
          {/* Keyed by the secret shown, which a rename made elsewhere does not change. */}
          <Fragment key={activeKey}>{detailPane?.(active, host)}</Fragment>
        </div>
      )}
    </div>
  );
  return (
    <>
      {slotted(searchSlot, <SecretSearchBox />, (box) => box)}
      {railSlot === null ? (
        // Without the layout's sidebar the rail keeps a column of its own beside the list.
        <div className="flex min-h-0 flex-1 gap-4">
          <div className="w-60 shrink-0 overflow-y-auto">
            <SecretsRail />
          </div>
          <div className="flex min-h-0 min-w-0 flex-1 flex-col">{workspace}</div>
        </div>
      ) : (
        <>
          {slotted(railSlot, <SecretsRail />, (rail) => rail)}
          {workspace}
        </>
      )}
    </>
  );
}

function AddDialogMount({ Dialog, onClose }: { Dialog: ComponentType<AddSecretDialogProps>; onClose: () => void }) {
  const { secrets, storedSpaces, view, reload } = useSecretsView();
  const list = secrets ?? [];
  return (
    <Dialog
      existingNames={list.map((s) => s.name)}
      providers={byFrequency(list.map((s) => (s.inventory?.provider ?? "").trim().toLowerCase()))}
      storedSpaces={storedSpaces}
      defaultSpaceId={view.space.startsWith("space:") ? view.space.slice("space:".length) : null}
      clients={distinctSorted(list.map((s) => s.inventory?.client))}
      projects={distinctSorted(list.map((s) => s.inventory?.project))}
      onClose={onClose}
      onAdded={() => void reload()}
    />
  );
}

function SecretsRefreshButton() {
  const t = useTranslate();
  const { reload } = useSecretsView();
  return (
    <RefreshButton
      load={reload}
      className="btn-secondary"
      text={t("common.refresh")}
      busyText={t("secrets.refreshing")}
      title={t("secrets.refresh.title")}
    />
  );
}

function SecretsPageBody({ addDialog, detailPane }: Pick<SecretsPageProps, "addDialog" | "detailPane">) {
  const t = useTranslate();
  const location = useLocation();
  const { error, actionError, pendingDelete, confirmDelete, cancelDelete } = useSecretsView();
  const { pendingCaptureOverride, onConfirmCaptureOverride, cancelCaptureOverride } = useSecretsView();
  const [addOpen, setAddOpen] = useState(false);

  // Each new {newSecret} stamp in the navigation state opens the add dialog once.
  const stamp = (location.state as { newSecret?: unknown } | null)?.newSecret;
  const seenStamp = useRef<unknown>(undefined);
  useEffect(() => {
    if (typeof stamp === "number" && stamp !== seenStamp.current) {
      seenStamp.current = stamp;
      setAddOpen(true);
    }
  }, [stamp]);

  return (
    <main className="secrets-page-shell" data-screen="SecretsPage" data-add-open={addOpen ? "" : undefined}>
      <div className="secrets-hero">
        <div>
          <h1 className="text-xl font-semibold text-paper">{t("secrets.title")}</h1>
          <p className="text-sm text-paper-dim">{t("secrets.subtitle")}</p>
        </div>
        <div className="flex gap-2">
          <SecretsRefreshButton />
          <button type="button" className="btn-primary" onClick={() => setAddOpen(true)}>
            <Plus size={14} aria-hidden="true" />
            {t("secrets.addButton")}
          </button>
        </div>
      </div>
      <RevealRequestBanner />
      {error !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad" data-error="list">
          {error}
        </div>
      )}
      {actionError !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad" data-error="action">
          {actionError}
        </div>
      )}
      <SecretsWorkspace detailPane={detailPane} />
      {addOpen && addDialog && <AddDialogMount Dialog={addDialog} onClose={() => setAddOpen(false)} />}
      <ConfirmDialog
        open={pendingDelete !== null}
        destructive
        title={t("secrets.delete.title")}
        body={
          <>
            {t("secrets.delete.bodyPre")} “{pendingDelete}” {t("secrets.delete.bodyPost")}
          </>
        }
        confirmLabel={t("secrets.delete.confirm")}
        onConfirm={() => void confirmDelete()}
        onCancel={cancelDelete}
      />
      <CaptureOverrideDialog
        copy={{
          pendingCaptureOverride,
          confirmCaptureOverride: onConfirmCaptureOverride,
          cancelCaptureOverride,
        }}
      />
    </main>
  );
}

export function SecretsPage({ addDialog, detailPane }: SecretsPageProps = {}) {
  return (
    <SecretsViewProvider>
      <SecretsPageBody addDialog={addDialog} detailPane={detailPane} />
    </SecretsViewProvider>
  );
}
