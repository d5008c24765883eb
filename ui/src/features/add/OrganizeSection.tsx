import { useId } from "react";
import { ProviderPicker } from "../../components/ProviderPicker";
import { useTranslate } from "../../i18n";
import type { SpaceWithMembers } from "../../lib/types";
import type { SecretEnv, SecretTier } from "../../lib/types/secret";
import { parseTags, type Organize } from "./addModel";

const ENVS: SecretEnv[] = ["dev", "staging", "prod"];
const TIERS: SecretTier[] = ["free", "test", "paid"];
const ROTATIONS = [0, 30, 60, 90, 180, 365];

/** The add dialog's Organize section: provider, tags, space, environment, tier, inventory, rotation and notes. */
export function OrganizeSection({
  value,
  onChange,
  providers,
  detected,
  storedSpaces,
  clients,
  projects,
}: {
  value: Organize;
  onChange: (patch: Partial<Organize>) => void;
  /** Providers in use, most used first. */
  providers: string[];
  detected: string | null;
  storedSpaces: SpaceWithMembers[];
  clients: string[];
  projects: string[];
}) {
  const t = useTranslate();
  const listId = useId();
  const tags = parseTags(value.tagsText);
  return (
    <details open className="card p-3">
      <summary className="font-semibold">{t("create.organize.title")}</summary>
      <div className="mt-3 flex flex-col gap-3">
        <label className="field-label">
          <span className="field-label-text">{t("secrets.add.provider")}</span>
          <ProviderPicker
            value={value.provider}
            onChange={(provider) => onChange({ provider })}
            inUse={providers}
            detected={detected}
            ariaLabel={t("secrets.add.provider")}
          />
          <span className="field-help">{t("secrets.add.provider.hint")}</span>
        </label>
        <label className="field-label">
          <span className="field-label-text">{t("create.organize.tags")}</span>
          <input className="field-control" placeholder={t("create.organize.tags.placeholder")} value={value.tagsText} onChange={(event) => onChange({ tagsText: event.target.value })} />
        </label>
        {tags.length > 0 && (
          <div className="flex flex-wrap gap-1" data-tags="">
            {tags.map((tag) => (
              <span key={tag} className="tag-chip">
                #{tag}
              </span>
            ))}
          </div>
        )}
        {storedSpaces.length > 0 && (
          <label className="field-label">
            <span className="field-label-text">{t("create.organize.space")}</span>
            <select className="field-control" value={value.spaceId ?? ""} onChange={(event) => onChange({ spaceId: event.target.value === "" ? null : event.target.value })}>
              <option value="">{t("create.organize.space.none")}</option>
              {storedSpaces.map(({ space }) => (
                <option key={space.id} value={space.id}>
                  {space.name}
                </option>
              ))}
            </select>
          </label>
        )}
        <div className="grid gap-2 sm:grid-cols-2">
          <label className="field-label">
            <span className="field-label-text">{t("create.organize.env")}</span>
            <select className="field-control" value={value.env ?? ""} onChange={(event) => onChange({ env: event.target.value === "" ? null : (event.target.value as SecretEnv) })}>
              <option value="">{t("create.organize.unset")}</option>
              {ENVS.map((e) => (
                <option key={e} value={e}>
                  {e}
                </option>
              ))}
            </select>
          </label>
          <label className="field-label">
            <span className="field-label-text">{t("create.organize.tier")}</span>
            <select className="field-control" value={value.tier ?? ""} onChange={(event) => onChange({ tier: event.target.value === "" ? null : (event.target.value as SecretTier) })}>
              <option value="">{t("create.organize.unset")}</option>
              {TIERS.map((e) => (
                <option key={e} value={e}>
                  {e}
                </option>
              ))}
            </select>
          </label>
        </div>
        <div className="grid gap-2 sm:grid-cols-2">
          <label className="field-label">
            <span className="field-label-text">{t("create.organize.client")}</span>
            <input className="field-control" list={`${listId}-clients`} value={value.client} onChange={(event) => onChange({ client: event.target.value })} />
            <datalist id={`${listId}-clients`}>
              {clients.map((c) => (
                <option key={c} value={c} />
              ))}
            </datalist>
          </label>
          <label className="field-label">
            <span className="field-label-text">{t("create.organize.project")}</span>
            <input className="field-control" list={`${listId}-projects`} value={value.project} onChange={(event) => onChange({ project: event.target.value })} />
            <datalist id={`${listId}-projects`}>
              {projects.map((p) => (
                <option key={p} value={p} />
              ))}
            </datalist>
          </label>
        </div>
        <label className="field-label">
          <span className="field-label-text">{t("create.organize.rotation")}</span>
          <select className="field-control" value={value.rotationDays} onChange={(event) => onChange({ rotationDays: Number(event.target.value) })}>
            {ROTATIONS.map((days) => (
              <option key={days} value={days}>
                {days === 0 ? t("create.organize.rotation.none") : t("create.organize.rotation.days", { days })}
              </option>
            ))}
          </select>
        </label>
        <label className="field-label">
          <span className="field-label-text">{t("create.organize.notes")}</span>
          <textarea className="field-control" rows={2} placeholder={t("create.organize.notes.placeholder")} value={value.notes} onChange={(event) => onChange({ notes: event.target.value })} />
          <span className="field-help">{t("create.organize.notes.hint")}</span>
        </label>
      </div>
    </details>
  );
}
