// Input of the command finder's own test: the command layer's sending function.
export function call<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  return Promise.reject(new Error(`${command} ${Object.keys(args).join(",")}`));
}
