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
      <div className="flex flex-col gap-2">
        <label className="flex flex-col gap-1">
          <span>{t("secrets.add.provider")}</span>
          <ProviderPicker
            value={value.provider}
            onChange={(provider) => onChange({ provider })}
            inUse={providers}
            detected={detected}
            ariaLabel={t("secrets.add.provider")}
          />
          <span className="text-xs text-paper-dim">{t("secrets.add.provider.hint")}</span>
        </label>
        <label className="flex flex-col gap-1">
          <span>{t("create.organize.tags")}</span>
          <input className="input" placeholder={t("create.organize.tags.placeholder")} value={value.tagsText} onChange={(event) => onChange({ tagsText: event.target.value })} />
        </label>
        {tags.length > 0 && (
          <div className="flex flex-wrap gap-1" data-tags="">
            {tags.map((tag) => (
              <span key={tag} className="chip">
                #{tag}
              </span>
            ))}
          </div>
        )}
        {storedSpaces.length > 0 && (
          <label className="flex flex-col gap-1">
            <span>{t("create.organize.space")}</span>
            <select className="input" value={value.spaceId ?? ""} onChange={(event) => onChange({ spaceId: event.target.value === "" ? null : event.target.value })}>
              <option value="">{t("create.organize.space.none")}</option>
              {storedSpaces.map(({ space }) => (
                <option key={space.id} value={space.id}>
                  {space.name}
                </option>
              ))}
            </select>
          </label>
        )}
        <div className="flex gap-2">
          <label className="flex flex-1 flex-col gap-1">
            <span>{t("create.organize.env")}</span>
            <select className="input" value={value.env ?? ""} onChange={(event) => onChange({ env: event.target.value === "" ? null : (event.target.value as SecretEnv) })}>
              <option value="">{t("create.organize.unset")}</option>
              {ENVS.map((e) => (
                <option key={e} value={e}>
                  {e}
                </option>
              ))}
            </select>
          </label>
          <label className="flex flex-1 flex-col gap-1">
            <span>{t("create.organize.tier")}</span>
            <select className="input" value={value.tier ?? ""} onChange={(event) => onChange({ tier: event.target.value === "" ? null : (event.target.value as SecretTier) })}>
              <option value="">{t("create.organize.unset")}</option>
              {TIERS.map((e) => (
                <option key={e} value={e}>
                  {e}
                </option>
              ))}
            </select>
          </label>
        </div>
        <div className="flex gap-2">
          <label className="flex flex-1 flex-col gap-1">
            <span>{t("create.organize.client")}</span>
            <input className="input" list={`${listId}-clients`} value={value.client} onChange={(event) => onChange({ client: event.target.value })} />
            <datalist id={`${listId}-clients`}>
              {clients.map((c) => (
                <option key={c} value={c} />
              ))}
            </datalist>
          </label>
          <label className="flex flex-1 flex-col gap-1">
            <span>{t("create.organize.project")}</span>
            <input className="input" list={`${listId}-projects`} value={value.project} onChange={(event) => onChange({ project: event.target.value })} />
            <datalist id={`${listId}-projects`}>
              {projects.map((p) => (
                <option key={p} value={p} />
              ))}
            </datalist>
          </label>
        </div>
        <label className="flex flex-col gap-1">
          <span>{t("create.organize.rotation")}</span>
          <select className="input" value={value.rotationDays} onChange={(event) => onChange({ rotationDays: Number(event.target.value) })}>
            {ROTATIONS.map((days) => (
              <option key={days} value={days}>
                {days === 0 ? t("create.organize.rotation.none") : t("create.organize.rotation.days", { days })}
              </option>
            ))}
          </select>
        </label>
        <label className="flex flex-col gap-1">
          <span>{t("create.organize.notes")}</span>
          <textarea className="input" rows={2} placeholder={t("create.organize.notes.placeholder")} value={value.notes} onChange={(event) => onChange({ notes: event.target.value })} />
          <span className="text-xs text-paper-dim">{t("create.organize.notes.hint")}</span>
        </label>
      </div>
    </details>
  );
}
