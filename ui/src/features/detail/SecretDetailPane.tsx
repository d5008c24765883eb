import { Building2, UserRound } from "lucide-react";
import { Link } from "react-router";
import { useI18n } from "../../i18n";
import { duplicateSecret } from "../../lib/commands";
import { relativeTime } from "../../lib/dates";
import { toggleFavorite, useFavorites } from "../../lib/favorites";
import { leaveWhenFree } from "../../lib/leaving";
import type { RevealCopy } from "../../lib/revealCopy";
import { secretErrorText } from "../../lib/secretErrorText";
import { toast } from "../../lib/toast";
import type { SecretMeta } from "../../lib/types";
import type { ChangedElsewhere } from "../../lib/changedElsewhere";
import { ChangedElsewhereNotice } from "./ChangedElsewhereNotice";
import { duplicateName } from "./detailModel";
import { FieldsCard } from "./fields/FieldsCard";
import { SecretHeader } from "./SecretHeader";

/** What the workspace lends the pane: its list, its reload, its delete question, its error card and its reveal hook. */
export interface DetailPaneHost {
  secrets: readonly SecretMeta[] | null;
  reveal: RevealCopy;
  reload: () => Promise<void>;
  setActive: (name: string) => void;
  requestDelete: (name: string) => void;
  setActionError: (text: string | null) => void;
  changedElsewhere: ChangedElsewhere | null;
}

function trimmed(text: string | null | undefined): string {
  return text?.trim() ?? "";
}

/** The classification rows beside the list: space, env, tier, provider, project and last use. */
function ClassificationRows({ secret }: { secret: SecretMeta }) {
  const { t, locale } = useI18n();
  const client = trimmed(secret.inventory?.client);
  const provider = trimmed(secret.inventory?.provider);
  const project = trimmed(secret.inventory?.project) || trimmed(secret.scope);
  const rows: [string, React.ReactNode][] = [
    [
      t("secrets.workspace.detail.space"),
      client !== "" ? (
        <>
          <Building2 size={12} aria-hidden="true" /> {client}
        </>
      ) : (
        <>
          <UserRound size={12} aria-hidden="true" /> {t("secrets.workspace.space.personal")}
        </>
      ),
    ],
  ];
  if (secret.env) rows.push([t("secrets.meta.environment"), secret.env]);
  if (secret.tier) rows.push([t("secrets.meta.tier"), secret.tier]);
  if (provider !== "") rows.push([t("secrets.workspace.facet.provider"), provider]);
  if (project !== "") rows.push([t("secrets.inventory.project"), project]);
  rows.push([t("secrets.table.lastUsed"), secret.last_used_at ? relativeTime(secret.last_used_at, locale) : t("secrets.row.never")]);
  return (
    <dl className="card field-card field-rows">
      {rows.map(([label, value]) => (
        <div key={label} className="field-row">
          <dt>{label}</dt>
          <dd className="field-value flex items-center justify-end gap-1 text-paper">{value}</dd>
        </div>
      ))}
    </dl>
  );
}

/** The active secret beside the list: its identity, its values and how it is classified. */
export function SecretDetailPane({ secret, host }: { secret: SecretMeta; host: DetailPaneHost }) {
  const { t } = useI18n();
  const setError = host.setActionError;
  const favorites = useFavorites();

  // Unsaved edits are asked about before the copy is made: the copy opens in their place.
  const duplicate = () => leaveWhenFree(() => void makeCopy());
  const makeCopy = async () => {
    setError(null);
    try {
      const names = (host.secrets ?? []).map((s) => s.name);
      const copy = await duplicateSecret({ name: secret.name, newName: duplicateName(secret.name, names) });
      toast.success(t("model.duplicate.done", { name: copy.name }));
      await host.reload();
      host.setActive(copy.name);
    } catch (error) {
      setError(secretErrorText(error));
    }
  };

  return (
    <section className="flex flex-col gap-3" aria-label={secret.name}>
      <SecretHeader
        secret={secret}
        favorite={favorites.has(secret.name)}
        onToggleFavorite={() => void toggleFavorite(secret.name)}
        onDelete={() => host.requestDelete(secret.name)}
        onDuplicate={duplicate}
      />
      <ChangedElsewhereNotice change={host.changedElsewhere} name={secret.name} />
      <FieldsCard secret={secret} reveal={host.reveal} onChanged={() => void host.reload()} onError={setError} bare />
      <ClassificationRows secret={secret} />
      {secret.tags.length > 0 && (
        <div className="flex flex-wrap gap-1">
          {secret.tags.map((tag) => (
            <span key={tag} className="tag-chip">
              {tag}
            </span>
          ))}
        </div>
      )}
      <Link to={`/secrets/${encodeURIComponent(secret.name)}`} className="btn-secondary w-full justify-center">
        {t("secrets.workspace.detail.viewFull")}
      </Link>
    </section>
  );
}
