// How a secret's fields are named, ordered and referenced on screen.
import type { SecretFieldMeta, SecretMeta } from "./types/secret";

/** The label a field is shown with: its trimmed label, else its name. */
export function fieldDisplayLabel(field: Pick<SecretFieldMeta, "name" | "label">): string {
  const label = field.label?.trim() ?? "";
  return label !== "" ? label : field.name;
}

export function fieldLabelDiffers(field: Pick<SecretFieldMeta, "name" | "label">): boolean {
  return fieldDisplayLabel(field) !== field.name;
}

/** The reference that resolves to a secret's value, or to one of its fields. */
export function secretPlaceholder(name: string, field?: string | null): string {
  return field ? `{{${name}.${field}}}` : `{{${name}}}`;
}

/** The fields by `order`; a field without one takes its position in the list. */
export function sortedFields(secret: Pick<SecretMeta, "fields">): SecretFieldMeta[] {
  return (secret.fields ?? [])
    .map((field, index) => ({ field, key: typeof field.order === "number" ? field.order : index, index }))
    .sort((a, b) => a.key - b.key || a.index - b.index)
    .map((entry) => entry.field);
}
