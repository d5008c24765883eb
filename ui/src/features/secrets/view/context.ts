import { createContext, useContext, type Dispatch } from "react";
import type { RevealCopy } from "../../../lib/revealCopy";
import type { SecretMeta, SpaceWithMembers } from "../../../lib/types";
import type { ChangedElsewhere } from "../../../lib/changedElsewhere";
import type { BulkChanges } from "./bulk";
import type { FacetCounts, SecretGroupData, SmartCounts, SpaceEntry } from "./derive";
import type { SecretsView, SecretsViewAction } from "./viewState";

/** The workspace's state, with the members of its reveal hook (whose errors go to `actionError`). */
export interface SecretsViewValue extends RevealCopy {
  /** Shows a secret's main value through the workspace's reveal hook. */
  revealPrimary: (name: string) => Promise<boolean>;
  secrets: SecretMeta[] | null;
  loading: boolean;
  error: string | null;
  /** The list load, which shows nothing; the Refresh button runs it as the user's own refresh. */
  reload: () => Promise<void>;
  actionError: string | null;
  setActionError: (text: string | null) => void;
  view: SecretsView;
  dispatch: Dispatch<SecretsViewAction>;
  spaces: SpaceEntry[];
  storedSpaces: SpaceWithMembers[];
  spaceMembers: ReadonlySet<string> | null;
  reloadSpaces: () => Promise<void>;
  groups: SecretGroupData[];
  smartCounts: SmartCounts;
  facets: FacetCounts;
  visibleCount: number;
  totalCount: number;
  visibleNames: string[];
  isNarrow: boolean;
  active: SecretMeta | null;
  /** The key of the active secret's pane: it stays when another client renames the secret. */
  activeKey: string | null;
  /** What another client did to the active secret while it was shown, when it did. */
  activeChange: ChangedElsewhere | null;
  favorites: ReadonlySet<string>;
  toggleFavorite: (name: string) => Promise<boolean>;
  pendingDelete: string | null;
  requestDelete: (name: string) => void;
  confirmDelete: () => Promise<void>;
  cancelDelete: () => void;
  bulkBusy: boolean;
  bulkApply: (changes: BulkChanges) => Promise<void>;
  bulkTrashSelected: () => Promise<void>;
  bulkMoveSelected: (spaceId: string) => Promise<void>;
  /** The time the shown list was loaded; date tests are made against it. */
  now: number;
}

export const SecretsViewContext = createContext<SecretsViewValue | null>(null);

export function useSecretsView(): SecretsViewValue {
  const value = useContext(SecretsViewContext);
  if (!value) throw new Error("useSecretsView must be used inside <SecretsViewProvider>");
  return value;
}
