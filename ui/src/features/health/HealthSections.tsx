import { useTranslate } from "../../i18n";
import type { Finding, SecretMeta, StrengthEntry } from "../../lib/types";
import { AllClear, CappedList, HealthSecretList, HealthSection, SecretRow } from "./HealthSection";
import { FindingGroup } from "./FindingGroup";
import { EXPIRY_WINDOW_DAYS, findingDisplayOrder, ROTATION_WINDOW_DAYS, type HealthModel } from "./healthModel";
import { expiringRowText, rotationRowText } from "./healthText";
import { secretLink } from "./secretLink";

const open = (name: string) => secretLink(name);

function StrengthRows({ entries }: { entries: readonly StrengthEntry[] }) {
  const t = useTranslate();
  if (entries.length === 0) return <AllClear />;
  return (
    <CappedList
      items={entries}
      render={(entry) => (
        <SecretRow
          key={`${entry.name}:${entry.field ?? ""}`}
          name={entry.name}
          href={open(entry.name)}
          suffix={entry.field ? t("vaultHealth.strength.fieldOf", { field: entry.field }) : undefined}
          text={t("vaultHealth.strength.meta", { bits: Math.round(entry.entropy_bits), length: entry.length })}
          actionLabel={t("vaultHealth.strength.change")}
          actionHref={open(entry.name)}
        />
      )}
    />
  );
}

function Unavailable() {
  const t = useTranslate();
  return <p className="text-sm text-paper-dim">{t("vaultHealth.strength.unavailable")}</p>;
}

function RotationList({ title, entries }: { title: string; entries: readonly SecretMeta[] }) {
  const t = useTranslate();
  if (entries.length === 0) return null;
  return (
    <div className="flex flex-col gap-1">
      <h3 className="text-xs font-semibold tracking-wider text-paper-faint uppercase">{title}</h3>
      <HealthSecretList
        rows={entries.map((s) => ({ name: s.name, text: rotationRowText(s.rotation?.days_remaining, t) }))}
        actionLabel={t("vaultHealth.rotation.rotate")}
        href={open}
      />
    </div>
  );
}

/** Sections listing plain secrets with one action each. */
function ListSection({
  id,
  list,
  actionKey,
  addField,
}: {
  id: "production" | "twofa" | "unused" | "orphans" | "untagged";
  list: readonly SecretMeta[];
  actionKey: string;
  addField?: string;
}) {
  const t = useTranslate();
  return (
    <HealthSection
      id={id}
      title={t(`vaultHealth.section.${id}.title`)}
      body={t(`vaultHealth.section.${id}.body`)}
      count={list.length}
      tone={id === "production" ? "bad" : "none"}
    >
      <HealthSecretList
        rows={list.map((s) => ({ name: s.name }))}
        actionLabel={t(actionKey)}
        href={open}
        actionHref={(name) => secretLink(name, addField)}
      />
    </HealthSection>
  );
}

export function FindingsSection({
  model,
  busyKey,
  onFix,
}: {
  model: HealthModel;
  busyKey: string | null;
  onFix: (finding: Finding) => void;
}) {
  const t = useTranslate();
  const groups = [...model.findingsByDetector].filter(([, list]) => list.length > 0);
  const order = new Map<string, number>(findingDisplayOrder.map((d, i) => [d, i]));
  groups.sort(([a], [b]) => (order.get(a) ?? order.size) - (order.get(b) ?? order.size));
  const count = groups.reduce((sum, [, list]) => sum + list.length, 0);
  return (
    <HealthSection
      id="findings"
      title={t("vaultHealth.section.findings.title")}
      body={t("vaultHealth.section.findings.body")}
      count={count}
      tone="none"
    >
      {count === 0 ? (
        <AllClear />
      ) : (
        groups.map(([detector, list]) => (
          <FindingGroup key={detector} detector={detector} findings={list} busyKey={busyKey} onFix={onFix} />
        ))
      )}
    </HealthSection>
  );
}

/** The sections after the breach check, in their fixed order. */
export function LaterSections({ model }: { model: HealthModel }) {
  const t = useTranslate();
  const rotationCount = model.overdue.length + model.dueSoon.length;
  const weakNames = new Set(model.weak.map((e) => e.name)).size;
  const reusedNames = new Set(model.reused.flatMap((g) => g.entries.map((e) => e.name))).size;
  return (
    <>
      <HealthSection
        id="rotation"
        title={t("vaultHealth.section.rotation.title")}
        body={t("vaultHealth.section.rotation.body", { days: ROTATION_WINDOW_DAYS })}
        count={rotationCount}
        tone={model.overdue.length > 0 ? "bad" : "none"}
      >
        {rotationCount === 0 ? (
          <AllClear />
        ) : (
          <>
            <RotationList title={t("vaultHealth.rotation.overdue")} entries={model.overdue} />
            <RotationList title={t("vaultHealth.rotation.dueSoon")} entries={model.dueSoon} />
          </>
        )}
      </HealthSection>

      <HealthSection
        id="weak"
        title={t("vaultHealth.section.weak.title")}
        body={t("vaultHealth.section.weak.body")}
        count={weakNames}
        tone="bad"
      >
        {model.strengthAvailable ? <StrengthRows entries={model.weak} /> : <Unavailable />}
      </HealthSection>

      <HealthSection
        id="reused"
        title={t("vaultHealth.section.reused.title")}
        body={t("vaultHealth.section.reused.body")}
        count={reusedNames}
        tone="bad"
      >
        {!model.strengthAvailable ? (
          <Unavailable />
        ) : model.reused.length === 0 ? (
          <AllClear />
        ) : (
          model.reused.map((group) => (
            <div key={group.group} className="rounded-md border border-ink-600/60 p-2" data-testid="reuse-group">
              <p className="mb-1 text-xs text-paper-faint">{t("vaultHealth.reused.group", { count: group.entries.length })}</p>
              <StrengthRows entries={group.entries} />
            </div>
          ))
        )}
      </HealthSection>

      <HealthSection
        id="expiring"
        title={t("model.health.expiring.title")}
        body={t("model.health.expiring.body", { days: EXPIRY_WINDOW_DAYS })}
        count={model.expiring.length}
        tone={model.expiring.some((e) => e.days < 0) ? "bad" : "none"}
      >
        <HealthSecretList
          rows={model.expiring.map((e) => ({ name: e.secret.name, text: expiringRowText(e.days, t) }))}
          actionLabel={t("model.health.expiring.review")}
          href={open}
        />
      </HealthSection>

      <ListSection id="production" list={model.production} actionKey="vaultHealth.section.production.fix" />
      <ListSection id="twofa" list={model.twofa} actionKey="vaultHealth.section.twofa.fix" addField="otp" />
      <ListSection id="unused" list={model.unused} actionKey="vaultHealth.action.review" />
      <ListSection id="orphans" list={model.orphans} actionKey="vaultHealth.action.review" />
      <ListSection id="untagged" list={model.untagged} actionKey="vaultHealth.action.review" />
    </>
  );
}
