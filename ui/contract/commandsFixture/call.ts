// Input of the command finder's own test: the command layer's sending function.
import { invoke } from "./bridge";

export function call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return invoke<T>(command, args);
}
