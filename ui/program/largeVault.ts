// A sample vault of many secrets for the stand-in daemon: the project's sample and as many more as
// asked, a third of them with a purpose long enough to wrap onto a second line of their row.
import { mkdtempSync, readFileSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const SAMPLE = fileURLToPath(new URL("../../tests/fake_daemon/sample_vault.json", import.meta.url));
const KINDS = ["api_key", "token", "password", "database", "login", "generic"];
const LONG_PURPOSE =
  "Signs the nightly exports that the reporting service sends to the partners' storage buckets, and the retries the queue makes when a partner's bucket refuses a write";

/** Writes a vault of `count` secrets (at least the sample's) to a new file; its path. */
export function largeVault(count: number): string {
  const seed = JSON.parse(readFileSync(SAMPLE, "utf8")) as { secrets: object[]; reveal_requests: object[] };
  seed.reveal_requests = [];
  for (let i = seed.secrets.length; i < count; i++) {
    seed.secrets.push({
      name: `svc-${String(i).padStart(5, "0")}`,
      kind: KINDS[Math.floor(i / 3) % KINDS.length],
      value: `value-${i}`,
      purpose: i % 3 === 0 ? `${LONG_PURPOSE} (${i})` : i % 3 === 1 ? `Service ${i}` : undefined,
      tags: [],
      created_at: "now-30d",
    });
  }
  const file = path.join(mkdtempSync(path.join(tmpdir(), "wenvara-vault-")), "vault.json");
  writeFileSync(file, JSON.stringify(seed));
  return file;
}
