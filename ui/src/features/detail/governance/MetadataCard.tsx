import { useState, type Dispatch, type SetStateAction } from "react";
import { LeaveQuestion } from "../../../components/LeaveQuestion";
import { SegmentedChoice } from "../../../components/SegmentedChoice";
import { useI18n } from "../../../i18n";
import { editSecretBasics, setRotation, setSecretExpiry, updateSecretMetadata } from "../../../lib/commands";
import { formatDate, formatDateTime } from "../../../lib/dates";
import { errorText, isLockedError } from "../../../lib/errors";
import { daysUntilExpiry, expiryDatePart } from "../../../lib/expiry";
import type { SecretEnv, SecretTier } from "../../../lib/types";
import type { GovernanceCardProps } from "./AccessCard";
import { useLeaveHold } from "../../../lib/useLeaveHold";
import { useSaveOnLeave } from "../../../lib/useSaveOnLeave";
import { useSavesAfterUnlock } from "../../../lib/useSavesAfterUnlock";
import { rotationDays } from "./governanceModel";
import { busyButton, busyField } from "../../../lib/busyButton";

const ENVS: readonly SecretEnv[] = ["dev", "staging", "prod"];
const TIERS: readonly SecretTier[] = ["free", "test", "paid"];
const NONE = "";

/** A text that is sent as typed, or cleared when it is blank. */
const textOrNull = (text: string) => (text.trim() === "" ? null : text);

/** A text edited in place that saves when left; `dirty` until what it holds is saved. */
interface Draft {
  text: string;
  dirty: boolean;
}

/** Environment, tier, rotation, expiry, notes, purpose and scope, edited in place. */
export function MetadataCard({ secret, onChanged, onError }: GovernanceCardProps) {
  const { t, locale } = useI18n();
  const name = secret.name;
  const storedDate = expiryDatePart(secret.expires_at);
  const [busy, setBusy] = useState(false);
  const [rotation, setRotationText] = useState(secret.rotation ? String(secret.rotation.interval_days) : "");
  const [expiry, setExpiry] = useState(storedDate);
  const [notes, setNotes] = useState<Draft>({ text: secret.notes ?? "", dirty: false });
  const [purpose, setPurpose] = useState<Draft>({ text: secret.purpose ?? "", dirty: false });
  const [scope, setScope] = useState<Draft>({ text: secret.scope ?? "", dirty: false });

  const act = async (action: () => Promise<unknown>, onFail?: (error: unknown) => void) => {
    setBusy(true);
    onError(null);
    try {
      await action();
      await onChanged();
    } catch (error) {
      onFail?.(error);
      onError(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const saveRotation = () => {
    const days = rotationDays(rotation);
    if (days === null) {
      onError(t("secrets.meta.rotation.invalid"));
      return;
    }
    void act(
      () => setRotation({ name, intervalDays: days }),
      (error) => afterUnlock.refused("rotation", error),
    );
  };

  // The expiry, notes, purpose and scope save when left: a save the lock would refuse waits for
  // the unlock, what was typed kept as it is.
  const afterUnlock = useSavesAfterUnlock({
    // The rotation's own Save, refused as locked, is made again with the interval typed then.
    rotation: () => {
      if (rotation.trim() !== "" && rotationDays(rotation) !== (secret.rotation?.interval_days ?? null)) saveRotation();
    },
    expiry: () => sendExpiry(expiry),
    notes: () => void saveNotes(),
    purpose: () => void savePurpose(),
    scope: () => void saveScope(),
  });

  const sendExpiry = (value: string) => {
    if (value === storedDate) return;
    if (afterUnlock.covered) {
      afterUnlock.owe("expiry");
      return;
    }
    void act(
      () => setSecretExpiry({ name, expiresAt: value === "" ? null : value }),
      (error) => {
        if (isLockedError(error)) afterUnlock.owe("expiry");
        else setExpiry(storedDate);
      },
    );
  };

  // Notes, purpose and scope save when left: by a click outside, or by any way out of the page.
  // The unsaved mark goes once the text it marks is saved; a failed save leaves it. Answers false
  // when the save waits for the unlock, which keeps a way out from taking the text with it.
  const saveDraft = (
    key: "notes" | "purpose" | "scope",
    draft: Draft,
    setDraft: Dispatch<SetStateAction<Draft>>,
    send: (value: string | null) => Promise<unknown>,
  ): Promise<boolean> => {
    if (!draft.dirty) return Promise.resolve(true);
    if (afterUnlock.covered) {
      afterUnlock.owe(key);
      return Promise.resolve(false);
    }
    const sent = draft.text;
    return new Promise((made) => {
      void act(
        async () => {
          await send(textOrNull(sent));
          setDraft((d) => (d.text === sent ? { ...d, dirty: false } : d));
          made(true);
        },
        (error) => {
          const locked = isLockedError(error);
          if (locked) afterUnlock.owe(key);
          made(!locked);
        },
      );
    });
  };
  const saveNotes = () => saveDraft("notes", notes, setNotes, (text) => updateSecretMetadata({ name, notes: text }));
  const savePurpose = () => saveDraft("purpose", purpose, setPurpose, (text) => editSecretBasics({ name, purpose: text }));
  const saveScope = () => saveDraft("scope", scope, setScope, (text) => editSecretBasics({ name, scope: text }));
  useSaveOnLeave(notes.dirty || purpose.dirty || scope.dirty, async () =>
    (await Promise.all([saveNotes(), savePurpose(), saveScope()])).every(Boolean),
  );

  // A rotation interval typed but not saved holds every way out of the page, as it has its own Save.
  const storedDays = secret.rotation?.interval_days ?? null;
  const rotationHold = useLeaveHold(rotation.trim() !== "" && (rotationDays(rotation) ?? -1) !== storedDays, () =>
    setRotationText(storedDays === null ? "" : String(storedDays)),
  );

  const expiryDays = daysUntilExpiry(secret.expires_at);
  const expiryLine =
    secret.expires_at === undefined || storedDate === ""
      ? t("model.expiry.help")
      : expiryDays !== null && expiryDays < 0
        ? t("model.expiry.expiredOn", { date: formatDate(secret.expires_at, locale) })
        : t("model.expiry.on", { date: formatDate(secret.expires_at, locale) });

  return (
    <section className="card flex flex-col gap-4 p-4" data-card="metadata">
      <div className="grid gap-4 md:grid-cols-3">
        <div className="flex flex-col gap-2">
          <span className="text-sm font-semibold">{t("secrets.meta.environment")}</span>
          <SegmentedChoice<string>
            label={t("secrets.meta.environment")}
            options={[{ value: NONE, label: t("secrets.meta.none") }, ...ENVS.map((e) => ({ value: e, label: e }))]}
            value={secret.env ?? NONE}
            busy={busy}
            onChange={(value) => void act(() => updateSecretMetadata({ name, env: value === NONE ? null : (value as SecretEnv) }))}
          />
          <span className="text-sm font-semibold">{t("secrets.meta.tier")}</span>
          <SegmentedChoice<string>
            label={t("secrets.meta.tier")}
            options={[{ value: NONE, label: t("secrets.meta.none") }, ...TIERS.map((e) => ({ value: e, label: e }))]}
            value={secret.tier ?? NONE}
            busy={busy}
            onChange={(value) => void act(() => updateSecretMetadata({ name, tier: value === NONE ? null : (value as SecretTier) }))}
          />
        </div>

        <div className="flex flex-col gap-2">
          <span className="text-sm font-semibold">{t("secrets.meta.rotation.title")}</span>
          <div className="flex gap-2" onBlur={rotationHold.onBlur}>
            <input
              className="field-control w-32"
              type="number"
              min={1}
              max={3650}
              aria-label={t("secrets.meta.rotation.title")}
              placeholder={t("secrets.meta.rotation.placeholder")}
              value={rotation}
              onChange={(event) => setRotationText(event.target.value)}
            />
            <button type="button" className="btn-secondary" {...busyButton(busy, rotation.trim() === "")} onClick={saveRotation}>
              {t("common.save")}
            </button>
            {secret.rotation && (
              <button
                type="button"
                className="btn-ghost px-2 text-sm text-bad"
                title={t("secrets.meta.rotation.clearTitle")}
                {...busyButton(busy)}
                onClick={() => {
                  setRotationText("");
                  void act(() => setRotation({ name, clear: true }));
                }}
              >
                {t("secrets.meta.rotation.clear")}
              </button>
            )}
          </div>
          <LeaveQuestion hold={rotationHold} />
          {secret.rotation && (
            <p className="text-xs text-paper-dim">
              {t("secrets.meta.rotation.status", {
                next: formatDate(secret.rotation.next_due_at, locale),
                last: formatDateTime(secret.rotation.last_rotated_at, locale),
              })}
            </p>
          )}
        </div>

        <div className="flex flex-col gap-2">
          <span className="text-sm font-semibold">{t("model.expiry.title")}</span>
          <div className="flex gap-2">
            <input
              className="field-control"
              type="date"
              aria-label={t("model.expiry.title")}
              value={expiry}
              {...busyField(busy, (event) => setExpiry(event.target.value))}
              onBlur={(event) => sendExpiry(event.target.value)}
            />
            {storedDate !== "" && (
              <button
                type="button"
                className="btn-ghost px-2 text-sm"
                {...busyButton(busy)}
                onClick={() => {
                  setExpiry("");
                  sendExpiry("");
                }}
              >
                {t("model.expiry.clear")}
              </button>
            )}
          </div>
          <p className="text-xs text-paper-dim">{expiryLine}</p>
        </div>
      </div>

      <label className="flex flex-col gap-1">
        <span className="text-sm font-semibold">{t("secrets.meta.notes")}</span>
        <textarea
          className="field-control"
          rows={3}
          placeholder={t("secrets.meta.notes.placeholder")}
          value={notes.text}
          onChange={(event) => setNotes({ text: event.target.value, dirty: true })}
          onBlur={() => void saveNotes()}
        />
        <span className="text-xs text-paper-faint">
          {notes.dirty ? t("secrets.meta.notes.unsaved") : secret.notes ? t("secrets.meta.notes.saved") : t("secrets.meta.notes.none")}
        </span>
      </label>

      <div className="grid gap-4 md:grid-cols-2">
        <label className="flex flex-col gap-1">
          <span className="text-sm font-semibold">{t("secrets.meta.purpose")}</span>
          <textarea
            className="field-control"
            rows={2}
            placeholder={t("secrets.meta.purpose.placeholder")}
            value={purpose.text}
            onChange={(event) => setPurpose({ text: event.target.value, dirty: true })}
            onBlur={() => void savePurpose()}
          />
          {purpose.dirty && <span className="text-xs text-paper-faint">{t("secrets.meta.notes.unsaved")}</span>}
        </label>
        <label className="flex flex-col gap-1">
          <span className="text-sm font-semibold">{t("secrets.meta.scope")}</span>
          <input
            className="field-control"
            placeholder={t("secrets.meta.scope.placeholder")}
            value={scope.text}
            onChange={(event) => setScope({ text: event.target.value, dirty: true })}
            onBlur={() => void saveScope()}
          />
          {scope.dirty && <span className="text-xs text-paper-faint">{t("secrets.meta.notes.unsaved")}</span>}
        </label>
      </div>
    </section>
  );
}
