// Listing, creating, trashing and duplicating secrets, and their value history.
import type {
  CreateMetadata,
  FieldKind,
  GeneratorSpec,
  NewFieldInput,
  SecretDescription,
  SecretHistoryEntry,
  SecretKind,
  SecretMeta,
} from "../types";
import { listOf, unread } from "./answerShape";
import * as a from "./answers";
import { call, orNull } from "./call";

export function listSecrets(args: { scope?: string | null } = {}): Promise<SecretMeta[]> {
  return call("list_secrets", a.secretMetas, { scope: orNull(args.scope) });
}

export function rotationDue(args: { withinDays: number }): Promise<SecretMeta[]> {
  return call("rotation_due", a.secretMetas, { withinDays: args.withinDays });
}

export function describeSecret(args: { name: string }): Promise<SecretDescription> {
  return call("describe_secret", a.secretDescription, { name: args.name });
}

export function listDeletedSecrets(): Promise<SecretMeta[]> {
  return call("list_deleted_secrets", a.secretMetas);
}

export interface AddSecretInput {
  name: string;
  kind: SecretKind;
  scope?: string | null;
  purpose?: string | null;
  value?: string | null;
  /** When given, the native side generates the value and `value` is not sent. */
  generate?: GeneratorSpec | null;
  fields: { slug: string; kind: FieldKind; label?: string | null; value: string }[];
  neverReveal: boolean;
  metadata?: CreateMetadata | null;
}

function generatorSpec(spec: GeneratorSpec): Required<GeneratorSpec> {
  return {
    style: orNull(spec.style),
    length: orNull(spec.length),
    lowercase: orNull(spec.lowercase),
    uppercase: orNull(spec.uppercase),
    digits: orNull(spec.digits),
    symbols: orNull(spec.symbols),
    words: orNull(spec.words),
  };
}

export function addSecretWithFields(args: AddSecretInput): Promise<null> {
  const generate = args.generate ? generatorSpec(args.generate) : null;
  const fields: NewFieldInput[] = args.fields.map((f) => ({
    slug: f.slug,
    kind: f.kind,
    label: orNull(f.label),
    value: f.value,
  }));
  return call("add_secret_with_fields", unread, {
    name: args.name,
    kind: args.kind,
    scope: orNull(args.scope),
    purpose: orNull(args.purpose),
    value: generate ? null : orNull(args.value),
    generate,
    fields,
    neverReveal: args.neverReveal,
    metadata: orNull(args.metadata),
  });
}

export function updateSecretValue(args: { name: string; value: string }): Promise<null> {
  return call("update_secret_value", unread, { name: args.name, value: args.value });
}

export function generateAndReplaceSecretValue(args: { name: string } & GeneratorSpec): Promise<null> {
  return call("generate_and_replace_secret_value", unread, {
    name: args.name,
    length: orNull(args.length),
    lowercase: orNull(args.lowercase),
    uppercase: orNull(args.uppercase),
    digits: orNull(args.digits),
    symbols: orNull(args.symbols),
    style: orNull(args.style),
    words: orNull(args.words),
  });
}

export interface FieldTemplateEntry {
  slug: string;
  label: string;
  label_key: string;
  kind: FieldKind;
  optional: boolean;
  present: boolean;
}

export interface FieldTemplate {
  primary_label_key: string;
  primary_multiline: boolean;
  fields: FieldTemplateEntry[];
  missing_required: string[];
}

export function fieldTemplate(args: { kind: string; have: string[] }): Promise<FieldTemplate> {
  return call("field_template", a.fieldTemplate, { kind: args.kind, have: args.have });
}

export function softDeleteSecret(args: { name: string }): Promise<null> {
  return call("soft_delete_secret", unread, { name: args.name });
}

export function restoreSecret(args: { name: string }): Promise<null> {
  return call("restore_secret", unread, { name: args.name });
}

export function purgeSecret(args: { name: string; confirmedName: string; reason: string }): Promise<null> {
  return call("purge_secret", unread, { name: args.name, confirmedName: args.confirmedName, reason: args.reason });
}

export function duplicateSecret(args: { name: string; newName: string }): Promise<SecretMeta> {
  return call("duplicate_secret", a.secretMeta, { name: args.name, newName: args.newName });
}

export function secretHistoryList(args: { name: string }): Promise<SecretHistoryEntry[]> {
  return call("secret_history_list", listOf(a.historyEntry), { name: args.name });
}

export function secretHistoryRestore(args: { name: string; index: number }): Promise<null> {
  return call("secret_history_restore", unread, { name: args.name, index: args.index });
}
