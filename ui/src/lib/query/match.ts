import type { SecretMeta } from "../types/secret";
import type { ParsedQuery, QueryClause, QueryField, QueryFlag } from "./parse";

const dayMs = 86_400_000;
const unusedAfterMs = 90 * dayMs;

/** Every searchable text of a secret, lower-cased and joined by single spaces. */
export function haystackOf(secret: SecretMeta): string {
  const inv = secret.inventory;
  return [
    secret.name,
    secret.scope ?? "",
    secret.purpose ?? "",
    secret.kind,
    (secret.tags ?? []).join(" "),
    inv?.provider ?? "",
    inv?.client ?? "",
    inv?.project ?? "",
    (secret.fields ?? []).map((f) => f.name).join(" "),
  ]
    .join(" ")
    .toLowerCase();
}

function fieldValues(secret: SecretMeta, field: QueryField): string[] {
  const inv = secret.inventory;
  switch (field) {
    case "name":
      return [secret.name];
    case "project":
    case "provider":
    case "client":
    case "owner":
      return [inv?.[field] ?? ""];
    case "tag":
      return secret.tags ?? [];
    case "env":
    case "tier":
      return [secret[field] ?? ""];
    case "kind":
      return [secret.kind];
  }
}

export function hasFlag(secret: SecretMeta, flag: QueryFlag, now: number): boolean {
  const inv = secret.inventory;
  switch (flag) {
    case "protected":
      return secret.never_reveal === true;
    case "prod":
      return secret.env === "prod" || (inv?.usages ?? []).some((u) => (u.env ?? "").toLowerCase().includes("prod"));
    case "unused": {
      if (!secret.last_used_at) return true;
      return now - Date.parse(secret.last_used_at) > unusedAfterMs;
    }
    case "orphan":
      return (inv?.project_ids ?? []).length === 0 && (inv?.project ?? "").trim() === "";
    case "untagged":
      return (secret.tags ?? []).length === 0;
    case "deployed":
      return (inv?.usages ?? []).length > 0;
    case "rotating":
      return secret.rotation !== null && secret.rotation !== undefined;
  }
}

export function clauseMatches(secret: SecretMeta, clause: QueryClause, now: number): boolean {
  switch (clause.t) {
    case "text":
      return haystackOf(secret).includes(clause.term.toLowerCase());
    case "field": {
      const wanted = clause.value.toLowerCase();
      return fieldValues(secret, clause.field).some((v) => v.toLowerCase() === wanted);
    }
    case "flag":
      return hasFlag(secret, clause.flag, now);
  }
}

function groupKey(clause: QueryClause): string {
  switch (clause.t) {
    case "text":
      return `text:${clause.term}`;
    case "field":
      return `field:${clause.field}`;
    case "flag":
      return `flag:${clause.flag}`;
  }
}

function isText(clauses: QueryClause[] | QueryClause): boolean {
  return (Array.isArray(clauses) ? clauses[0]?.t : clauses.t) === "text";
}

/** The query compiled once for matching many secrets. */
export interface CompiledQuery {
  negated: QueryClause[];
  groups: QueryClause[][];
}

export function compileQuery(query: ParsedQuery): CompiledQuery {
  const negated: QueryClause[] = [];
  const groups = new Map<string, QueryClause[]>();
  for (const clause of query) {
    if (clause.negated) {
      negated.push(clause);
      continue;
    }
    const key = groupKey(clause);
    const group = groups.get(key);
    if (group) group.push(clause);
    else groups.set(key, [clause]);
  }
  // Text clauses build the haystack, so the cheap field and flag checks run first; the order
  // does not change the answer.
  const textLast = (a: QueryClause[] | QueryClause, b: QueryClause[] | QueryClause) =>
    Number(isText(a)) - Number(isText(b));
  return { negated: negated.sort(textLast), groups: [...groups.values()].sort(textLast) };
}

export function matchesCompiled(secret: SecretMeta, query: CompiledQuery, now: number): boolean {
  if (query.negated.some((c) => clauseMatches(secret, c, now))) return false;
  return query.groups.every((group) => group.some((c) => clauseMatches(secret, c, now)));
}

/** Whether a secret passes a parsed query: no negated clause matches and every group of positive
 * clauses (same field, same flag or same word) has a match. */
export function matchesQuery(secret: SecretMeta, query: ParsedQuery, now: number = Date.now()): boolean {
  return matchesCompiled(secret, compileQuery(query), now);
}
