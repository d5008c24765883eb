import { useEffect, useState } from "react";
import { CaptureOverrideDialog } from "../../components/CaptureOverrideDialog";
import { KindIcon } from "../../components/KindIcon";
import { useTranslate } from "../../i18n";
import { fieldTemplate } from "../../lib/commands";
import { fieldDisplayLabel, sortedFields } from "../../lib/fields";
import { useRevealCopy } from "../../lib/revealCopy";
import type { SecretMeta } from "../../lib/types";
import { FieldLine } from "./FieldLine";

function usePrimaryLabelKey(secret: SecretMeta): string | null {
  const [template, setTemplate] = useState<{ for: string; key: string | null } | null>(null);
  const names = sortedFields(secret).map((f) => f.name);
  const have = names.join("\n");
  useEffect(() => {
    let current = true;
    fieldTemplate({ kind: secret.kind, have: have === "" ? [] : have.split("\n") }).then(
      (reply) => {
        if (current) setTemplate({ for: `${secret.kind}\n${have}`, key: (reply as typeof reply | null)?.primary_label_key ?? null });
      },
      () => undefined, // no template: the primary is labelled "Value"
    );
    return () => {
      current = false;
    };
  }, [secret.kind, have]);
  // A template asked for another kind or other fields no longer applies.
  return template !== null && template.for === `${secret.kind}\n${have}` ? template.key : null;
}

/** The active secret beside the list: its identity and its values, each hidden until revealed. */
export function SecretDetailPane({ secret }: { secret: SecretMeta }) {
  const t = useTranslate();
  const [error, setError] = useState<string | null>(null);
  const rc = useRevealCopy(setError);
  const primaryKey = usePrimaryLabelKey(secret);
  const primaryLabel = primaryKey ? t(primaryKey) : t("secrets.fields.value");
  const matches = (field?: string) => (state: { name: string; field?: string } | null) =>
    state !== null && state.name === secret.name && state.field === field;
  const lines = [
    { field: undefined, label: primaryLabel, kind: undefined as string | undefined },
    ...sortedFields(secret).map((f) => ({ field: f.name as string | undefined, label: fieldDisplayLabel(f), kind: f.kind as string | undefined })),
  ];
  return (
    <section className="detail-pane" aria-label={secret.name}>
      <header className="flex items-center gap-3">
        <KindIcon kind={secret.kind} size={28} />
        <div className="min-w-0">
          <h2 className="truncate font-mono text-lg text-paper">{secret.name}</h2>
          {secret.purpose && <p className="text-sm text-paper-dim">{secret.purpose}</p>}
        </div>
      </header>
      {error !== null && (
        <div role="alert" className="card border-bad/50 p-3 text-sm text-bad">
          {error}
        </div>
      )}
      <div className="card fieldcard">
        <h3 className="text-sm font-semibold">{t("secrets.fields.title")}</h3>
        {lines.map((line) => (
          <FieldLine
            key={line.field ?? ""}
            secretName={secret.name}
            label={line.label}
            slug={line.field}
            kind={line.kind}
            neverReveal={secret.never_reveal}
            reveal={matches(line.field)(rc.reveal) ? rc.reveal : null}
            copied={matches(line.field)(rc.copy)}
            onCopy={() => void rc.onCopy(secret.name, line.field ?? null)}
            onReveal={() => void rc.onReveal(secret.name, line.field ?? null)}
            onHide={rc.onHide}
          />
        ))}
      </div>
      <CaptureOverrideDialog
        copy={{
          pendingCaptureOverride: rc.pendingCaptureOverride,
          confirmCaptureOverride: rc.onConfirmCaptureOverride,
          cancelCaptureOverride: rc.cancelCaptureOverride,
        }}
      />
    </section>
  );
}
