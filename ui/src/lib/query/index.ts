export { parseQuery, tokenize, queryFields, queryFlags } from "./parse";
export type { ParsedQuery, QueryClause, QueryField, QueryFlag } from "./parse";
export { matchesQuery, compileQuery, matchesCompiled, hasFlag, haystackOf } from "./match";
export type { CompiledQuery } from "./match";
export { rankQuickResults, nameScore, defaultQuickLimit } from "./rank";
