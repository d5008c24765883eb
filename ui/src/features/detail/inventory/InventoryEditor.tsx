import { Plus, X } from "lucide-react";
import { useEffect, useId, useState, type ReactNode } from "react";
import { ComboInput } from "../../../components/ComboInput";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { SheetDialog } from "../../../components/dialog";
import { ProviderPicker } from "../../../components/ProviderPicker";
import { useTranslate } from "../../../i18n";
import { partyCreate, partyList, setInventory } from "../../../lib/commands";
import { firstFocusable, useFocusPlan } from "../../../lib/focusKeeper";
import { rowsFocusPlan, type RowsShape } from "../../../lib/rowsFocus";
import { secretErrorText } from "../../../lib/secretErrorText";
import type { Party, SecretMeta, SecretPartyRole } from "../../../lib/types";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { addPartyLink, buildInventoryPatch, draftFrom, valuesInUse, type InventoryDraft, type TextMember } from "./inventoryModel";
import { busyButton } from "../../../lib/busyButton";

const ROLES: readonly SecretPartyRole[] = ["account", "owner", "billing", "technical", "security", "contact"];
const roleKey = (role: string) => {
  const known = (ROLES as readonly string[]).includes(role) ? role : "account";
  return `secrets.inv.role${known.charAt(0).toUpperCase()}${known.slice(1)}`;
};

const COMBOS: [TextMember, string, string][] = [
  ["provider_account", "secrets.inventory.account", "acct_…"],
  ["client", "secrets.inventory.client", "Acme Corp"],
  ["project", "secrets.inventory.project", "billing-portal"],
  ["owner", "secrets.inventory.owner", "payments-team"],
];

const orNull = (text: string) => (text.trim() === "" ? null : text.trim());

/**
 * A list's add button, disabled once its inputs are emptied, leaves the focus on the new row; a
 * removed row's button on the next row, else the previous, else the list's first input.
 */
const LIST_ROWS: RowsShape = { part: "[data-section]", row: "[data-row]", fallback: firstFocusable };

export interface InventoryEditorProps {
  open: boolean;
  secret: SecretMeta;
  all: readonly SecretMeta[];
  onClose: () => void;
  onSaved: () => void;
}

/** Edits the inventory and sends only the difference, as one patch. */
/** One entry of a draft list with its remove button. */
function RemovableRow({ children, onRemove }: { children: ReactNode; onRemove: () => void }) {
  const t = useTranslate();
  return (
    <li className="flex items-center gap-2 text-sm" data-row="">
      {children}
      <button type="button" className="btn-icon" title={t("secrets.inv.remove")} aria-label={t("secrets.inv.remove")} onClick={onRemove}>
        <X size={12} aria-hidden="true" />
      </button>
    </li>
  );
}

export function InventoryEditor({ open, secret, all, onClose, onSaved }: InventoryEditorProps) {
  const t = useTranslate();
  const titleId = useId();
  const [draft, setDraft] = useState<InventoryDraft>(() => draftFrom(secret.inventory));
  const [usage, setUsage] = useState({ platform: "", project: "", env: "", url: "" });
  const [link, setLink] = useState({ label: "", url: "" });
  const [partyName, setPartyName] = useState("");
  const [role, setRole] = useState<SecretPartyRole>("account");
  const [parties, setParties] = useState<Party[]>([]);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const listsRef = useFocusPlan<HTMLDivElement>((focused) => rowsFocusPlan(focused, LIST_ROWS));

  useEffect(() => {
    let current = true;
    partyList().then(
      (list) => {
        if (current) setParties(list);
      },
      () => undefined, // no suggestions; links still show party ids
    );
    return () => {
      current = false;
    };
  }, []);

  // Each opening starts from what is stored.
  const [wasOpen, setWasOpen] = useState(open);
  if (open !== wasOpen) {
    setWasOpen(open);
    if (open) {
      setDraft(draftFrom(secret.inventory));
      setUsage({ platform: "", project: "", env: "", url: "" });
      setLink({ label: "", url: "" });
      setPartyName("");
      setRole("account");
      setError(null);
      setBusy(false);
    }
  }

  const setText = (member: TextMember, value: string) => setDraft((d) => ({ ...d, texts: { ...d.texts, [member]: value } }));

  // Refused as locked, the save is made again after the unlock, if the sheet is still open.
  const afterUnlock = useSavesAfterUnlock({
    save: () => {
      if (open) void save();
    },
  });
  const save = async () => {
    setBusy(true);
    setError(null);
    try {
      await setInventory({ name: secret.name, patch: buildInventoryPatch(secret.inventory, draft) });
      onSaved();
    } catch (failure) {
      afterUnlock.refused("save", failure);
      setError(secretErrorText(failure));
    } finally {
      setBusy(false);
    }
  };

  const linkParty = async () => {
    const name = partyName.trim();
    if (name === "") return;
    let party = parties.find((p) => p.name.toLowerCase() === name.toLowerCase());
    if (!party) {
      try {
        party = await partyCreate({ draft: { kind: "organization", name } });
        const created = party;
        setParties((list) => [...list, created]);
      } catch {
        return; // nothing is linked
      }
    }
    const id = party.id;
    setDraft((d) => ({ ...d, partyLinks: addPartyLink(d.partyLinks, id, role) }));
    setPartyName("");
  };

  // Edits not saved yet (the draft's difference, or a row typed but not added) hold every way out
  // of the sheet but its own Cancel: Escape, a press outside it, another screen.
  const typedRow = [...Object.values(usage), ...Object.values(link), partyName].some((text) => text !== "");
  const changed = open && (typedRow || Object.keys(buildInventoryPatch(secret.inventory, draft)).length > 0);
  const hold = useLeaveHold(changed, onClose);

  const partyLabel = (id: string) => parties.find((p) => p.id === id)?.name ?? id;

  return (
    <SheetDialog open={open} onClose={() => hold.leave(onClose)} titleId={titleId}>
      <div
        ref={listsRef}
        className="flex max-h-[82vh] w-[min(560px,92vw)] flex-col gap-4 overflow-y-auto p-5"
        data-editor="inventory"
        onBlur={hold.onBlur}
      >
        <h2 id={titleId} className="text-base font-semibold">
          {t("secrets.inv.editTitle")}
        </h2>
        {error !== null && (
          <p role="alert" className="text-sm text-bad">
            {error}
          </p>
        )}
        <label className="flex flex-col gap-1 text-sm">
          {t("secrets.inventory.provider")}
          <ProviderPicker
            value={draft.texts.provider.trim().toLowerCase()}
            onChange={(slug) => setText("provider", slug)}
            inUse={valuesInUse(all, "provider")}
            ariaLabel={t("secrets.inventory.provider")}
          />
        </label>
        {COMBOS.map(([member, key, placeholder]) => (
          <label key={member} className="flex flex-col gap-1 text-sm">
            {t(key)}
            <ComboInput
              value={draft.texts[member]}
              onChange={(value) => setText(member, value)}
              suggestions={valuesInUse(all, member)}
              ariaLabel={t(key)}
              placeholder={placeholder}
            />
          </label>
        ))}
        {(
          [
            ["dashboard_url", "secrets.inventory.dashboard"],
            ["runbook_url", "secrets.inventory.runbook"],
          ] as const
        ).map(([member, key]) => (
          <label key={member} className="flex flex-col gap-1 text-sm">
            {t(key)}
            <input
              className="field-control"
              placeholder="https://…"
              value={draft.texts[member]}
              onChange={(event) => setText(member, event.target.value)}
            />
          </label>
        ))}

        <div className="flex flex-col gap-2" data-section="parties">
          <span className="text-sm font-semibold">{t("secrets.inv.parties")}</span>
          <p className="text-xs text-paper-dim">{t("secrets.inv.partiesHint")}</p>
          {draft.partyLinks.length === 0 ? (
            <p className="text-sm text-paper-dim">{t("secrets.inv.noParties")}</p>
          ) : (
            <ul className="flex flex-col gap-1">
              {draft.partyLinks.map((l) => (
                <li key={`${l.party_id}:${l.role}`} className="flex items-center gap-2 text-sm" data-row="">
                  <span className="flex-1">{partyLabel(l.party_id)}</span>
                  <span className="tag-chip">{t(roleKey(l.role))}</span>
                  <button
                    type="button"
                    className="btn-ghost px-2 text-xs"
                    onClick={() =>
                      setDraft((d) => ({ ...d, partyLinks: d.partyLinks.filter((x) => !(x.party_id === l.party_id && x.role === l.role)) }))
                    }
                  >
                    {t("secrets.inv.unlink")}
                  </button>
                </li>
              ))}
            </ul>
          )}
          <div className="flex gap-2">
            <div className="flex-1">
              <ComboInput
                value={partyName}
                onChange={setPartyName}
                suggestions={parties.map((p) => p.name)}
                placeholder="Acme Corp"
                ariaLabel={t("secrets.inv.parties")}
              />
            </div>
            <select className="field-control" aria-label={t("secrets.inv.addParty")} value={role} onChange={(event) => setRole(event.target.value as SecretPartyRole)}>
              {ROLES.map((r) => (
                <option key={r} value={r}>
                  {t(roleKey(r))}
                </option>
              ))}
            </select>
            <button type="button" className="btn-secondary" aria-label="+" {...busyButton(busy, partyName.trim() === "")} onClick={() => void linkParty()}>
              <Plus size={14} aria-hidden="true" />
            </button>
          </div>
        </div>

        <div className="flex flex-col gap-2" data-section="usages">
          <span className="text-sm font-semibold">{t("secrets.inventory.usages")}</span>
          <ul className="flex flex-col gap-1">
            {draft.usages.map((u, i) => (
              <RemovableRow key={i} onRemove={() => setDraft((d) => ({ ...d, usages: d.usages.filter((_, j) => j !== i) }))}>
                <span className="flex-1">
                  <span className="font-mono">{u.platform}</span>
                  {u.project_name && <> · {u.project_name}</>}
                  {u.env && <> [{u.env}]</>}
                </span>
              </RemovableRow>
            ))}
          </ul>
          <div className="grid grid-cols-2 gap-2">
            <input className="field-control" aria-label={t("secrets.inv.platform")} placeholder={t("secrets.inv.platform")} value={usage.platform} onChange={(e) => setUsage({ ...usage, platform: e.target.value })} />
            <input className="field-control" aria-label={t("secrets.inv.projectName")} placeholder={t("secrets.inv.projectName")} value={usage.project} onChange={(e) => setUsage({ ...usage, project: e.target.value })} />
            <input className="field-control" aria-label={t("secrets.inv.env")} placeholder={t("secrets.inv.env")} value={usage.env} onChange={(e) => setUsage({ ...usage, env: e.target.value })} />
            <input className="field-control" aria-label={t("secrets.inv.url")} placeholder={t("secrets.inv.url")} value={usage.url} onChange={(e) => setUsage({ ...usage, url: e.target.value })} />
          </div>
          <button
            type="button"
            className="btn-secondary self-start"
            disabled={usage.platform.trim() === ""}
            onClick={() => {
              const added = { platform: usage.platform.trim(), project_name: orNull(usage.project), env: orNull(usage.env), url: orNull(usage.url) };
              setDraft((d) => ({ ...d, usages: [...d.usages, added] }));
              setUsage({ platform: "", project: "", env: "", url: "" });
            }}
          >
            {t("secrets.inv.addUsage")}
          </button>
        </div>

        <div className="flex flex-col gap-2" data-section="links">
          <span className="text-sm font-semibold">{t("secrets.inventory.links")}</span>
          <ul className="flex flex-col gap-1">
            {draft.links.map((l, i) => (
              <RemovableRow key={i} onRemove={() => setDraft((d) => ({ ...d, links: d.links.filter((_, j) => j !== i) }))}>
                <span className="flex-1 break-all">
                  {l.label} · {l.url}
                </span>
              </RemovableRow>
            ))}
          </ul>
          <div className="grid grid-cols-2 gap-2">
            <input className="field-control" aria-label={t("secrets.inv.label")} placeholder={t("secrets.inv.label")} value={link.label} onChange={(e) => setLink({ ...link, label: e.target.value })} />
            <input className="field-control" aria-label={t("secrets.inv.url")} placeholder="https://…" value={link.url} onChange={(e) => setLink({ ...link, url: e.target.value })} />
          </div>
          <button
            type="button"
            className="btn-secondary self-start"
            disabled={link.label.trim() === "" || link.url.trim() === ""}
            onClick={() => {
              setDraft((d) => ({ ...d, links: [...d.links, { label: link.label.trim(), url: link.url.trim() }] }));
              setLink({ label: "", url: "" });
            }}
          >
            {t("secrets.inv.addLink")}
          </button>
        </div>

        <LeaveQuestion hold={hold} />
        <div className="flex justify-end gap-2">
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onClose}>
            {t("common.cancel")}
          </button>
          <button type="button" className="btn-primary" {...busyButton(busy)} onClick={() => void save()}>
            {busy ? t("common.saving") : t("common.save")}
          </button>
        </div>
      </div>
    </SheetDialog>
  );
}
