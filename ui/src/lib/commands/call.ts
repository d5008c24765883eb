import { invoke } from "../bridge";

/** One command with its argument object; the rejection value passes through unchanged. */
export function call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(command, args);
}

/** An optional argument that is always sent: the caller's value, else its default. */
export function orNull<T>(value: T | null | undefined): T | null {
  return value ?? null;
}

/** A flag the native side reads as true only when set on purpose. */
export function flag(value: unknown): boolean {
  return Boolean(value);
}
