import { describe, expect, it } from "vitest";
import { purgeText } from "./purgeText";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const DAY = 86_400_000;
const at = (ms: number) => new Date(NOW + ms).toISOString();

describe("purgeText", () => {
  it.each([
    ["2.5 days ahead reads 3 days, in amber", at(2.5 * DAY), { key: "trash.purge.inDays", values: { days: 3 }, tone: "soon" }],
    ["3.5 days ahead reads 4 days, plain", at(3.5 * DAY), { key: "trash.purge.inDays", values: { days: 4 }, tone: "normal" }],
    ["one hour ahead reads 1 day", at(3_600_000), { key: "trash.purge.inDays", values: { days: 1 }, tone: "soon" }],
    ["now is pending", at(0), { key: "trash.purge.pending", tone: "pending" }],
    ["the past is pending", at(-2 * DAY), { key: "trash.purge.pending", tone: "pending" }],
    ["no date", null, { key: "trash.purge.dateUnknown", tone: "normal" }],
    ["a text that is no date", "soon", { key: "trash.purge.dateUnknown", tone: "normal" }],
  ])("%s", (_, purgeAfter, expected) => {
    expect(purgeText(purgeAfter, NOW)).toEqual(expected);
  });
});
