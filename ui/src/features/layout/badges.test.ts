import { describe, expect, it } from "vitest";
import type { Finding, SecretMeta } from "../../lib/types";
import { secret } from "../../test/secretFixture";
import { badgeText, healthBadgeCount } from "./badges";

const finding = (confidence: "low" | "high") => ({ confidence }) as Finding;
const due = (days: number | null): SecretMeta =>
  secret(`s${days}`, {
    rotation: days === null ? null : { interval_days: 90, next_due_at: "", last_rotated_at: "", days_remaining: days },
  });

describe("healthBadgeCount", () => {
  it.each<[string, Finding[], SecretMeta[], number]>([
    ["nothing", [], [], 0],
    ["only certain findings count", [finding("high"), finding("low"), finding("high")], [], 2],
    ["only overdue rotations count", [], [due(-1), due(0), due(5)], 1],
    ["a missing rotation is not overdue", [], [due(null)], 0],
    ["both add up", [finding("high")], [due(-3), due(-40)], 3],
  ])("%s", (_, findings, list, count) => {
    expect(healthBadgeCount(findings, list)).toBe(count);
  });
});

describe("badgeText", () => {
  it.each<[number, string]>([
    [1, "1"],
    [99, "99"],
    [100, "99+"],
    [150, "99+"],
  ])("%d reads %s", (count, text) => {
    expect(badgeText(count)).toBe(text);
  });
});
