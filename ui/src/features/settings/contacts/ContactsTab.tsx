import { Building2, Pencil, Plus, Trash2, UserRound } from "lucide-react";
import { useCallback, useEffect, useState } from "react";
import { ConfirmDialog } from "../../../components/dialog";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { useTranslate } from "../../../i18n";
import { partyCreate, partyDelete, partyList, partyUpdate } from "../../../lib/commands";
import { errorText } from "../../../lib/errors";
import type { Party, PartyKind } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { SettingsCard } from "../SettingsCard";
import { buildPartyDraft, buildPartyPatch, EMPTY_CONTACT_FORM, formFromParty, type ContactForm } from "./buildPartyPatch";
import { busyButton, busyForm } from "../../../lib/busyButton";

const KIND_ICONS = { organization: Building2, person: UserRound } as const;

/** The vault's parties: organisations and people that secrets can be linked to. */
export function ContactsTab() {
  const t = useTranslate();
  const [parties, setParties] = useState<Party[]>([]);
  const [error, setError] = useState<string | null>(null);
  const [formOpen, setFormOpen] = useState(false);
  const [saving, setSaving] = useState(false);
  const [editing, setEditing] = useState<Party | null>(null);
  const [form, setForm] = useState<ContactForm>(EMPTY_CONTACT_FORM);
  const [deleting, setDeleting] = useState<Party | null>(null);

  const load = useCallback(() => {
    partyList().then(
      (list) => {
        setParties(list);
        setError(null);
      },
      (failure: unknown) => setError(errorText(failure)),
    );
  }, []);

  useEffect(load, [load]);

  const closeForm = () => {
    setFormOpen(false);
    setEditing(null);
    setForm(EMPTY_CONTACT_FORM);
  };

  // Typed changes to the open form hold every way out of it but its own Cancel: another contact,
  // New, another tab or screen.
  const started = editing === null ? EMPTY_CONTACT_FORM : formFromParty(editing);
  const changed = formOpen && (Object.keys(started) as (keyof ContactForm)[]).some((key) => form[key] !== started[key]);
  const hold = useLeaveHold(changed, closeForm);

  const onNew = () =>
    hold.leave(() => {
      if (editing !== null) {
        setEditing(null);
        setForm(EMPTY_CONTACT_FORM);
        setFormOpen(true);
        return;
      }
      if (formOpen) closeForm();
      else setFormOpen(true);
    });

  const onEdit = (party: Party) =>
    hold.leave(() => {
      setEditing(party);
      setForm(formFromParty(party));
      setFormOpen(true);
    });

  // Refused as locked, the save is made again after the unlock, if the form is still open, with
  // what it holds then.
  const afterUnlock = useSavesAfterUnlock({
    submit: () => {
      if (formOpen) void submit();
    },
  });
  const submit = async () => {
    if (form.name.trim() === "") return;
    setSaving(true);
    setError(null);
    try {
      if (editing === null) {
        await partyCreate({ draft: buildPartyDraft(form) });
      } else {
        const patch = buildPartyPatch(editing, form);
        if (Object.keys(patch).length > 0) await partyUpdate({ id: editing.id, patch });
      }
      closeForm();
      load();
    } catch (failure) {
      afterUnlock.refused("submit", failure);
      setError(errorText(failure));
    } finally {
      setSaving(false);
    }
  };

  const confirmDelete = (party: Party) => {
    setDeleting(null);
    partyDelete({ id: party.id }).then(
      () => {
        if (editing?.id === party.id) closeForm();
        load();
      },
      (failure: unknown) => setError(errorText(failure)),
    );
  };

  const set = (key: keyof ContactForm) => (e: React.ChangeEvent<HTMLInputElement>) =>
    setForm((f) => ({ ...f, [key]: e.target.value }));

  const field = (key: Exclude<keyof ContactForm, "kind">, label: string, placeholder?: string, autoFocus = false) => (
    <label className="flex flex-col gap-1 text-sm text-paper-dim">
      {label}
      <input className="field-control" value={form[key]} onChange={set(key)} placeholder={placeholder} autoFocus={autoFocus} />
    </label>
  );

  const kindButton = (kind: PartyKind) => {
    const Icon = KIND_ICONS[kind];
    const chosen = form.kind === kind;
    return (
      <button
        type="button"
        aria-pressed={chosen}
        disabled={editing !== null && !chosen}
        onClick={() => setForm((f) => ({ ...f, kind }))}
        className={["btn-secondary inline-flex items-center gap-1.5", chosen ? "border-accent text-accent" : ""].join(" ")}
      >
        <Icon size={14} aria-hidden="true" />
        {t(`settings.contacts.kind.${kind}`)}
      </button>
    );
  };

  return (
    <SettingsCard
      title={t("settings.contacts.title")}
      help={t("settings.contacts.subtitle")}
      aside={
        <button type="button" className="btn-secondary inline-flex items-center gap-1.5" onClick={onNew}>
          <Plus size={14} aria-hidden="true" />
          {t("settings.contacts.new")}
        </button>
      }
    >
      {error !== null && (
        <p role="alert" className="field-error">
          {error}
        </p>
      )}
      {formOpen && (
        <form
          aria-label={editing ? t("create.contacts.editing", { name: editing.name }) : t("settings.contacts.new")}
          className="flex flex-col gap-3 rounded-lg border border-ink-600 p-3"
          {...busyForm(saving)}
          onBlur={hold.onBlur}
          onSubmit={(e) => {
            e.preventDefault();
            void submit();
          }}
        >
          {editing && <p className="text-sm font-medium text-paper">{t("create.contacts.editing", { name: editing.name })}</p>}
          <div className="flex flex-col gap-1 text-sm text-paper-dim">
            {t("settings.contacts.field.type")}
            <div className="flex gap-2">
              {kindButton("organization")}
              {kindButton("person")}
            </div>
          </div>
          {field(
            "name",
            t("settings.contacts.field.name"),
            t(form.kind === "organization" ? "settings.contacts.placeholder.orgName" : "settings.contacts.placeholder.personName"),
            true,
          )}
          {form.kind === "organization" ? (
            <>
              {field("legal_name", t("settings.contacts.field.legalName"))}
              {field("domain", t("settings.contacts.field.domain"), t("settings.contacts.placeholder.domain"))}
            </>
          ) : (
            <>
              {field("title", t("settings.contacts.field.title"))}
              {field("email", t("settings.contacts.field.email"))}
              {field("phone", t("settings.contacts.field.phone"))}
            </>
          )}
          <p className="text-xs text-paper-faint">{t("settings.contacts.piiNote")}</p>
          <LeaveQuestion hold={hold} />
          <div className="flex justify-end gap-2">
            <button type="button" className="btn-ghost" onClick={closeForm}>
              {t("common.cancel")}
            </button>
            <button type="submit" className="btn-primary" {...busyButton(saving, form.name.trim() === "")}>
              {editing ? t("common.save") : t("settings.contacts.create")}
            </button>
          </div>
        </form>
      )}
      {parties.length === 0 ? (
        <p className="text-sm text-paper-dim">{t("settings.contacts.empty")}</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {parties.map((party) => {
            const Icon = KIND_ICONS[party.kind] ?? Building2;
            const details = [party.domain, party.email, party.phone].filter((v): v is string => !!v);
            return (
              <li key={party.id} data-party={party.id} className="flex items-center gap-3 rounded-lg border border-ink-700 p-3">
                <Icon size={16} className="shrink-0 text-paper-dim" aria-hidden="true" />
                <div className="min-w-0 flex-1">
                  <p className="truncate text-sm text-paper">
                    {party.name}
                    {party.title ? ` · ${party.title}` : ""}
                  </p>
                  <p className="truncate text-xs text-paper-dim">
                    {details.length > 0 ? details.join(" · ") : t(`settings.contacts.kind.${party.kind}`)}
                  </p>
                </div>
                <button
                  type="button"
                  className="btn-ghost inline-flex items-center gap-1.5 text-sm"
                  aria-label={`${t("create.contacts.edit")} ${party.name}`}
                  onClick={() => onEdit(party)}
                >
                  <Pencil size={14} aria-hidden="true" />
                  {t("create.contacts.edit")}
                </button>
                <button
                  type="button"
                  className="btn-icon text-bad"
                  title={t("settings.contacts.delete")}
                  aria-label={`${t("settings.contacts.delete")} ${party.name}`}
                  onClick={() => setDeleting(party)}
                >
                  <Trash2 size={14} aria-hidden="true" />
                </button>
              </li>
            );
          })}
        </ul>
      )}
      <ConfirmDialog
        open={deleting !== null}
        destructive
        title={t("create.contacts.deleteTitle")}
        body={t("settings.contacts.deleteConfirm")}
        confirmLabel={t("settings.contacts.delete")}
        onCancel={() => setDeleting(null)}
        onConfirm={() => deleting !== null && confirmDelete(deleting)}
      />
    </SettingsCard>
  );
}
