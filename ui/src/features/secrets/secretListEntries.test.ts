import { describe, expect, it } from "vitest";
import { vaultFixture } from "../../test/fixture";
import { secretListEntries } from "./secretListEntries";
import type { SecretGroupData } from "./view/derive";

const secrets = vaultFixture().secrets.slice(0, 3);
const groups: SecretGroupData[] = [
  { key: "a", label: "a", secrets: secrets.slice(0, 2) },
  { key: "", label: null, secrets: secrets.slice(2) },
];

describe("the secrets list's entries", () => {
  // A group folded under one grouping keeps its key in the view: without headers nothing could
  // unfold it again, so its rows show.
  it.each([
    ["headers, nothing folded", true, [], ["group:a", "row:0", "row:1", "group:", "row:2"]],
    ["headers, a group folded", true, ["a"], ["group:a", "group:", "row:2"]],
    ["no headers, a group folded under another grouping", false, ["a", ""], ["row:0", "row:1", "row:2"]],
  ])("%s", (_, headers, collapsed, expected) => {
    const entries = secretListEntries(groups, headers, new Set(collapsed));
    const names = new Map(secrets.map((secret, i) => [`row:${secret.name}`, `row:${i}`]));
    expect(entries.list.map((entry) => names.get(entry.key) ?? entry.key)).toEqual(expected);
    expect(entries.groups.map(({ start, rowsStart, end }) => [start, rowsStart, end]).at(-1)?.[2]).toBe(expected.length);
  });
});
