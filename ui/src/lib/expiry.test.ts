import { describe, expect, it } from "vitest";
import { daysUntilExpiry, expiryDatePart, isExpiring } from "./expiry";

const now = Date.parse("2025-06-01T00:00:00Z");
const day = 86_400_000;
const at = (ms: number) => new Date(now + ms).toISOString();

describe("expiry", () => {
  it.each([
    [at(day - 1), 0, true],
    [at(-day + 1), 0, true],
    [at(-day - 1), -1, true],
    [at(30 * day + 5), 30, true],
    [at(31 * day), 31, false],
    ["2025-06-11", 10, true],
    [null, null, false],
    ["someday", null, false],
  ])("%s is %s days away", (timestamp, days, expiring) => {
    expect(daysUntilExpiry(timestamp, now)).toBe(days);
    expect(isExpiring(timestamp, now)).toBe(expiring);
  });

  it.each([
    ["2025-06-11T08:00:00Z", "2025-06-11"],
    ["2025-06-11", "2025-06-11"],
    ["11/06/2025", ""],
    [null, ""],
  ])("the date part of %s is %j", (timestamp, date) => {
    expect(expiryDatePart(timestamp)).toBe(date);
  });
});
