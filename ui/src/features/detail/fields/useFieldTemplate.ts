import { useEffect, useState } from "react";
import { fieldTemplate, type FieldTemplate } from "../../../lib/commands";
import { sortedFields } from "../../../lib/fields";
import type { SecretMeta } from "../../../lib/types";

export interface TemplateAnswer {
  /** Null until known, and when asking failed. */
  template: FieldTemplate | null;
  /** Whether the answer for the current kind and fields has arrived, even as a failure. */
  known: boolean;
}

/** The template of a secret's kind, given the fields it has. */
export function useFieldTemplate(secret: Pick<SecretMeta, "kind" | "fields">): TemplateAnswer {
  const [template, setTemplate] = useState<{ for: string; template: FieldTemplate | null } | null>(null);
  const have = sortedFields(secret)
    .map((f) => f.name)
    .join("\n");
  const key = `${secret.kind}\n${have}`;
  useEffect(() => {
    let current = true;
    fieldTemplate({ kind: secret.kind, have: have === "" ? [] : have.split("\n") }).then(
      (reply) => {
        if (current) setTemplate({ for: key, template: reply ?? null });
      },
      () => {
        if (current) setTemplate({ for: key, template: null });
      },
    );
    return () => {
      current = false;
    };
  }, [secret.kind, have, key]);
  // A reply for another kind or other fields no longer applies.
  const known = template !== null && template.for === key;
  return { template: known ? template.template : null, known };
}
