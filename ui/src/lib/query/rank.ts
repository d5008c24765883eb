import type { SecretMeta } from "../types/secret";
import { compileQuery, matchesCompiled } from "./match";
import { parseQuery } from "./parse";

export const defaultQuickLimit = 50;

/** How well a lower-cased name fits a lower-cased term: 4 equal, 3 prefix, 2 word prefix,
 * 1 contains, 0 otherwise (also without a term). */
export function nameScore(name: string, term: string | undefined): number {
  if (!term) return 0;
  if (name === term) return 4;
  if (name.startsWith(term)) return 3;
  if (!name.includes(term)) return 0;
  return name.split(/[^a-z0-9]+/).some((word) => word.startsWith(term)) ? 2 : 1;
}

function lastUsedMs(secret: SecretMeta): number {
  if (!secret.last_used_at) return 0;
  const ms = Date.parse(secret.last_used_at);
  return Number.isNaN(ms) ? 0 : ms;
}

interface Ranked {
  secret: SecretMeta;
  score: number;
  pinned: boolean;
  lastUsed: number;
}

/** The live secrets that match the query, best first: name fit to the first word, then pinned,
 * then most recently used, then by name. */
export function rankQuickResults(
  secrets: readonly SecretMeta[],
  text: string,
  limit: number = defaultQuickLimit,
  now: number = Date.now(),
): SecretMeta[] {
  const parsed = parseQuery(text);
  const compiled = compileQuery(parsed);
  const firstTerm = parsed.find((c) => c.t === "text" && !c.negated);
  const term = firstTerm?.t === "text" ? firstTerm.term.toLowerCase() : undefined;

  const ranked: Ranked[] = [];
  for (const secret of secrets) {
    if (secret.deleted_at) continue;
    if (!matchesCompiled(secret, compiled, now)) continue;
    ranked.push({
      secret,
      score: nameScore(secret.name.toLowerCase(), term),
      pinned: secret.pinned === true,
      lastUsed: lastUsedMs(secret),
    });
  }
  ranked.sort(
    (a, b) =>
      b.score - a.score ||
      Number(b.pinned) - Number(a.pinned) ||
      b.lastUsed - a.lastUsed ||
      a.secret.name.localeCompare(b.secret.name),
  );
  return ranked.slice(0, limit).map((r) => r.secret);
}
