// Quick ranking against the cheapest possible search over the same vault.
import { it } from "vitest";
import { rankQuickResults } from "../src/lib/query";
import { fixtureSecrets } from "./fixtureSecrets";

const count = 10_000;
const rounds = 200;
const secrets = fixtureSecrets(count);
const now = Date.parse("2025-06-01T00:00:00Z");
const query = "key provider:stripe";
const term = "key";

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

it(`rankQuickResults over ${count} secrets`, () => {
  let sink = 0;
  const ranked = medianMs(() => {
    const results = rankQuickResults(secrets, query, 50, now);
    sink += results.length;
    return results.length;
  });
  const plain = medianMs(() => {
    const hits = secrets.filter((s) => s.name.toLowerCase().includes(term));
    sink += hits.length;
    return hits.length;
  });
  const ratio = ranked / plain;
  console.log(
    [
      `secrets: ${count}, rounds: ${rounds} (median per run)`,
      `rankQuickResults("${query}"): ${ranked.toFixed(3)} ms`,
      `plain lower-cased name filter ("${term}"): ${plain.toFixed(3)} ms`,
      `ratio: ${ratio.toFixed(2)}x (target <= 10x)`,
      `(checksum ${sink})`,
    ].join("\n"),
  );
});
