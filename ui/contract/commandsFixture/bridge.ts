// Input of the command finder's own test: the bridge's own sending function.
export function invoke<T>(cmd: string, args: Record<string, unknown> = {}): Promise<T> {
  return Promise.reject(new Error(`${cmd} ${Object.keys(args).join(",")}`));
}
