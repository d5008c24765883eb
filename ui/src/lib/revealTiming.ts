// When shown values hide, when live one-time codes are asked for again, how long a copy is
// marked, and what the countdowns read. Kept free of React so the rules can be tested as tables;
// the reveal hook only sets timers from these.
import type { RevealResult } from "./types";

/** How long a revealed value stays on screen, and the full length of its countdown. */
export const REVEAL_SHOWN_MS = 15_000;
/** How long the "Copied" mark lasts, and when the clipboard is cleared after a copy. */
export const CLIPBOARD_CLEAR_MS = 20_000;
/** A live one-time code is asked for again this long after it expired. */
export const LIVE_REFRESH_OFFSET_MS = 400;
/** No further live refresh when less of the live window than this is left after it. */
export const LIVE_MIN_REMAINING_MS = 1_500;
/** A live code stays shown this long after its expiry. */
export const LIVE_HIDE_GRACE_MS = 800;

export interface RevealState {
  name: string;
  field?: string;
  value: string;
  /** When the value came to be shown; a countdown never reads an earlier time. */
  shownAt: number;
  expiresAt: number;
  totpPeriod?: number;
  totpExpiresAt?: number;
  otpLiveUntil?: number;
}

export interface CopyState {
  name: string;
  field?: string;
  expiresAt: number;
}

type LiveTimes = Pick<RevealState, "totpExpiresAt" | "otpLiveUntil">;

/**
 * When a value shown at `now` is hidden: after the usual shown time, or, for a code whose live
 * window is still open, not before a short grace past the code's expiry.
 */
export function revealHideAt(live: LiveTimes, now: number): number {
  const shown = now + REVEAL_SHOWN_MS;
  if (live.otpLiveUntil === undefined || live.totpExpiresAt === undefined || live.otpLiveUntil <= now) return shown;
  return Math.max(shown, live.totpExpiresAt + LIVE_HIDE_GRACE_MS);
}

/** The reveal state a reply describes, as of `now`. */
export function revealStateFrom(name: string, field: string | undefined, reply: RevealResult, now: number): RevealState {
  const state: RevealState = { name, value: reply.value ?? "", shownAt: now, expiresAt: 0 };
  if (field !== undefined) state.field = field;
  if (reply.totp_period != null) state.totpPeriod = reply.totp_period;
  if (reply.totp_expires_at != null) {
    state.totpExpiresAt = reply.totp_expires_at * 1000;
    // A live window means nothing without the code's own expiry to count periods from.
    if (reply.otp_live_until != null) state.otpLiveUntil = reply.otp_live_until * 1000;
  }
  state.expiresAt = revealHideAt(state, now);
  return state;
}

/**
 * When a live code is asked for again: just after it expired, provided enough of the live window
 * is left after that moment to be worth it; null when no refresh is due.
 */
export function liveRefreshAt(live: LiveTimes): number | null {
  if (live.otpLiveUntil === undefined || live.totpExpiresAt === undefined) return null;
  const boundary = live.totpExpiresAt + LIVE_REFRESH_OFFSET_MS;
  return live.otpLiveUntil - boundary < LIVE_MIN_REMAINING_MS ? null : boundary;
}

/** The copy mark for a copy made at `now`. */
export function copyStateFrom(name: string, field: string | undefined, now: number): CopyState {
  return { name, ...(field ? { field } : {}), expiresAt: now + CLIPBOARD_CLEAR_MS };
}

/** The timer delay until `at`; a moment already past fires at once. */
export function msUntil(at: number, now: number): number {
  return Math.max(0, at - now);
}

/** Whole seconds left until `expiresAt`, rounded up and never below 0. */
export function countdownSeconds(expiresAt: number, now: number): number {
  return Math.max(0, Math.ceil((expiresAt - now) / 1000));
}

/** How long until the next whole second, so that every counter on screen changes together. */
export function tickDelay(now: number): number {
  return 1000 - (((now % 1000) + 1000) % 1000);
}
