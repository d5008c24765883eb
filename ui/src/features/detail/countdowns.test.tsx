import { act, cleanup, render } from "@testing-library/react";
import type { ReactNode } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { I18nProvider } from "../../i18n";
import { countdownSeconds, type RevealState } from "../../lib/revealTiming";
import { FieldLine } from "./FieldLine";
import { LargeTypeDialog } from "./fields/LargeTypeDialog";
import { useSecondTick } from "./useSecondTick";

// Every countdown on screen follows the expiry of the thing it counts. The clocks below all differ
// (the code expires in 7 s of a 60 s period, the value hides in 15 s, the live window closes in
// 95 s), so a countdown that reads another clock, or the default period, shows a wrong number.

const T0 = Date.UTC(2026, 0, 5, 9, 0, 0);
const CODE_EXPIRES = T0 + 7_000;
const PERIOD_S = 60;
const HIDES = T0 + 15_000;
const LIVE_UNTIL = T0 + 95_000;

const code: RevealState = { name: "github/login", field: "otp", value: "123456", shownAt: T0, expiresAt: HIDES, totpPeriod: PERIOD_S, totpExpiresAt: CODE_EXPIRES };
const liveCode: RevealState = { ...code, otpLiveUntil: LIVE_UNTIL };
const value: RevealState = { name: "github/login", field: "password", value: "hunter2", shownAt: T0, expiresAt: HIDES };

const noop = () => undefined;

function line(reveal: RevealState, kind: string) {
  return (
    <FieldLine
      secretName={reveal.name}
      label={reveal.field ?? ""}
      slug={reveal.field}
      kind={kind}
      neverReveal={false}
      reveal={reveal}
      copied={false}
      onCopy={noop}
      onReveal={noop}
      onHide={noop}
    />
  );
}

const numberIn = (selector: string, read: (el: Element) => string = (el) => el.textContent ?? "") => () => {
  const el = document.querySelector(selector);
  if (!el) return null;
  const match = /(\d+)(?::(\d\d))?/.exec(read(el));
  if (!match) return null;
  return match[2] !== undefined ? Number(match[1]) * 60 + Number(match[2]) : Number(match[1]);
};

/** The seconds a ring shows: its filled share of the code's own period. */
function ringSeconds(): number | null {
  const fill = document.querySelector(".totp-ring-fill");
  const [filled, whole] = (fill?.getAttribute("stroke-dasharray") ?? "").split(" ").map(Number);
  if (filled === undefined || whole === undefined || !whole) return null;
  return Math.round((filled / whole) * PERIOD_S);
}

interface Countdown {
  name: string;
  draw: () => ReactNode;
  /** The seconds it shows now, null when it shows none. */
  read: () => number | null;
  /** The moment it counts down to. */
  expiry: number;
}

const COUNTDOWNS: Countdown[] = [
  { name: "a one-time code's number", draw: () => line(code, "totp"), read: numberIn(".totp-code .tabular-nums"), expiry: CODE_EXPIRES },
  { name: "a one-time code's ring", draw: () => line(code, "totp"), read: ringSeconds, expiry: CODE_EXPIRES },
  {
    name: "a one-time code's spoken expiry",
    draw: () => line(code, "totp"),
    read: numberIn(".totp-code svg", (el) => el.getAttribute("aria-label") ?? ""),
    expiry: CODE_EXPIRES,
  },
  { name: "a live code's window", draw: () => line(liveCode, "totp"), read: numberIn(".totp-live"), expiry: LIVE_UNTIL },
  { name: "a shown value's hiding", draw: () => line(value, "password"), read: numberIn(".reveal-countdown-secs"), expiry: HIDES },
  { name: "a shown code's hiding", draw: () => line(code, "totp"), read: numberIn(".reveal-countdown-secs"), expiry: HIDES },
  {
    name: "large type's hiding",
    draw: () => <LargeTypeDialog label="password" reveal={value} onHide={noop} returnFocus={() => null} />,
    read: numberIn(".large-type-foot span"),
    expiry: HIDES,
  },
];

/** Moments after the reveal, in ms: the start, inside seconds, on and past the code's expiry. */
const MOMENTS = [0, 400, 2_000, 6_500, 7_000, 9_300, 14_200];

/** Where a countdown's number differs from the time left until its expiry. */
async function countdownFaults(countdown: Countdown): Promise<string[]> {
  vi.setSystemTime(T0);
  render(<I18nProvider>{countdown.draw()}</I18nProvider>);
  const faults: string[] = [];
  let at = 0;
  for (const moment of MOMENTS) {
    await act(async () => {
      await vi.advanceTimersByTimeAsync(moment - at);
    });
    at = moment;
    const expected = countdownSeconds(countdown.expiry, T0 + moment);
    const shown = countdown.read();
    // Past its expiry a countdown may show 0 or go.
    if (shown !== expected && !(expected === 0 && shown === null)) faults.push(`at ${moment} ms shows ${String(shown)}, ${expected} left`);
  }
  cleanup();
  return faults;
}

beforeEach(() => {
  vi.useFakeTimers({ now: T0, toFake: ["setTimeout", "clearTimeout", "setInterval", "clearInterval", "Date"] });
});

afterEach(() => {
  vi.useRealTimers();
});

describe("countdowns", () => {
  it.each(COUNTDOWNS.map((c) => [c.name, c] as const))("%s follows its own expiry", async (_name, countdown) => {
    expect(await countdownFaults(countdown)).toEqual([]);
  });

  // A code's countdown drawn from the time the value hides.
  function WrongClockRing({ reveal }: { reveal: RevealState }) {
    const now = useSecondTick(reveal.shownAt);
    return <span data-planted="">{countdownSeconds(reveal.expiresAt, now)}</span>;
  }

  it("catch a countdown that reads another clock", async () => {
    const planted: Countdown = { name: "planted", draw: () => <WrongClockRing reveal={code} />, read: numberIn("[data-planted]"), expiry: CODE_EXPIRES };
    expect((await countdownFaults(planted)).length).toBeGreaterThan(0);
  });
});
