import { describe, expect, it } from "vitest";
import { secret } from "../test/secretFixture";
import { renamedTo } from "./changedElsewhere";

describe("the secret a vanished name became", () => {
  const gone = secret("api/old", { kind: "api_key", created_at: "2026-01-01T00:00:00Z" });
  const others = [secret("db/main", { kind: "database", created_at: "2026-01-01T00:00:00Z" })];
  const as = (name: string, kind = "api_key", created = "2026-01-01T00:00:00Z") => secret(name, { kind, created_at: created });

  it.each([
    ["renamed: one new name, same creation and kind", [as("api/new")], "api/new"],
    ["deleted: nothing new", [], null],
    ["a new secret of another kind", [as("api/new", "token")], null],
    ["a new secret created at another time", [as("api/new", "api_key", "2026-02-01T00:00:00Z")], null],
    ["two that could be it: not told", [as("api/new"), as("api/newer")], null],
  ])("%s", (_, added, expected) => {
    expect(renamedTo(gone, [...others, ...added], [gone, ...others])?.name ?? null).toBe(expected);
  });

  it("does not take a secret the page already knew for the renamed one", () => {
    const known = as("api/known");
    expect(renamedTo(gone, [...others, known], [gone, ...others, known])).toBeNull();
  });
});
