// The workspace's derivations for one keystroke against one plain query pass over the same vault.
import { it } from "vitest";
import {
  baseFilter,
  criteriaOf,
  facetCounts,
  groupSecrets,
  smartViewCounts,
  visibleFromBase,
} from "../src/features/secrets/view/derive";
import { defaultSecretsView } from "../src/features/secrets/view/viewState";
import { matchesQuery, parseQuery } from "../src/lib/query";
import { fixtureSecrets } from "./fixtureSecrets";

const count = 5_000;
const rounds = 200;
const secrets = fixtureSecrets(count);
const now = Date.parse("2025-06-01T00:00:00Z");
const query = "key tag:ci";

function medianMs(run: () => number): number {
  for (let i = 0; i < 20; i++) run();
  const times: number[] = [];
  for (let i = 0; i < rounds; i++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)] ?? 0;
}

it(`workspace derivations over ${count} secrets`, () => {
  let sink = 0;
  const view = { ...defaultSecretsView(), query };
  const workspace = medianMs(() => {
    const c = criteriaOf(view, null, now);
    const base = baseFilter(secrets, c);
    const visible = visibleFromBase(base, c);
    const facets = facetCounts(base, c);
    const smart = smartViewCounts(base, c);
    const groups = groupSecrets(visible, view.groupBy, view.sort);
    sink += visible.length + facets.env.size + smart.untagged + groups.length;
    return groups.length;
  });
  const plain = medianMs(() => {
    const parsed = parseQuery(query);
    const hits = secrets.filter((s) => matchesQuery(s, parsed, now));
    sink += hits.length;
    return hits.length;
  });
  console.log(
    [
      `secrets: ${count}, rounds: ${rounds} (median per run)`,
      `workspace derivations ("${query}"): ${workspace.toFixed(3)} ms`,
      `one matchesQuery pass: ${plain.toFixed(3)} ms`,
      `ratio: ${(workspace / plain).toFixed(2)}x (target <= 10x)`,
      `(checksum ${sink})`,
    ].join("\n"),
  );
});
