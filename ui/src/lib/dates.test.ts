import { describe, expect, it } from "vitest";
import { daysUntil, formatDate, formatDateTime, relativeTime } from "./dates";

const NOW = Date.parse("2026-03-10T12:00:00Z");
const at = (offsetMs: number) => new Date(NOW + offsetMs).toISOString();

describe("relativeTime", () => {
  it.each<[string, number, string]>([
    ["59 s ago uses seconds", -59_000, "59 seconds ago"],
    ["60 s ago uses minutes", -60_000, "1 minute ago"],
    ["in 59 minutes", 59 * 60_000, "in 59 minutes"],
    ["an hour ago", -3_600_000, "1 hour ago"],
    ["a day ago reads as yesterday", -86_400_000, "yesterday"],
    ["29 days ahead", 29 * 86_400_000, "in 29 days"],
    ["30 days ahead is a month", 30 * 86_400_000, "next month"],
    ["365 days ago is a year", -365 * 86_400_000, "last year"],
    ["now", 0, "now"],
  ])("%s", (_, offset, expected) => {
    expect(relativeTime(at(offset), "en", NOW)).toBe(expected);
  });

  it("follows the locale", () => {
    expect(relativeTime(at(-86_400_000), "es", NOW)).toBe("ayer");
  });

  it("returns a text that is not a date unchanged", () => {
    expect(relativeTime("soon", "en", NOW)).toBe("soon");
  });
});

describe("daysUntil", () => {
  it.each<[string, number, number]>([
    ["one millisecond ahead", 1, 1],
    ["one millisecond past", -1, 0],
    ["exactly now", 0, 0],
    ["a day and a bit ahead", 86_400_001, 2],
    ["a day and a bit past", -86_400_001, -1],
  ])("%s", (_, offset, expected) => {
    expect(daysUntil(at(offset), NOW)).toBe(expected);
  });

  it("is null for a text that is not a date", () => {
    expect(daysUntil("never", NOW)).toBeNull();
  });
});

describe("formatDateTime and formatDate", () => {
  it("format a date in the locale and pass other texts through", () => {
    expect(formatDate("2026-03-10T12:00:00Z", "en")).toBe("Mar 10, 2026");
    expect(formatDateTime("2026-03-10T12:00:00Z", "en")).toMatch(/^Mar 10, 2026, \d{1,2}:\d{2}/);
    expect(formatDateTime("garbage", "en")).toBe("garbage");
    expect(formatDate("", "en")).toBe("");
  });
});

describe("formatters", () => {
  // A list of thousands formats a date per row; making a formatter costs far more than using one.
  it("are made once per locale, not once per date", () => {
    const made: unknown[] = [];
    const counted = <C extends new (...args: never[]) => object>(real: C): C =>
      new Proxy(real, {
        construct(target, args: never[]) {
          made.push(`${target.name} ${String(args[0])}`);
          return Reflect.construct(target, args) as object;
        },
      });
    const real = { dateTime: Intl.DateTimeFormat, relative: Intl.RelativeTimeFormat };
    const intl = Intl as { DateTimeFormat: unknown; RelativeTimeFormat: unknown };
    intl.DateTimeFormat = counted(real.dateTime);
    intl.RelativeTimeFormat = counted(real.relative);
    try {
      for (let i = 0; i < 50; i++) {
        formatDateTime(at(-i * 60_000), "en-GB");
        formatDate(at(-i * 60_000), "en-GB");
        relativeTime(at(-i * 60_000), "en-GB", NOW);
      }
      expect(formatDateTime(at(0), "es-ES")).not.toBe(formatDateTime(at(0), "en-GB"));
    } finally {
      intl.DateTimeFormat = real.dateTime;
      intl.RelativeTimeFormat = real.relative;
    }
    expect(made).toEqual(["DateTimeFormat en-GB", "DateTimeFormat en-GB", "RelativeTimeFormat en-GB", "DateTimeFormat es-ES"]);
  });
});
