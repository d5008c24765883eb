// The secrets query language: free words plus `key:value` clauses and `is:flag` clauses, each
// negatable with a leading "-". Double quotes keep spaces inside one token.

export const queryFields = ["name", "project", "provider", "client", "owner", "tag", "env", "tier", "kind"] as const;
export type QueryField = (typeof queryFields)[number];

export const queryFlags = ["protected", "prod", "unused", "orphan", "untagged", "deployed", "rotating"] as const;
export type QueryFlag = (typeof queryFlags)[number];

export type QueryClause =
  | { t: "text"; term: string; negated: boolean }
  | { t: "field"; field: QueryField; value: string; negated: boolean }
  | { t: "flag"; flag: QueryFlag; negated: boolean };

export type ParsedQuery = QueryClause[];

const fieldSet: ReadonlySet<string> = new Set(queryFields);
const flagSet: ReadonlySet<string> = new Set(queryFlags);

export function tokenize(text: string): string[] {
  const tokens: string[] = [];
  let current = "";
  let quoted = false;
  for (const ch of text) {
    if (ch === '"') {
      quoted = !quoted;
    } else if (!quoted && /\s/.test(ch)) {
      if (current !== "") tokens.push(current);
      current = "";
    } else {
      current += ch;
    }
  }
  if (current !== "") tokens.push(current);
  return tokens;
}

function clauseOf(raw: string): QueryClause {
  const negated = raw.length > 1 && raw.startsWith("-");
  const token = negated ? raw.slice(1) : raw;
  if (token.indexOf(":", 1) > 0) {
    const colon = token.indexOf(":");
    const key = token.slice(0, colon).toLowerCase();
    const value = token.slice(colon + 1);
    if (key === "is" && flagSet.has(value.toLowerCase())) {
      return { t: "flag", flag: value.toLowerCase() as QueryFlag, negated };
    }
    if (fieldSet.has(key) && value !== "") {
      return { t: "field", field: key as QueryField, value, negated };
    }
  }
  return { t: "text", term: token, negated };
}

export function parseQuery(text: string): ParsedQuery {
  return tokenize(text).map(clauseOf);
}
