// Rules of the add dialog, kept free of React.
import type { Translate } from "../../i18n";
import { errorText, isUiIpcError } from "../../lib/errors";
import type { GeneratorOptions } from "../../lib/strength";
import type { AddSecretInput } from "../../lib/commands";
import { templateFor } from "../../lib/templates";
import type { CreateMetadata, GeneratorSpec } from "../../lib/types";
import type { FieldKind, SecretEnv, SecretKind, SecretTier } from "../../lib/types/secret";

/** An upper-case letter followed by upper-case letters, digits and underscores. */
export function isValidSecretName(name: string): boolean {
  return /^[A-Z][A-Z0-9_]*$/.test(name);
}

/** Tags from free text: split on commas and whitespace, lower-cased, 1 to 32 of a-z 0-9 - _ / . each, once each. */
export function parseTags(text: string): string[] {
  const tags: string[] = [];
  for (const piece of text.split(/[\s,]+/)) {
    const tag = piece.trim().toLowerCase();
    if (/^[a-z0-9\-_/.]{1,32}$/.test(tag) && !tags.includes(tag)) tags.push(tag);
  }
  return tags;
}

export interface FieldRow {
  id: number;
  slug: string;
  kind: FieldKind;
  value: string;
  /** The template's label key; null for a free row. */
  labelKey: string | null;
  removable: boolean;
  required: boolean;
}

/** Whether any required row is blank. */
export function missingRequired(rows: readonly FieldRow[]): boolean {
  return rows.some((row) => row.required && row.value.trim() === "");
}

export interface AddForm {
  name: string;
  kind: SecretKind;
  mode: "store" | "generate";
  purpose: string;
  value: string;
  neverReveal: boolean;
  rows: readonly FieldRow[];
  generator: GeneratorOptions;
  provider: string;
  tagsText: string;
  spaceId: string | null;
  env: SecretEnv | null;
  tier: SecretTier | null;
  client: string;
  project: string;
  rotationDays: number;
  notes: string;
}

/** The optional settings of a new secret. */
export type Organize = Pick<AddForm, "provider" | "tagsText" | "spaceId" | "env" | "tier" | "client" | "project" | "rotationDays" | "notes">;

export function emptyOrganize(spaceId: string | null): Organize {
  return { provider: "", tagsText: "", spaceId, env: null, tier: null, client: "", project: "", rotationDays: 0, notes: "" };
}

function trimmedOrNull(text: string): string | null {
  const trimmed = text.trim();
  return trimmed === "" ? null : trimmed;
}

/** The request that creates the secret; `label` translates a row's label key. */
export function buildAddPayload(form: AddForm, label: (key: string) => string): AddSecretInput {
  const metadata: CreateMetadata = { tags: parseTags(form.tagsText) };
  const notes = trimmedOrNull(form.notes);
  if (notes !== null) metadata.notes = notes;
  if (form.env !== null) metadata.env = form.env;
  if (form.tier !== null) metadata.tier = form.tier;
  const provider = trimmedOrNull(form.provider);
  if (provider !== null) metadata.provider = provider;
  const client = trimmedOrNull(form.client);
  if (client !== null) metadata.client = client;
  const project = trimmedOrNull(form.project);
  if (project !== null) metadata.project = project;
  if (form.rotationDays > 0) metadata.rotation_days = form.rotationDays;
  if (form.spaceId !== null) metadata.space_id = form.spaceId;
  const generate: GeneratorSpec | null = form.mode === "generate" ? { ...form.generator } : null;
  return {
    name: form.name.trim(),
    kind: form.kind,
    scope: null,
    purpose: trimmedOrNull(form.purpose),
    value: form.mode === "store" ? form.value : null,
    generate,
    fields: form.rows
      .filter((row) => row.slug.trim() !== "" && row.value !== "")
      .map((row) => ({
        slug: row.slug.trim(),
        kind: row.kind,
        label: row.labelKey === null ? null : label(row.labelKey),
        value: row.value,
      })),
    neverReveal: form.neverReveal,
    metadata,
  };
}

/** The dialog's alert for a refused creation. */
export function addErrorText(error: unknown, t: Translate): string {
  if (isUiIpcError(error)) {
    if (error.code === "missing_required_fields") return t("create.error.missingRequired");
    if (error.code === "create_rolled_back") return t("create.error.rolledBack", { detail: error.message });
    if (error.code === "create_incomplete") return t("create.error.incomplete", { detail: error.message });
  }
  return errorText(error);
}

let nextRowId = 1;

/** A row id unique in the page. */
export function newRowId(): number {
  return nextRowId++;
}

/** The rows a freshly picked kind starts with: one per required template field. */
export function rowsFor(kind: SecretKind): FieldRow[] {
  return templateFor(kind)
    .fields.filter((field) => !field.optional)
    .map((field) => ({ id: newRowId(), slug: field.slug, kind: field.kind, value: "", labelKey: field.labelKey, removable: false, required: true }));
}

/** Optional template fields not added yet; for logins and databases the url first. */
export function optionalFields(kind: SecretKind, rows: readonly FieldRow[]) {
  const taken = new Set(rows.map((row) => row.slug));
  const fields = templateFor(kind).fields.filter((field) => field.optional && !taken.has(field.slug));
  if (kind === "login" || kind === "database") fields.sort((a, b) => Number(b.slug === "url") - Number(a.slug === "url"));
  return fields;
}
