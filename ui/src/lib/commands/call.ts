import { invoke } from "../bridge";
import type { UiIpcError } from "../errors";
import type { Shape } from "./answerShape";

/** The error of an answer the page cannot read, like the native side's for a reply of the wrong kind. */
export function unexpectedAnswer(command: string): UiIpcError {
  // The answer itself stays out: it may hold a secret.
  return { code: "unexpected_response", kind: "unexpected_response", message: `${command} returned an unexpected response` };
}

/**
 * One command with its argument object; the rejection value passes through unchanged. An answer
 * not of `shape` rejects with the unexpected-response error, so the screen's own failure path
 * ends its wait and shows it.
 */
export async function call<T>(command: string, shape: Shape, args: Record<string, unknown> = {}): Promise<T> {
  const answer = await invoke<unknown>(command, args);
  if (!shape(answer)) throw unexpectedAnswer(command);
  return answer as T;
}

/** An optional argument that is always sent: the caller's value, else its default. */
export function orNull<T>(value: T | null | undefined): T | null {
  return value ?? null;
}

/** A flag the native side reads as true only when set on purpose. */
export function flag(value: unknown): boolean {
  return Boolean(value);
}
