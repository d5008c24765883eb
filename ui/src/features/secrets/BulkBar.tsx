import { useId, useMemo, useRef, useState } from "react";
import { ComboInput } from "../../components/ComboInput";
import { ConfirmDialog, SheetDialog } from "../../components/dialog";
import { LeaveQuestion } from "../../components/LeaveQuestion";
import { useTranslate } from "../../i18n";
import type { SecretEnv, SecretTier } from "../../lib/types";
import { useLeaveHold } from "../../lib/useLeaveHold";
import { secretRowButton } from "./secretRowFocus";
import { bulkChangesSomething, type BulkChanges, type BulkChoice } from "./view/bulk";
import { useSecretsView } from "./view/context";
import { byFrequency } from "./view/derive";
import { busyButton, busyField, busyForm } from "../../lib/busyButton";

const envs: SecretEnv[] = ["dev", "staging", "prod"];
const tiers: SecretTier[] = ["free", "test", "paid"];

function choiceOf<T extends string>(text: string): BulkChoice<T> {
  if (text === "") return { mode: "keep" };
  if (text === "__clear") return { mode: "clear" };
  return { mode: "set", value: text as T };
}

function ChoiceSelect({ label, value, onChange, options }: { label: string; value: string; onChange: (v: string) => void; options: string[] }) {
  const t = useTranslate();
  return (
    <label className="field-label">
      <span className="field-label-text">{label}</span>
      <select className="field-control" value={value} onChange={(event) => onChange(event.target.value)}>
        <option value="">{t("secrets.bulk.keep")}</option>
        {options.map((option) => (
          <option key={option} value={option}>
            {option}
          </option>
        ))}
        <option value="__clear">{t("secrets.bulk.clear")}</option>
      </select>
    </label>
  );
}

/** Tags, environment, tier and client for every selected secret at once. Mounted while open, so
 * every field starts empty each time. */
function BulkEditDialog({ onClose }: { onClose: () => void }) {
  const t = useTranslate();
  const titleId = useId();
  const { view, secrets, bulkBusy, bulkApply } = useSecretsView();
  const [tags, setTags] = useState("");
  const [env, setEnv] = useState("");
  const [tier, setTier] = useState("");
  const [client, setClient] = useState("");
  const clients = useMemo(
    () => byFrequency((secrets ?? []).map((s) => (s.inventory?.client ?? "").trim())),
    [secrets],
  );
  const changes: BulkChanges = { tags, env: choiceOf<SecretEnv>(env), tier: choiceOf<SecretTier>(tier), client };
  const count = view.selected.size;
  // Changes not applied yet hold every way out of the sheet but its own Cancel.
  const hold = useLeaveHold([tags, env, tier, client].some((text) => text !== ""), onClose);
  const apply = async () => {
    await bulkApply(changes);
    onClose();
  };
  return (
    <SheetDialog open onClose={() => hold.leave(onClose)} titleId={titleId}>
      <form
        className="flex flex-col gap-3 p-5"
        style={{ width: "min(460px, 92vw)" }}
        {...busyForm(bulkBusy)}
        onBlur={hold.onBlur}
        onSubmit={(event) => {
          event.preventDefault();
          void apply();
        }}
      >
        <h2 id={titleId} className="text-base font-semibold text-paper">
          {t("secrets.bulk.title", { count })}
        </h2>
        <label className="field-label">
          <span className="field-label-text">{t("secrets.bulk.addTags")}</span>
          <input className="field-control" value={tags} placeholder="prod, ci" onChange={(e) => setTags(e.target.value)} />
        </label>
        <div className="grid grid-cols-2 gap-3">
          <ChoiceSelect label={t("create.organize.env")} value={env} onChange={setEnv} options={envs} />
          <ChoiceSelect label={t("create.organize.tier")} value={tier} onChange={setTier} options={tiers} />
        </div>
        <div className="field-label">
          <span className="field-label-text">{t("secrets.bulk.assignClient")}</span>
          <ComboInput
            value={client}
            onChange={setClient}
            suggestions={clients}
            placeholder="Acme Corp"
            ariaLabel={t("secrets.bulk.assignClient")}
          />
        </div>
        <LeaveQuestion hold={hold} />
        <div className="mt-2 flex justify-end gap-2">
          <button type="button" className="btn-ghost px-3 py-1.5 text-sm" onClick={onClose}>
            {t("common.cancel")}
          </button>
          <button type="submit" className="btn-primary" {...busyButton(bulkBusy, !bulkChangesSomething(changes))}>
            {bulkBusy ? t("common.saving") : t("secrets.bulk.apply", { count })}
          </button>
        </div>
      </form>
    </SheetDialog>
  );
}

export function BulkBar() {
  const t = useTranslate();
  const { view, visibleNames, dispatch, storedSpaces, bulkBusy, bulkTrashSelected, bulkMoveSelected } = useSecretsView();
  const [editing, setEditing] = useState(false);
  const [trashAsk, setTrashAsk] = useState(false);
  const [moveTo, setMoveTo] = useState<string | null>(null);
  const count = view.selected.size;
  const none = count === 0;
  const target = storedSpaces.find((s) => s.space.id === moveTo);
  // Confirmed, the trash's opener is disabled while the rows go: the focus waits on the first
  // selected row, whose own plan hands it to a neighbour that stays once the rows are gone.
  const trashing = useRef(false);
  const trashReturn = () => (trashing.current ? secretRowButton(visibleNames.find((name) => view.selected.has(name))) : null);
  return (
    <div className="secrets-bulk-bar" role="toolbar">
      <span className="text-sm font-medium">{t("secrets.bulk.selected", { count })}</span>
      <button type="button" className="toolbar-button" {...busyButton(bulkBusy, none)} onClick={() => setEditing(true)}>
        {t("secrets.bulk.edit")}
      </button>
      {storedSpaces.length > 0 && (
        <select
          className="secrets-sort-select"
          aria-label={t("model.bulk.moveToSpace")}
          disabled={none}
          value=""
          {...busyField(bulkBusy, (event) => setMoveTo(event.target.value || null))}
        >
          <option value="">{t("model.bulk.moveToSpace")}</option>
          {storedSpaces.map((s) => (
            <option key={s.space.id} value={s.space.id}>
              {s.space.name}
            </option>
          ))}
        </select>
      )}
      <button type="button" className="toolbar-button" {...busyButton(bulkBusy, none)} onClick={() => setTrashAsk(true)}>
        {t("model.bulk.trash")}
      </button>
      <button
        type="button"
        className="toolbar-button"
        disabled={none}
        onClick={() => dispatch({ type: "clearSelection" })}
      >
        {t("secrets.bulk.clearSel")}
      </button>
      {editing && <BulkEditDialog onClose={() => setEditing(false)} />}
      <ConfirmDialog
        open={trashAsk}
        destructive
        title={t("model.bulk.trashTitle", { count })}
        body={t("model.bulk.trashBody")}
        confirmLabel={t("model.bulk.trashConfirm")}
        onCancel={() => setTrashAsk(false)}
        returnFocus={trashReturn}
        onConfirm={() => {
          trashing.current = true;
          setTrashAsk(false);
          void bulkTrashSelected().finally(() => (trashing.current = false));
        }}
      />
      <ConfirmDialog
        open={target !== undefined}
        title={t("model.bulk.moveTitle", { count, space: target?.space.name ?? "" })}
        body={t("model.bulk.moveBody")}
        confirmLabel={t("model.bulk.moveConfirm")}
        onCancel={() => setMoveTo(null)}
        onConfirm={() => {
          setMoveTo(null);
          if (target) void bulkMoveSelected(target.space.id);
        }}
      />
    </div>
  );
}
