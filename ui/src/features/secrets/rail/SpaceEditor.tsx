import { useCallback, useEffect, useId, useMemo, useRef, useState } from "react";
import { ModalDialog } from "../../../components/dialog";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { partyList, projectList } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import type { Party, Project, SecretEnv, SecretTier, Space, SpaceWithMembers } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { compareText } from "../view/derive";
import {
  anchorMembers,
  buildAnchor,
  colorTokens,
  formOf,
  saveSpace,
  spaceColors,
  spaceIcons,
  type AnchorKind,
  type SpaceForm,
} from "./spaceEditorModel";
import { MemberPicker } from "./MemberPicker";
import { spaceIconComponents } from "./spaceIcons";
import { busyButton, busyForm } from "../../../lib/busyButton";

const anchorKinds: AnchorKind[] = ["manual", "party", "project", "filter"];

export interface SpaceEditorProps {
  /** The space to edit, or null for a new one. */
  space: SpaceWithMembers | null;
  secretNames: readonly string[];
  onClose: () => void;
  /** The saved space; `isNew` when it was created by this editor. */
  onSaved: (space: Space, isNew: boolean) => void;
  /** A creation succeeded but a later step failed; the caller reloads its spaces. */
  onCreated: (space: Space) => void;
}

/** Mounted while open, so every opening starts from the space (or the empty form). */
export function SpaceEditor({ space, secretNames, onClose, onSaved, onCreated }: SpaceEditorProps) {
  const t = useTranslate();
  const titleId = useId();
  const [form, setForm] = useState<SpaceForm>(() => formOf(space?.space ?? null));
  const [started] = useState(form);
  const [parties, setParties] = useState<Party[]>([]);
  const [projects, setProjects] = useState<Project[]>([]);
  const [search, setSearch] = useState("");
  const [attempted, setAttempted] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [saving, setSaving] = useState(false);
  const created = useRef<Space | null>(null);

  useEffect(() => {
    partyList().then(setParties, () => setParties([]));
    projectList().then(setProjects, () => setProjects([]));
  }, []);

  const anchor = buildAnchor(form);
  const viaAnchor = useMemo(() => anchorMembers(space), [space]);
  const names = useMemo(() => {
    const needle = search.toLowerCase();
    return [...secretNames].sort(compareText).filter((name) => name.toLowerCase().includes(needle));
  }, [secretNames, search]);
  const picked = useMemo(() => new Set(form.picked), [form.picked]);
  const togglePicked = useCallback(
    (name: string) =>
      setForm((f) => ({ ...f, picked: f.picked.includes(name) ? f.picked.filter((n) => n !== name) : [...f.picked, name] })),
    [],
  );
  const set = (patch: Partial<SpaceForm>) => setForm((f) => ({ ...f, ...patch }));
  const setFilter = (patch: Partial<SpaceForm["filter"]>) => setForm((f) => ({ ...f, filter: { ...f.filter, ...patch } }));
  const blankName = form.name.trim() === "";
  const IconNow = spaceIconComponents[form.icon];

  // Changes not saved yet hold every way out of the dialog but its own Cancel.
  const hold = useLeaveHold(JSON.stringify(form) !== JSON.stringify(started), onClose);

  // Refused as locked, the save is made again after the unlock with the form as it is then.
  const afterUnlock = useSavesAfterUnlock({ save: () => void save() });
  const save = async () => {
    setAttempted(true);
    if (blankName || anchor === null) return;
    setSaving(true);
    setError(null);
    const base = created.current ?? space?.space ?? null;
    try {
      const saved = await saveSpace(form, anchor, base, (fresh) => {
        created.current = fresh;
        onCreated(fresh);
      });
      onSaved(saved, space === null);
    } catch (failure) {
      afterUnlock.refused("save", failure);
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  return (
    <ModalDialog open onClose={() => hold.leave(onClose)} titleId={titleId}>
      <form
        className="flex w-full max-w-[34rem] flex-col"
        onBlur={hold.onBlur}
        style={{ maxHeight: "calc(100vh - 4rem)" }}
        {...busyForm(saving)}
        onSubmit={(event) => {
          event.preventDefault();
          void save();
        }}
      >
        <div className="flex items-center gap-2 p-5 pb-3">
          <IconNow size={18} aria-hidden="true" style={{ color: colorTokens[form.color] }} />
          <h2 id={titleId} className="text-base font-semibold text-paper">
            {space ? t("create.space.titleEdit") : t("create.space.titleNew")}
          </h2>
        </div>
        <div className="flex flex-col gap-4 overflow-y-auto px-5 pb-3">
          {error !== null && (
            <div role="alert" className="text-sm text-bad">
              {error}
            </div>
          )}
          <label className="field-label">
            <span className="field-label-text">{t("create.space.name")}</span>
            <input
              className="field-control"
              autoFocus
              value={form.name}
              placeholder={t("create.space.name.placeholder")}
              onChange={(e) => set({ name: e.target.value })}
            />
            {attempted && blankName && <span className="field-error">{t("create.space.name.required")}</span>}
          </label>
          <fieldset>
            <legend className="field-label-text">{t("create.space.icon")}</legend>
            <div role="radiogroup" aria-label={t("create.space.icon")} className="flex flex-wrap gap-1">
              {spaceIcons.map((icon) => {
                const Icon = spaceIconComponents[icon];
                return (
                  <button
                    key={icon}
                    type="button"
                    role="radio"
                    aria-checked={form.icon === icon}
                    aria-label={t(`create.space.icon.${icon}`)}
                    title={t(`create.space.icon.${icon}`)}
                    className="rail-choice"
                    data-active={form.icon === icon ? "" : undefined}
                    onClick={() => set({ icon })}
                  >
                    <Icon size={15} aria-hidden="true" />
                  </button>
                );
              })}
            </div>
          </fieldset>
          <fieldset>
            <legend className="field-label-text">{t("create.space.color")}</legend>
            <div role="radiogroup" aria-label={t("create.space.color")} className="flex flex-wrap gap-1">
              {spaceColors.map((color) => (
                <button
                  key={color}
                  type="button"
                  role="radio"
                  aria-checked={form.color === color}
                  aria-label={t(`create.space.color.${color}`)}
                  title={t(`create.space.color.${color}`)}
                  className="rail-choice"
                  data-active={form.color === color ? "" : undefined}
                  onClick={() => set({ color })}
                >
                  <span className="inline-block size-4 rounded-full" style={{ background: colorTokens[color] }} />
                </button>
              ))}
            </div>
          </fieldset>
          <fieldset className="flex flex-col gap-2">
            <legend className="field-label-text">{t("create.space.anchor")}</legend>
            <div role="radiogroup" aria-label={t("create.space.anchor")} className="grid grid-cols-2 gap-1">
              {anchorKinds.map((kind) => (
                <button
                  key={kind}
                  type="button"
                  role="radio"
                  aria-checked={form.anchorKind === kind}
                  className="rail-choice"
                  data-active={form.anchorKind === kind ? "" : undefined}
                  onClick={() => set({ anchorKind: kind })}
                >
                  {t(`create.space.anchor.${kind}`)}
                </button>
              ))}
            </div>
            <p className="field-help">{t(`create.space.anchor.${form.anchorKind}.hint`)}</p>
            {form.anchorKind === "party" && (
              <select className="field-control" aria-label={t("create.space.anchor.party")} value={form.partyId} onChange={(e) => set({ partyId: e.target.value })}>
                <option value="">{t("create.space.anchor.party.pick")}</option>
                {parties.map((p) => (
                  <option key={p.id} value={p.id}>
                    {p.name}
                  </option>
                ))}
              </select>
            )}
            {form.anchorKind === "project" && (
              <select className="field-control" aria-label={t("create.space.anchor.project")} value={form.projectId} onChange={(e) => set({ projectId: e.target.value })}>
                <option value="">{t("create.space.anchor.project.pick")}</option>
                {projects.map((p) => (
                  <option key={p.id} value={p.id}>
                    {p.name}
                  </option>
                ))}
              </select>
            )}
            {form.anchorKind === "filter" && (
              <div className="grid grid-cols-2 gap-2">
                {(["provider", "client", "project"] as const).map((key) => (
                  <label key={key} className="field-label">
                    <span className="field-label-text">{t(`create.space.filter.${key}`)}</span>
                    <input className="field-control" value={form.filter[key]} onChange={(e) => setFilter({ [key]: e.target.value })} />
                  </label>
                ))}
                <label className="field-label">
                  <span className="field-label-text">{t("create.organize.env")}</span>
                  <select className="field-control" value={form.filter.env} onChange={(e) => setFilter({ env: e.target.value as SecretEnv | "" })}>
                    <option value="">{t("create.organize.unset")}</option>
                    {["dev", "staging", "prod"].map((v) => (
                      <option key={v} value={v}>
                        {v}
                      </option>
                    ))}
                  </select>
                </label>
                <label className="field-label">
                  <span className="field-label-text">{t("create.organize.tier")}</span>
                  <select className="field-control" value={form.filter.tier} onChange={(e) => setFilter({ tier: e.target.value as SecretTier | "" })}>
                    <option value="">{t("create.organize.unset")}</option>
                    {["free", "test", "paid"].map((v) => (
                      <option key={v} value={v}>
                        {v}
                      </option>
                    ))}
                  </select>
                </label>
              </div>
            )}
            {attempted && anchor === null && <span className="field-error">{t("create.space.anchor.required")}</span>}
          </fieldset>
          <fieldset className="flex flex-col gap-2">
            <legend className="field-label-text">
              {form.anchorKind === "manual" ? t("create.space.include") : t("create.space.include.extra")}
            </legend>
            <span className="field-help">{t("create.space.include.count", { count: form.picked.length })}</span>
            <input
              className="field-control"
              type="search"
              aria-label={t("create.space.include.search")}
              placeholder={t("create.space.include.search")}
              value={search}
              onChange={(e) => setSearch(e.target.value)}
            />
            <MemberPicker names={names} picked={picked} viaAnchor={viaAnchor} onToggle={togglePicked} />
          </fieldset>
          <label className="flex items-start gap-2 text-sm">
            <input type="checkbox" checked={form.confidential} onChange={(e) => set({ confidential: e.target.checked })} />
            <span>
              {t("create.space.confidential")}
              <span className="field-help block">{t("create.space.confidential.hint")}</span>
            </span>
          </label>
        </div>
        <div className="px-5">
          <LeaveQuestion hold={hold} />
        </div>
        <div className="flex justify-end gap-2 p-5 pt-3">
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onClose}>
            {t("common.cancel")}
          </button>
          <button type="submit" className="btn-primary" {...busyButton(saving)}>
            {saving ? t("common.saving") : t("common.save")}
          </button>
        </div>
      </form>
    </ModalDialog>
  );
}
